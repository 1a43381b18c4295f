"""The effect timelines under res/settings/actions/: a timeline is named by
its path there with dots ("games.gamesend" is games/gamesend.json); each
action is a list of layers, or an object {"showing", "layers"} when it must
say more than its layers."""
import os

from resgen import paths
from resgen.files import read_json, write_json


def path_of(name):
    return os.path.join(paths.ACTIONS, *name.split(".")) + ".json"


def write(name, data):
    """Writes the timeline `name` (the form every timeline file has: one space a level, UTF-8)."""
    write_json(path_of(name), data)


def load(name):
    return read_json(path_of(name))


def layers(data):
    """Every layer of a timeline's actions, action after action."""
    out = []
    for v in data.values():
        ls = v.get("layers") if isinstance(v, dict) else v
        if isinstance(ls, list):
            out += ls
    return out


def symbols_of(name):
    """The members a timeline plays, each once, in the order they first come."""
    out = []
    for l in layers(load(name)):
        if l["symbol"] not in out:
            out.append(l["symbol"])
    return out


def first_positions(name):
    """Each member's position at its first position key ((0, 0) without one)."""
    out = {}
    for l in layers(load(name)):
        pos = l.get("transitions", {}).get("position", {})
        out.setdefault(l["symbol"], pos[min(pos, key=int)] if pos else [0, 0])
    return out
