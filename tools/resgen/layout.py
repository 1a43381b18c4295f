"""The layout descriptions under tools/layouts/: what tools/layout-fixture turns
into layout documents under res/ (and placeholder pictures for what nobody
draws). A description is {"documents": [DOC...], "pictures": [{"uri", "w",
"h"}...], "sheets": [{"uri", "frames": [{"name", "w", "h"}...]}...]}; a member
is {"kind", "name", "pos": [x, y, type], "size": [w, h, 0], ...}.

The builders come in the two ways the descriptions give positions:
`design` (position type 1: the design's pixels, y down from a layer's
top-left, children of an empty node from its origin) and `editor` (type 0:
the layout editor's, y up from the parent's origin)."""
import os

from resgen import cover
from resgen.files import read_json, write_json
from resgen.paths import LAYOUTS

UI = "res/ui/Resources/"
SCREEN = {"name": "iphone", "width": 960, "height": 640}
# The order a member's keys are written in, whichever builder made it.
KEY_ORDER = ["kind", "class", "name", "pos", "size", "anchor", "rotation", "scale", "visible", "ignoreAnchor",
             "frames", "selector", "props", "customProps", "children"]


def path_of(name):
    return os.path.join(LAYOUTS, name + ".json")


def load(name):
    return read_json(path_of(name))


def _tidy(member):
    """A member with its keys in KEY_ORDER, no empty name and no empty child list."""
    out = {}
    for k in KEY_ORDER + sorted(k for k in member if k not in KEY_ORDER):
        if k not in member or (k == "name" and member[k] is None) or (k == "children" and not member[k]):
            continue
        out[k] = [_tidy(c) for c in member[k]] if k == "children" else member[k]
    return out


def write(name, desc):
    """Writes the description `name`, every member in the one key order."""
    desc = dict(desc)
    desc["documents"] = [dict(d, root=_tidy(d["root"])) for d in desc.get("documents", [])]
    write_json(path_of(name), desc)


def document(name, root, uri=None):
    return {"uri": uri or UI + name + ".ccb", "fileVersion": 5, "resolutions": [dict(SCREEN)], "root": root}


def members(m):
    yield m
    for c in m.get("children", []):
        yield from members(c)


def pictures_of(*roots, first=False):
    """The pictures (not sheet frames) the members name, with the size of the
    member that names them (the last one, or the first with `first`), by name."""
    found = {}
    for root in roots:
        for m in members(root):
            for sheet, pic in (m.get("frames") or {}).values():
                if pic and not sheet and not (first and pic in found):
                    found[pic] = (m["size"][0], m["size"][1])
    return [(p, w, h) for p, (w, h) in sorted(found.items())]


def picture_list(pictures, folder=UI):
    return [{"uri": folder + p, "w": w, "h": h} for p, w, h in pictures]


class Builders:
    """Members in one way of giving positions (`pos_type`); pictures are named
    below `folder`, buttons have a disabled look `disabled` ("_d": picture +
    "_d.png", None: none)."""

    def __init__(self, pos_type, folder="", disabled="_d"):
        self.pos_type, self.folder, self.disabled = pos_type, folder, disabled

    def at(self, x, y):
        return [x, y, self.pos_type]

    def node(self, name, x=0, y=0, children=(), w=0, h=0, visible=True, scale=None):
        m = {"kind": "CCNode", "name": name, "pos": self.at(x, y), "size": [w, h, 0], "children": list(children)}
        if not visible:
            m["visible"] = False
        if scale is not None:
            m["scale"] = [scale, scale]
        return m

    def text(self, name, x, y, w=120, h=20):
        """A place for a text drawn in a system font (a plain node marks it)."""
        return self.node(name, x, y, w=w, h=h)

    def sprite(self, name, picture, x, y, w, h, visible=True, anchor=None, scale=None, children=(), props=None):
        m = {"kind": "CCSprite", "name": name, "pos": self.at(x, y), "size": [w, h, 0],
             "frames": {"displayFrame": ["", self.folder + picture]}, "children": list(children)}
        if props:
            m["props"] = dict(props)
        # A full-screen picture drawn from the design area's corner stands where it did with its anchor.
        anchor = cover.anchor_of(self.folder + picture) if anchor is None else anchor
        if anchor is not None:
            m["anchor"] = list(anchor)
        if not visible:
            m["visible"] = False
        if scale:
            m["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale]
        return m

    def button(self, name, picture, x, y, w, h, children=(), visible=True, selector=None, disabled=False):
        """A button of the pictures `picture` + "_n.png", "_s.png" (and the disabled look)."""
        base = self.folder + picture
        off = self.disabled if disabled is False else disabled
        m = {"kind": "CCMenuItemImage", "name": name, "pos": self.at(x, y), "size": [w, h, 0],
             "frames": {"normalSpriteFrame": ["", base + "_n.png"], "selectedSpriteFrame": ["", base + "_s.png"],
                        "disabledSpriteFrame": ["", base + off + ".png" if off else ""]},
             "selector": name if selector is None else selector, "props": {"isEnabled": True},
             "children": list(children)}
        if not visible:
            m["visible"] = False
        return m

    def switch(self, name, sheet, x, y, w, h, looks=None):
        """A switch of the toolkit: its looks are frames of `sheet` ("on.png", "on_s.png", "off.png",
        "off_s.png" unless `looks` maps normalOn, selectedOn, normalOff, selectedOff and disabled)."""
        looks = looks or {"normalOn": "on.png", "selectedOn": "on_s.png", "normalOff": "off.png",
                          "selectedOff": "off_s.png", "disabled": "off.png"}
        props = {k: [sheet, v] for k, v in looks.items()}
        props.update({"isEnabled": True, "defaultState": False})
        return {"kind": "CCMenuItemImage", "class": "KilnSwitch", "name": name, "pos": self.at(x, y),
                "size": [w, h, 0], "customProps": props}

    @staticmethod
    def layer(name, children):
        return {"kind": "CCLayer", "name": name, "size": [960, 640, 0], "anchor": [0, 0], "children": children}

    @staticmethod
    def widget(name, children):
        """A tile or a row: it hangs from its origin."""
        return {"kind": "CCNode", "name": name, "size": [0, 0, 0], "children": children}


DESIGN, EDITOR = 1, 0
design = Builders(DESIGN)
editor = Builders(EDITOR)
