/*
 * Puts short texts on screen in boxes that remove themselves. msg calls timedMsgBox, which builds
 * the box through msgBox and sets its timer. The module state keeps each box with its text, and
 * ended boxes leave that list at the next msgBox or showing call, not at the moment they end.
 */
#include "scripts/ui/shared/alert.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/ttffont.hpp"

namespace velmora::alert {

namespace {
struct Shown {
    BoxPtr box;
    std::string text;
};
struct State {
    std::vector<Shown> boxes;  // while on screen, for showing()
};
State& state() { return engine::moduleState<State>(); }
void prune() {
    std::erase_if(state().boxes, [](const Shown& s) { return !s.box->alive(); });
}
}  // namespace

BoxPtr msgBox(engine::Agent::Ptr agent, const std::string& text) {
    auto box = component::ownStagePopup(std::move(agent), kLayout, {kPanel, kText});
    // Of the dialog's layout (every mode's panel starts hidden) only the bare
    // panel and its text: no close button, no shade over the screen.
    box->member(kPanel)->show();
    for (const char* name : {kPanelClose, kShade})
        if (auto w = box->member(name)) w->hide();
    auto label = box->member(kText);
    component::setSysText(label, sysfonts::sysfont18(), text);
    if (auto t = component::textOf(label)) t->setMaxWidth(kLineWidth);
    prune();
    state().boxes.push_back(Shown{box, text});
    return box;
}

// Only the sum of the three times counts: 0.5, 2 and 0.5 remove the box after 3 seconds. The timer
// runs on the box's own agent.
BoxPtr timedMsgBox(engine::Agent::Ptr agent, const std::string& text, double enter, double keep, double leave) {
    BoxPtr box;
    try {
        box = msgBox(std::move(agent), text);
    } catch (const std::exception& e) {
        engine::log::print(std::string("alert: ") + e.what() + " (" + text + ")");
        return nullptr;
    }
    box->rtAgent->timeout(enter + keep + leave, box->destroy);
    return box;
}

void msg(const std::string& text, engine::Agent::Ptr agent, double enter, double keep, double leave) {
    timedMsgBox(std::move(agent), text, enter, keep, leave);
}

// Pruning comes first, so boxes that ended since the last call are left out.
std::vector<std::string> showing() {
    prune();
    std::vector<std::string> out;
    for (const auto& s : state().boxes) out.push_back(s.text);
    return out;
}

}  // namespace velmora::alert
