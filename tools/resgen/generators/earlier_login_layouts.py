"""Writes the layout descriptions of the earlier login-side screens into
tools/layouts/: the account popup "login", the server list "server" and the
news page "notice" (the register popup reuses "account", the new-team stub
the team creation's "laucnher_createrole"). Their art is the login screen's
own panels and buttons, so no picture is written.

Positions are the layout editor's: y grows upward from the parent's origin."""
from resgen import layout
from resgen.layout import editor

WRITES = ["tools/layouts/login.json", "tools/layouts/server.json", "tools/layouts/notice.json"]
L = "launcher/"
node, button = editor.node, editor.button


def sprite(image, x, y, w, h):
    return editor.sprite(None, image, x, y, w, h)


def document(name, children):
    return {"documents": [layout.document(name, editor.layer(name, children))]}


def login():
    # The account popup: the login panel with its close, enter and register buttons.
    return document("login", [node("frame_login", 480, 320, [
        sprite(L + "bg_launcher_login_panel.png", 0, 0, 460, 300),
        sprite(L + "bg_launcher_login_account.png", -150, 60, 90, 30),
        sprite(L + "bg_launcher_login_password.png", -150, -10, 90, 30),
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
        layout.write(name, desc)
