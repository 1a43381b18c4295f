#pragma once
// The earlier news page "ui.notice" (screen "notice"), which the login
// screen's notice panel replaced; nothing opens it. At build it opens a web
// view over the design rectangle (205, 112, 545 × 441) on the desktop
// setting `newsPage`, and only when that is an https address the engine's
// address check passes: without one (the default) no view opens. The view
// stays from the build until close, which removes it and hides the layout,
// or until the screen's agent goes; show and hide move the layout only. The
// client runs no script in the page.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/WebView.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiNotice {

inline constexpr const char* kModule = "ui.notice";
inline constexpr const char* kLayout = "res://res/ui/Resources/notice.ccb";
inline constexpr double kPageX = 205, kPageY = 112, kPageWidth = 545, kPageHeight = 441;

// Whether the page may be opened: an https address that passes the web-address check.
bool isNewsAddress(const std::string& address);

class NewsPage : public component::StageScreen {
public:
    engine::webview::ViewPtr view;  // none without an address, and after close
    bool shown = false;

    static std::shared_ptr<NewsPage> make(const engine::Agent::Ptr& agent);
    void tryShow() override;
    ~NewsPage() override;

protected:
    void onShow(const engine::Values&) override { shown = true; }
    void onClose() override { shown = false; }

private:
    void openView();
    void close();
};

}  // namespace velmora::uiNotice
