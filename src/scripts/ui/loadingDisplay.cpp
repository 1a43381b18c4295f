/*
 * Runs the general loading display and holds the bar drawing that is shared through drawBar() and
 * shownCount(). run() creates the object and build() then loads the layout, starts the dots'
 * interval, sets up the tip and its tap, and hangs the progress bar in its frame. From then on the
 * caller drives it through setBarLength(), which passes the ratio to drawBar(). The factories at
 * the end return either display as the same base pointer.
 */
#include "scripts/ui/loadingDisplay.hpp"

#include <cmath>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/match/battleFormLoading.hpp"

namespace velmora::loadingDisplay {

namespace {
// In the order they light up. The count 3 is written out again in stepDots() and dots(), so a
// change here must reach both.
const char* const kDots[] = {"bg_loading_point_1", "bg_loading_point_2", "bg_loading_point_3"};
constexpr double kTipWidth = 400;
constexpr double kTipsEvery = 5;
}  // namespace

std::shared_ptr<LoadingDisplay> LoadingDisplay::run(const engine::Agent::Ptr& agent, const std::string& barImage) {
    // The constructor is private, out of make_shared's reach. build() runs only after the
    // shared_ptr exists, because weak_from_this() would be empty before that.
    std::shared_ptr<LoadingDisplay> d(new LoadingDisplay());
    d->build(agent, barImage);
    return d;
}

void LoadingDisplay::build(const engine::Agent::Ptr& agent, const std::string& barImage) {
    agent_ = agent;
    emptyStage_ = display_ex::newStage2D();
    layout_ = component::buildOnOwnStage(agent, kLayout, {});
    for (const char* dot : kDots)
        if (auto w = layout_.member(dot)) w->hide();
    // Both callbacks hold the display weakly, so neither the interval nor the tap keeps it alive.
    std::weak_ptr<LoadingDisplay> weak = weak_from_this();
    agent_->interval(kDotsEvery, [weak] {
        if (auto self = weak.lock()) self->stepDots();
    });
    // A random tip now, another every 5 s and at a tap, while the display's agent lives.
    if (auto tip = layout_.member("font_loading_randomtips")) {
        tips_ = component::createSmallNotice(agent_, tip, component::smallNotices());
        tips_->createNoticeInfo(kTipsEvery, kTipWidth, engine::Color{1, 1, 1, 1}, sysfonts::sysfont14());
    }
    registerSelectors(layout_.selectors, {{"bt_loading_empty", [weak] {
                                               auto self = weak.lock();
                                               // The layout can outlast the display's agent, so a
                                               // tap after the removal must change nothing.
                                               if (self && self->tips_ && !self->removed())
                                                   self->tips_->createChangeNoticeState();
                                           }}});
    if (auto frame = layout_.node("frame_loading_bar")) {
        bar_ = std::make_shared<presentations::ProgressBar>(0, 1, kBarLength, kBarHeight,
                                                            engine::textures::loadNow(barImage));
        auto node = engine::Node::create();
        // Under the ball, which rolls along the bar.
        frame->insertChild(node, frame->children().empty() ? nullptr : frame->children().front());
        node->setPresentation(bar_);
    } else {
        engine::log::print(std::string("loading: ") + kLayout + " has no member frame_loading_bar");
    }
    // Comes after the bar is made, so that bar, text and ball all start from 0.
    setBarLength(0);
}

void LoadingDisplay::stepDots() {
    // One, two, three dots, then none.
    dotCount_ = dotCount_ >= 3 ? 0 : dotCount_ + 1;
    // With a count of 2 the first two dots show and the third hides.
    for (int i = 0; i < 3; ++i)
        if (auto w = layout_.member(kDots[i])) i < dotCount_ ? w->show() : w->hide();
}

void drawBar(const component::PopupLayout& layout, presentations::ProgressBar* bar, const BarMembers& members,
             double ratio) {
    // Only the upper end is limited; a ratio below 0 would pass through, so callers keep it at 0
    // or more.
    if (ratio > 1) {
        warning(kTooLong);
        ratio = 1;
    }
    // For 0.25 the bar gets 0.25, the text reads "25%", the ball turns to 25 and its frame moves
    // to -120. Flooring keeps 0.999 at "99%", so "100%" appears only at 1.
    if (bar) bar->setValue(ratio);
    if (auto w = layout.member(members.percent))
        component::setSysText(w, sysfonts::sysfont18(),
                              engine::numberText(static_cast<std::int64_t>(std::floor(ratio * 100))) + "%");
    if (auto ball = layout.member(members.ball)) ball->setRotation(ratio * 100);
    // Positions count from the middle of the bar, so the frame travels from -240 to 240.
    if (auto frame = layout.member(members.ballFrame)) frame->setPosition((ratio - 0.5) * kBarLength);
}

// `members` must hold at least n names.
int shownCount(const component::PopupLayout& layout, const char* const* members, int n) {
    int shown = 0;
    for (int i = 0; i < n; ++i)
        if (component::shownIn(layout, members[i])) ++shown;
    return shown;
}

void LoadingDisplay::setBarLength(double ratio) {
    drawBar(layout_, bar_.get(), {"font_loading_percent", "bg_loading_ball", "frame_loading_ball"}, ratio);
}

void LoadingDisplay::removeLoadingDisplay() {
    // The agent may already have been removed elsewhere. The layout and the bar are kept, so
    // setBarLength() still has something to draw on.
    if (agent_ && !agent_->removed()) agent_->remove();
    if (emptyStage_) emptyStage_->remove();
}

double LoadingDisplay::bar() const { return bar_ ? bar_->getValue() : 0; }

std::string LoadingDisplay::percent() const { return component::textIn(layout_, "font_loading_percent"); }

int LoadingDisplay::dots() const { return shownCount(layout_, kDots, 3); }

DisplayPtr loadingDisplay(const engine::Agent::Ptr& agent) { return LoadingDisplay::run(agent); }

DisplayPtr battleFormLoading(const engine::Agent::Ptr& agent, std::optional<int> flag, const engine::Value& input,
                             std::optional<int> degree) {
    // Before `::` the name lookup skips functions, so this finds the namespace and not the
    // function being defined.
    return battleFormLoading::Display::run(agent, flag, input, degree);
}

}  // namespace velmora::loadingDisplay
