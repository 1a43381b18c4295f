/*
 * Opens a web view over a layout while the screen is built, and removes it on close, when the
 * agent goes or in the destructor. `make` builds the layout, wires the close button and calls
 * `openView`, which logs and gives up if `isNewsAddress` refuses the address.
 */
#include "scripts/ui/notice.hpp"

#include "config.hpp"
#include "engine/Log.hpp"
#include "engine/Platform.hpp"
#include "engine/Screen.hpp"
#include "scripts/global.hpp"

namespace velmora::uiNotice {

namespace {
auto reg = component::registerScreen<NewsPage>(kModule);
}  // namespace

bool isNewsAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 && engine::webview::isWebAddress(address);
}

std::shared_ptr<NewsPage> NewsPage::make(const engine::Agent::Ptr& agent) {
    auto p = std::make_shared<NewsPage>();
    p->buildLayout(agent, kLayout, {});
    p->rootNode = nullptr;
    std::weak_ptr<NewsPage> weak = p;
    component::attachDirectly(p->layout.selectors, {{"bt_notice_close", [weak] {
                                                         if (auto s = weak.lock()) s->close();
                                                     }}});
    debugSelectors(p->layout.selectors);
    p->openView();
    agent->destroyed.add([weak] {
        if (auto s = weak.lock(); s && s->view) s->view->remove();
    });
    return p;
}

NewsPage::~NewsPage() {
    if (view) view->remove();
}

void NewsPage::openView() {
    const std::string& address = config::settings().newsPage;
    if (!isNewsAddress(address)) {
        engine::log::print(address.empty() ? "ui.notice: no news page is set"
                                           : "ui.notice: the news page is not an https address; nothing opens");
        return;
    }
    engine::Vec2 origin{kPageX, kPageY};
    // The corner is converted by the stage, the size by the content scale: at a scale of 2, 545 by
    // 441 becomes 1090 by 882.
    if (layout.stage) origin = layout.stage->worldToScreen(origin);
    double scale = engine::screen::contentScale();
    engine::screen::Rect rect{origin.x, origin.y, kPageWidth * scale, kPageHeight * scale};
    if (engine::platform::osName() == "ios") {
        // On iOS the whole rectangle is divided by the view scale, so with a scale of 2 an x of
        // 410 is passed as 205.
        double v = engine::screen::viewScale();
        rect = {rect.x / v, rect.y / v, rect.width / v, rect.height / v};
    }
    view = engine::webview::open(address, rect);
}

void NewsPage::close() {
    if (view) view->remove();
    view = nullptr;
    hide();
}

void NewsPage::tryShow() { shown ? hide() : show({}); }

}  // namespace velmora::uiNotice
