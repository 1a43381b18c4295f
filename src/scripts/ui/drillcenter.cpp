/*
 * Builds a screen with a scrolling list of replays, a detail panel for the chosen one and a coach
 * that can be engaged for a timed spell. The rows and amounts are filled from constants, the
 * details and the coach's time from random numbers. make wires the buttons to the screen's methods
 * through weak pointers. Two one-second intervals on the screen's own child agent drive the
 * countdowns, and their optional handles tell whether one is running. onClose drops those handles
 * and removes the agent.
 */
#include "scripts/ui/drillcenter.hpp"

#include <ctime>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::drillcenter {

using engine::Value;

namespace {

// Initialised at program start for its side effect: the screen class is registered under kModule
// without a call from elsewhere.
auto reg = component::registerScreen<DrillScreen>(kModule);

engine::Random& rng() { return engine::Engine::get().random(); }

// The device's short date of a moment.
std::string shortDate(std::int64_t seconds) {
    // The text follows the device's time zone and the C locale in force. strftime returns 0 when
    // the result does not fit the buffer, whose contents are then unspecified, so an empty string
    // is given instead.
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    return std::strftime(text, sizeof text, "%x", &local) ? text : "";
}

// A null widget is skipped, so callers can pass a member lookup straight in.
void showWidget(const gameui::WidgetPtr& w, bool on) {
    if (w) on ? w->show() : w->hide();
}

}  // namespace

std::shared_ptr<DrillScreen> current() { return component::currentScreen<DrillScreen>(); }

std::shared_ptr<DrillScreen> DrillScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<DrillScreen>();
    // The methods that start timers copy this weak pointer into their callbacks, so it has to be
    // set before any of them runs.
    s->self_ = s;
    s->own = opener->newAgent();
    s->buildLayout(s->own, kLayout, {}, false);
    std::int64_t now = engine::Engine::get().deviceSeconds();
    // The callbacks below are kept by the screen's own layout and rows. A shared pointer in them
    // would make the screen hold itself and never be freed.
    std::weak_ptr<DrillScreen> weak = s;
    if (auto holder = s->member("pos_drillcenter_vidio")) {
        auto list = funcs::createScrollView(s->own, holder, kListWidth, kListHeight);
        // The content is exactly as tall as the rows placed below: row i starts at i * kRowGap, so
        // the last one ends at kRows * kRowGap.
        list->setContentSize(kListWidth, kRows * kRowGap);
        list->setScroll();
        list->setScissor();
        for (int i = 0; i < kRows; ++i) {
            s->vidioList.push_back({kKind, kRival, kResult, now});
            auto row = std::make_shared<component::LayoutRow>();
            row->build(s->own, list->container, kRowLayout);
            row->setPos(0, i * kRowGap);
            // Used only within this pass, since the next push_back may move the elements. The tap
            // callback therefore captures the index instead of this reference.
            const Replay& r = s->vidioList.back();
            component::setSysText(row->member("font_vidioselect_rivalname"), sysfonts::sysfont18(), r.rival);
            auto kind = row->member("font_vidioselect_gametype");
            component::setSysText(kind, sysfonts::sysfont18(), r.kind);
            if (kind && kind->getNode()) kind->getNode()->setMaskColor({0.3f, 0.9f, 0.3f, 1});
            component::setSysText(row->member("font_vidioselect_duration"), sysfonts::sysfont18(), r.result);
            component::setSysText(row->member("font_vidioselect_gameclash"), sysfonts::sysfont18(), "对战");
            auto index = static_cast<std::size_t>(i);
            registerSelectors(row->selectors, {{"bt_vidioselect", [weak, index] {
                                                    if (auto p = weak.lock()) p->showDetails(index);
                                                }}});
            s->rows.push_back(row);
        }
    } else {
        engine::log::print("drillcenter: no pos_drillcenter_vidio, no replays");
    }
    component::setSysText(s->member("font_drillcenter_diamond"), sysfonts::sysfont18(), "666666");
    component::setSysText(s->member("font_drillcenter_gold"), sysfonts::sysfont18(), "88888888");
    component::setSysText(s->member("font_drillcenter_challengetime"), sysfonts::sysfont18(), "10");
    component::setSysText(s->member("font_drillcenter_drilltime"), sysfonts::sysfont18(), "10");
    // The bar is optional: if creating it throws, the error is logged, bar stays null and the rest
    // of the screen still works. Code that uses bar has to check it first.
    if (auto pos = s->layout.node("pos_drillcenter_timebar")) {
        try {
            s->bar = barProgress::newBarProgress(pos, kBarImage, kBarWidth, kBarHeight, "right", 0);
        } catch (const std::exception& e) {
            engine::log::print(std::string("drillcenter: ") + e.what());
        }
    }
    // Shows one of the two frames and hides the other, so the two buttons that share it switch
    // like tabs.
    auto frames = [weak](bool vidio) {
        if (auto p = weak.lock()) {
            showWidget(p->member("frame_drillcenter_vidio"), vidio);
            showWidget(p->member("frame_drillcenter_drill"), !vidio);
        }
    };
    registerSelectors(s->layout.selectors, {{"bt_drillcenter_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }},
                                            {"bt_drillcenter_engagecoach",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->engageCoach();
                                             }},
                                            {"bt_drillcenter_rightnow",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->stopCoach();
                                             }},
                                            {"bt_drillcenter_vidio", [frames] { frames(true); }},
                                            {"bt_drillcenter_site", [frames] { frames(false); }},
                                            {"bt_drillcenter_flush", [] {}}});
    debugSelectors(s->layout.selectors);
    for (const auto& row : s->rows) debugSelectors(row->selectors);
    return s;
}

// Fills the panel with fresh random values on each call, so choosing the same row twice can show
// different details. An index past the list or a removed agent ends the call before anything
// changes.
void DrillScreen::showDetails(std::size_t row) {
    if (row >= vidioList.size() || own->removed()) return;
    // Moves the stored time back by whole hours; a draw of 3 takes off 10800 seconds. The stored
    // entry itself is not changed.
    std::int64_t at = vidioList[row].time - rng().range(1, 9) * 3600;
    component::setSysText(member("font_drillcenter_time"), sysfonts::sysfont14(), shortDate(at));
    component::setSysText(member("font_drillcenter_valueup"), sysfonts::sysfont18(),
                          std::to_string(rng().range(1, 99)));
    component::setSysText(member("font_drillcenter_value"), sysfonts::sysfont18(), std::to_string(rng().range(1, 99)));
    // One replay clock at a time.
    if (replayClock) own->cancel(*replayClock);
    replayLeft = static_cast<double>(at);
    component::setSysText(member("font_drillcenter_vidioduration"), sysfonts::sysfont14(),
                          funcs::formatTime(replayLeft));
    std::weak_ptr<DrillScreen> weak = self_;
    replayClock = own->interval(1, [weak] {
        if (auto p = weak.lock()) p->tickReplay();
    });
    // Drawn even when there is no bar, so the shared generator advances equally either way.
    double fraction = rng().real();
    if (bar)
        if (auto b = std::dynamic_pointer_cast<BarProgress>(bar->presentation())) b->setValue(fraction);
}

void DrillScreen::tickReplay() {
    replayLeft -= 1;
    component::setSysText(member("font_drillcenter_vidioduration"), sysfonts::sysfont14(),
                          funcs::formatTime(replayLeft));
}

void DrillScreen::engageCoach() {
    // A set coachClock means a countdown is running, so a second tap neither restarts it nor adds
    // another interval.
    if (coachClock || own->removed()) return;
    showWidget(member("bt_drillcenter_engagecoach"), false);
    showWidget(member("frame_drillcenter_rightnow"), true);
    long long hours = rng().range(1, 5), seconds = rng().range(1, 59);
    // The start is the full refresh time less a random part: with 2 hours and 30 seconds drawn, it
    // is kCoachRefresh - 7230.
    coachLeft = static_cast<double>(kCoachRefresh - hours * 3600 - seconds);
    component::setSysText(member("font_drillcenter_countdown"), sysfonts::sysfont18(), funcs::formatTime(coachLeft));
    std::weak_ptr<DrillScreen> weak = self_;
    coachClock = own->interval(1, [weak] {
        if (auto p = weak.lock()) p->tickCoach();
    });
}

void DrillScreen::tickCoach() {
    coachLeft -= 1;
    component::setSysText(member("font_drillcenter_countdown"), sysfonts::sysfont18(), funcs::formatTime(coachLeft));
    // The last value is shown first, then the tick ends its own interval through stopCoach, the
    // same path as the button.
    if (coachLeft <= 0) stopCoach();
}

// Also works with no countdown running: the cancel is skipped and only the widgets are set.
// Clearing the handle is what lets engageCoach start again.
void DrillScreen::stopCoach() {
    if (coachClock) own->cancel(*coachClock);
    coachClock.reset();
    showWidget(member("frame_drillcenter_rightnow"), false);
    showWidget(member("bt_drillcenter_engagecoach"), true);
}

// Gives 0 when the bar was not created or its presentation is not a BarProgress.
double DrillScreen::barValue() const {
    if (!bar) return 0;
    auto b = std::dynamic_pointer_cast<BarProgress>(bar->presentation());
    return b ? b->getValue() : 0;
}

std::string DrillScreen::text(const std::string& name) const {
    auto t = component::textOf(member(name));
    return t ? t->text() : std::string();
}

void DrillScreen::onClose() {
    // The handles are only cleared, not cancelled, because removing the agent ends the intervals.
    // A later stopCoach then finds no handle to cancel.
    replayClock.reset(), coachClock.reset();
    // Its timers and its stage go with it.
    layout.remove();
    own->remove();
}

}  // namespace velmora::drillcenter
