#pragma once
// Native confirm dialogs with one or two buttons. In a window they are the
// desktop's message boxes; headless, a responder answers them (tests set it).

#include <functional>
#include <string>
#include <vector>

namespace engine::dialogs {

struct Request {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // one or two
};

// Called with the index (0-based) of the button that closed the dialog.
using Answer = std::function<void(int button)>;
using Responder = std::function<void(const Request&, Answer)>;

// Shows the dialog; `onClose` runs once, on a later frame, never inside this call.
void show(std::string title, std::string message, std::vector<std::string> buttons, Answer onClose);

// Replaces the way dialogs are answered (the window backend or a test's script).
// An empty responder restores the headless default: print the dialog, press
// the last button (the one that declines; a lone button is both).
void setResponder(Responder responder, std::string name = "script");
// "headless" for the default, else the name given with the responder ("message box" in a window).
const std::string& responderName();

// Every dialog shown since the last reset, for tests and diagnostics.
const std::vector<Request>& history();

}  // namespace engine::dialogs
