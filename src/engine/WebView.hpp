#pragma once
// Native web views. A phone lays the page over the game; the desktop build
// opens the address in the user's browser instead, and only for plain
// http and https addresses. Headless, a responder that tests set takes them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Screen.hpp"

namespace engine::webview {

class View {
public:
    View(std::string address, screen::Rect rect) : address_(std::move(address)), rect_(rect) {}
    const std::string& address() const { return address_; }
    const screen::Rect& rect() const { return rect_; }
    void remove();
    bool removed() const { return removed_; }
    Dispatcher<> closed;  // fired once, when removed

private:
    std::string address_;
    screen::Rect rect_;
    bool removed_ = false;
};
using ViewPtr = std::shared_ptr<View>;

// Opens a web view on `address` over `rect` (view pixels) and hands it to the responder.
ViewPtr open(std::string address, screen::Rect rect = {});
std::vector<ViewPtr> views();

// True for an absolute http or https address with a host and only printable
// ASCII without spaces or quotes: the only addresses given to the browser.
bool isWebAddress(std::string_view address);

// Takes each newly opened view (the window backend or a test's script). An
// empty responder restores the headless default, which prints the address.
using Responder = std::function<void(const ViewPtr&)>;
void setResponder(Responder responder);
// The window's responder: the user's browser through SDL_OpenURL, for web addresses only.
Responder windowResponder();

}  // namespace engine::webview
