#include "engine/NativeDialog.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine::dialogs {

namespace {
struct State {
    Responder responder;
    std::string name = "headless";
    std::vector<Request> history;
};
State& state() { return engine::moduleState<State>(); }

void headless(const Request& r, Answer answer) {
    // Unattended runs take the last button: the one that declines (a lone button is both).
    int button = r.buttons.empty() ? 0 : static_cast<int>(r.buttons.size()) - 1;
    log::print("[dialog] " + r.title + ": " + r.message + (r.buttons.empty() ? "" : " [" + r.buttons.back() + "]"));
    answer(button);
}
}  // namespace

void show(std::string title, std::string message, std::vector<std::string> buttons, Answer onClose) {
    Request req{std::move(title), std::move(message), std::move(buttons)};
    state().history.push_back(req);
    Responder responder = state().responder ? state().responder : Responder(headless);
    auto done = std::make_shared<bool>(false);
    // The answer always reaches the caller on a later frame, exactly once.
    Answer once = [done, onClose = std::move(onClose)](int button) {
        if (*done) return;
        *done = true;
        if (onClose) Engine::get().root()->nextTick([onClose, button] { onClose(button); });
    };
    responder(req, once);
}

void setResponder(Responder r, std::string name) {
    state().name = r ? std::move(name) : std::string("headless");
    state().responder = std::move(r);
}

const std::string& responderName() { return state().name; }

const std::vector<Request>& history() { return state().history; }

}  // namespace engine::dialogs
