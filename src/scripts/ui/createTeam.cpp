/*
 * Registers a second screen on the team creation layout with just two handlers: one hides the
 * screen, the other loads the main screen without sending a request. It borrows the layout path
 * from createPlayerTeam, so a renamed button there affects both.
 */
#include "scripts/ui/createTeam.hpp"

#include "kilnplugins/director.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/createPlayerTeam.hpp"

namespace velmora::uiCreateTeam {

namespace {
auto reg = component::registerScreen<Stub>(kModule);
}  // namespace

std::shared_ptr<Stub> Stub::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<Stub>();
    s->buildLayout(agent, createPlayerTeam::kLayout, {});
    s->rootNode = nullptr;
    // Weak, so the close handler does not keep the screen alive.
    std::weak_ptr<Stub> weak = s;
    component::attachDirectly(s->layout.selectors,
                              {{"bt_found_close",
                                [weak] {
                                    if (auto p = weak.lock()) p->hide();
                                }},
                               {"bt_found_enter", [] { director::load(engine::Value(kMainScreen)); }}});
    debugSelectors(s->layout.selectors);
    return s;
}

}  // namespace velmora::uiCreateTeam
