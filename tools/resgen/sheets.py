"""Sprite sheets: frames side by side (or in a grid) in one texture beside
its XML property list, the form the client's sheet reader takes."""
import os
import plistlib

from resgen.picture import png

CLEAR = (0, 0, 0, 0)


def write_plist(plist_path, texture, size, rects):
    """The property list of `texture` (w, h) whose frames are `rects`: name -> (x, y, w, h)."""
    frames = {name: {"frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h), "offset": "{0,0}", "rotated": False,
                     "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h), "sourceSize": "{%d,%d}" % (w, h)}
              for name, (x, y, w, h) in rects.items()}
    os.makedirs(os.path.dirname(plist_path), exist_ok=True)
    with open(plist_path, "wb") as f:
        plistlib.dump({"frames": frames, "metadata": {"format": 2, "realTextureFileName": texture,
                                                      "textureFileName": texture, "size": "{%d,%d}" % size}}, f)


def named_sheet(plist_path, frames):
    """A sheet whose frames (name, width, height, pixel function) sit side by
    side in the texture beside the property list."""
    texture = plist_path[:-len(".plist")] + ".png"
    width = sum(w for _, w, _, _ in frames)
    height = max(h for _, _, h, _ in frames)
    starts, x = [], 0
    for _, w, _, _ in frames:
        starts.append(x)
        x += w

    def pixel(px, py):
        for (name, w, h, draw), sx in zip(frames, starts):
            if sx <= px < sx + w:
                return draw(px - sx, py) if py < h else CLEAR
        return CLEAR
    png(texture, width, height, pixel)
    write_plist(plist_path, os.path.basename(texture), (width, height),
                {name: (sx, 0, w, h) for (name, w, h, _), sx in zip(frames, starts)})
