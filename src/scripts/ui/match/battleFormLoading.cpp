/*
 * Shows the loading screen before a match, with the form beside a progress bar and a row of
 * blinking dots. `run` builds the display on its agent and then records it as the current one.
 * From there the dots advance on a timer, while the bar moves only when a caller sets its ratio.
 * Layout and timer both belong to the agent, so removing the agent is how the screen is taken
 * down.
 */
#include "scripts/ui/match/battleFormLoading.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/match/serialForm.hpp"

namespace velmora::battleFormLoading {

namespace {
const char* const kDots[] = {"bg_battle_prepare_point_1", "bg_battle_prepare_point_2", "bg_battle_prepare_point_3"};

struct State {
    // Held weakly, so the module state does not keep a display alive; `current` returns null once
    // its last owner lets go.
    std::weak_ptr<Display> current;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

DisplayPtr current() { return state().current.lock(); }

std::shared_ptr<Display> Display::run(const engine::Agent::Ptr& agent, std::optional<int> flag,
                                      const engine::Value& input, std::optional<int> degree) {
    std::shared_ptr<Display> d(new Display());
    d->agent_ = agent;
    // The shared pointer must exist before this call, because `build` takes a weak pointer to the
    // display for its timer. The display becomes current only after the build has returned.
    d->build(flag, input, degree);
    state().current = d;
    return d;
}

void Display::build(std::optional<int> flag, const engine::Value& input, std::optional<int> degree) {
    layout_ = component::buildOnOwnStage(agent_, kLayout, {});
    auto layout = layout_;
    // Captures a copy of the layout and not the display, so the clean-up works even when the
    // display object is already gone.
    agent_->destroyed.add([layout] { layout.remove(); });
    serialForm::run(agent_, layout_, flag, input, degree);
    for (const char* dot : kDots)
        if (auto w = layout_.member(dot)) w->hide();
    std::weak_ptr<Display> weak = weak_from_this();
    agent_->interval(kDotsEvery, [weak] {
        if (auto self = weak.lock()) self->stepDots();
    });
    // The bar exists only if the layout has this frame. Without it the screen still runs, the lack
    // is logged and `bar` reports 0.
    if (auto frame = layout_.node("frame_battle_prepare_bar")) {
        funcs::SamplerEffectPng(frame);
        bar_ =
            std::make_shared<presentations::ProgressBar>(0, 1, kBarLength, kBarHeight, engine::textures::loadNow(kBar));
        auto node = engine::Node::create();
        // Under the frame's pictures and the ball.
        frame->insertChild(node, frame->children().empty() ? nullptr : frame->children().front());
        node->setPresentation(bar_);
    } else {
        engine::log::print(std::string("battleFormLoading: ") + kLayout + " has no member frame_battle_prepare_bar");
    }
}

void Display::stepDots() {
    // Counts up; past three every dot goes and the count starts again.
    ++count_;
    // The cycle has four steps, showing 1, 2, 3 and then 0 dots. At a count of 2 the first two are
    // shown and the third is hidden.
    if (count_ > 3) count_ = 0;
    for (int i = 0; i < 3; ++i)
        if (auto w = layout_.member(kDots[i])) i < count_ ? w->show() : w->hide();
}

void Display::setBarLength(double ratio) {
    loadingDisplay::drawBar(layout_, bar_.get(),
                            {"font_battle_prepare_percent", "bg_battle_prepare_ball", "frame_battle_prepare_ball"},
                            ratio);
}

void Display::removeLoadingDisplay() {
    // A second call, or one after the agent went away by other means, does nothing.
    if (agent_ && !agent_->removed()) agent_->remove();
}

// The text goes to the log alone; nothing on the screen changes.
void Display::setLoadText(const std::string& text) { engine::log::print(text); }

double Display::bar() const { return bar_ ? bar_->getValue() : 0; }

std::string Display::percent() const { return component::textIn(layout_, "font_battle_prepare_percent"); }

int Display::dots() const { return loadingDisplay::shownCount(layout_, kDots, 3); }

}  // namespace velmora::battleFormLoading
