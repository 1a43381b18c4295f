"""The library of the content generators: where things are (paths), the
picture writer (png), sprite sheets (sheets), the layout-description builders
(layout), the timeline readers (timeline), words drawn in the system font
(text) and the pipeline that runs every generator in its order (pipeline)."""
