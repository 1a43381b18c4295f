/*
 * Runs one loop between server and screen: a query turns the server's progress into seconds left,
 * a one-second timer counts them down, and a claim shows its reward and queries again for the next
 * step. The timer id, the seconds and the glow effect are shared by these stages, so a new
 * countdown first cancels the old one. Server answers reach the object through weak pointers and
 * are dropped once it or its agent is gone.
 */
#include "scripts/ui/mainui_onlineReward.hpp"

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/hubActions.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/createShowAward.hpp"

namespace velmora::mainui_onlineReward {

using engine::Value;

namespace {
constexpr const char* kCountdown = "frame_mainui_countdown";
constexpr const char* kGlowFrame = "frame_olgift_action";
constexpr const char* kButton = "bt_mainui_olgift";
constexpr const char* kLabel = "font_main_olgift";

void log(const std::string& line) { engine::log::print("ui.mainui_onlineReward: " + line); }
}  // namespace

// A file that can't be read or parsed gives an empty list instead of an exception, and query()
// then takes every valid step number as past the last one and hides the countdown.
std::vector<double> giftSteps() {
    try {
        return engine::tables::readUri(kSteps, [](const engine::record::Field& f) {
            return f["onlineTimer"].list([](const engine::record::Field& step) { return step["condition"].real(); });
        });
    } catch (const std::exception& e) {
        log(e.what());
        return {};
    }
}

void OnlineReward::show(const char* member, bool on) {
    if (auto w = layout.member(member)) on ? w->show() : w->hide();
}

void OnlineReward::enableButton(bool on) {
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(layout.member(kButton))) b->setEnabled(on);
}

// Zero stands for no timer, which counting() relies on, so the id is cleared along with the
// cancel.
void OnlineReward::stop() {
    if (timer_ && agent) agent->cancel(timer_);
    timer_ = 0;
}

void OnlineReward::query() {
    // The flag is set even when reading gave nothing, so the file is read at most once per object,
    // however many claims lead back here.
    if (!steps_read_) {
        steps_ = giftSteps();
        steps_read_ = true;
    }
    std::weak_ptr<OnlineReward> weak = self;
    others::getBetaTestActiveInfo([weak](const Error& err, const Value& retval) {
        auto me = weak.lock();
        if (!me || !me->agent || me->agent->removed() || err) return;  // nothing changes on a failed query
        // The step number counts from 1; both come from the server and are checked here.
        auto step = engine::record::wholeOf(retval.get("onlineTimerProgress"));
        auto record = retval.get("onlineTimeRecord");
        if (!step || *step < 1 || !record.isNumber()) {
            log("no countdown: the gift progress is not a step and a time: " + engine::record::describe(retval));
            return;
        }
        if (*step > static_cast<std::int64_t>(me->steps_.size())) {
            me->stop();
            me->show(kCountdown, false);
            return;
        }
        // With steps of 60 and 300 seconds, progress 2 and a record of 45 pick index 1 and start
        // at 300 - 45 = 255; a fraction of a second is cut off.
        me->start(static_cast<long long>(me->steps_[static_cast<std::size_t>(*step - 1)] - record.asNumber()));
    });
}

void OnlineReward::start(long long seconds) {
    stop();
    seconds_ = seconds;
    std::weak_ptr<OnlineReward> weak = self;
    timer_ = agent->interval(1, [weak] {
        if (auto me = weak.lock()) me->tick();
    });
}

// Zero is tested before the decrement, so a start at 2 shows 1, then 0, and only the third tick
// stops the timer, lights the glow and enables the button.
void OnlineReward::tick() {
    if (!seconds_) return;
    if (*seconds_ <= 0) {
        stop();
        show(kCountdown, false);
        show(kGlowFrame, true);
        // A countdown can reach zero again while an earlier glow still plays, so the old one goes
        // before its handle is overwritten.
        effects::removeIn(glow_);
        glow_ = mainUiActions::createMainUiAction(agent, gameui::symbolNodes(layout.symbols), "olgiftBt");
        enableButton(true);
    } else {
        show(kCountdown, true);
        *seconds_ -= 1;
        enableButton(false);
    }
    component::setSysText(layout.member(kLabel), sysfonts::sysfont18(),
                          funcs::formatTime(static_cast<double>(*seconds_)));
}

void OnlineReward::claim() {
    std::weak_ptr<OnlineReward> weak = self;
    others::getOnlineTimerAward([weak](const Error& err, const Value& reward) {
        auto me = weak.lock();
        if (!me || !me->agent || me->agent->removed() || err) return;
        auto popup = createShowAward::create(me->agent, nullptr, reward);
        popup->initGetAwardInfo();
        std::weak_ptr<createShowAward::CreateShowAward> p = popup;
        // The close listener is added from the animation's callback, and the weak pointer keeps
        // that callback from holding the popup alive.
        popup->playAwardAction([p] {
            if (auto a = p.lock()) a->AddCloseListener();
        });
        me->query();
        effects::removeIn(me->glow_);
        me->show(kGlowFrame, false);
    });
}

OnlineRewardPtr run(const engine::Agent::Ptr& agent, const component::PopupLayout& layout) {
    auto r = std::make_shared<OnlineReward>();
    r->self = r;
    r->agent = agent;
    r->layout = layout;
    r->query();
    return r;
}

}  // namespace velmora::mainui_onlineReward
