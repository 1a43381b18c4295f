"""Where the generators read and write, from the repository's root."""
import os

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPO = os.path.dirname(TOOLS)
RES = os.path.join(REPO, "res")
LAYOUTS = os.path.join(TOOLS, "layouts")
ACTIONS = os.path.join(RES, "settings", "actions")
