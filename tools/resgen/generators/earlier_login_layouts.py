"""Writes the layout descriptions of the earlier login-side screens into
tools/layouts/: the account popup "login", the server list "server" and the
news page "notice" (the register popup reuses "account", the new-team stub
the team creation's "laucnher_createrole"). Their art is the login screen's
own panels and buttons, so no picture is written; tools/layout-fixture
(LAYOUT_FIXTURE names the tool, else the asan build's) turns each into its
document under res/.

Positions are the layout editor's: y grows upward from the parent's origin."""
import os

from resgen.files import write_json
from resgen.paths import LAYOUTS as OUT

WRITES = ["tools/layouts/login.json", "tools/layouts/server.json", "tools/layouts/notice.json"]
L = "launcher/"


def node(name, x=0, y=0, children=None):
    m = {"kind": "CCNode", "name": name, "pos": [x, y, 0], "size": [0, 0, 0]}
    if children:
        m["children"] = children
    return m


def sprite(image, x, y, w, h):
    return {"kind": "CCSprite", "pos": [x, y, 0], "size": [w, h, 0], "frames": {"displayFrame": ["", image]}}


def button(name, base, x, y, w, h):
    return {"kind": "CCMenuItemImage", "name": name, "pos": [x, y, 0], "size": [w, h, 0],
            "frames": {"normalSpriteFrame": ["", base + "_n.png"], "selectedSpriteFrame": ["", base + "_s.png"],
                       "disabledSpriteFrame": ["", base + "_d.png"]},
            "selector": name, "props": {"isEnabled": True}, "children": []}


def document(name, children):
    return {"documents": [{
        "uri": "res/ui/Resources/%s.ccb" % name, "fileVersion": 5,
        "resolutions": [{"name": "iphone", "width": 960, "height": 640}],
        "root": {"kind": "CCLayer", "name": name, "size": [960, 640, 0], "anchor": [0, 0], "children": children}}]}


def login():
    # The account popup: the login panel with its close, enter and register buttons.
    return document("login", [node("frame_login", 480, 320, [
        sprite(L + "bg_launcher_login_panel.png", 0, 0, 460, 300),
        sprite(L + "bg_launcher_login_account.png", -150, 50, 90, 30),
        sprite(L + "bg_launcher_login_password.png", -150, -20, 90, 30),
        button("bt_login_close", L + "bt_launcher_close", 215, 135, 44, 44),
        button("bt_login_enter", L + "bt_launcher_login_enter", 90, -110, 150, 52),
        button("bt_login_login", L + "bt_launcher_login_regist", -90, -110, 150, 52)])])


def server():
    # The server list: rows from the content frame's origin, two to a line.
    return document("server", [node("frame_server", 480, 320, [
        sprite(L + "bg_launcher_server_panel.png", 0, 0, 640, 420),
        node("frame_server_content", -265, 150),
        button("bt_server_close", L + "bt_launcher_close", 300, 195, 44, 44)])])


def notice():
    # The news page: a panel whose inner rectangle the web view covers.
    return document("notice", [node("frame_notice", 480, 320, [
        sprite(L + "bg_launcher_notice_panel.png", 0, 0, 960, 560),
        button("bt_notice_close", L + "bt_launcher_close", 450, 250, 44, 44)])])


def run():
    for name, desc in (("login", login()), ("server", server()), ("notice", notice())):
        write_json(os.path.join(OUT, name + ".json"), desc)
