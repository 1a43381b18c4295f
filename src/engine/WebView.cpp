/*
 * Keeps the list of open web views and passes each new one to a responder, which decides how the
 * page is shown. open() lists the view before the responder sees it, and the view stays listed
 * until its remove() runs, even when the browser has taken the address. The list and the responder
 * share one module state.
 */
#include "engine/WebView.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine::webview {

namespace {
struct State {
    std::vector<ViewPtr> open;
    Responder responder;
    // A reset closes the views still open.
    ~State() {
        for (auto& v : std::vector<ViewPtr>(open)) v->remove();
    }
};
State& state() { return moduleState<State>(); }

void headless(const ViewPtr& v) { log::print("[web view] " + v->address()); }

void inBrowser(const ViewPtr& v) {
    if (!isWebAddress(v->address())) {
        log::print("[web view] not a web address, not opened: " + v->address());
        return;
    }
    if (SDL_OpenURL(v->address().c_str()) != 0)
        log::print(std::string("[web view] cannot open browser: ") + SDL_GetError());
}

// The prefix must be given in lower case, as only the characters of s are lowered.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void View::remove() {
    if (removed_) return;
    // Set before closed fires, so a listener that calls remove() again returns at once instead of
    // firing a second time.
    removed_ = true;
    auto& open = state().open;
    auto it = std::find_if(open.begin(), open.end(), [this](const ViewPtr& v) { return v.get() == this; });
    ViewPtr keep;  // the list may hold the last reference
    if (it != open.end()) {
        keep = *it;
        open.erase(it);
    }
    closed.fire();
    closed.clear();
}

bool isWebAddress(std::string_view a) {
    std::size_t rest;
    if (startsWithNoCase(a, "https://"))
        rest = 8;
    else if (startsWithNoCase(a, "http://"))
        rest = 7;
    else
        return false;
    if (a.size() > 2048) return false;
    for (unsigned char c : a)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    std::string_view host = a.substr(rest, a.find_first_of("/?#", rest) - rest);
    if (auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

ViewPtr open(std::string address, screen::Rect rect) {
    auto v = std::make_shared<View>(std::move(address), rect);
    state().open.push_back(v);
    // A copy, so a responder that calls setResponder does not replace the function that is
    // running.
    Responder responder = state().responder ? state().responder : Responder(headless);
    responder(v);
    return v;
}

std::vector<ViewPtr> views() { return state().open; }

void setResponder(Responder r) { state().responder = std::move(r); }

Responder windowResponder() { return inBrowser; }

}  // namespace engine::webview
