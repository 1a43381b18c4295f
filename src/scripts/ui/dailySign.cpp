/*
 * Builds the row of sign-in cells and claims a day's reward. make reads the rewards file and asks
 * for the day flags; their reply reaches build, which joins rewards and flags by day number, and a
 * tap on a cell leads to claim. claim changes the cell and the flag before the server answers and
 * restores both if it refuses.
 */
#include "scripts/ui/dailySign.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::dailySign {

using engine::Value;

namespace {

auto reg = component::registerScreen<SignScreen>(kModule);

// Gives an empty value when there is no flag table, so callers need not test for one.
Value flagAt(const Value& flags, int day) {
    return flags.isTable() ? flags.get(Value(static_cast<long long>(day))) : Value();
}

}  // namespace

std::shared_ptr<SignScreen> current() { return component::currentScreen<SignScreen>(); }

std::shared_ptr<SignScreen> SignScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<SignScreen>();
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_signin_content"});
    // A rewards file that cannot be parsed is logged and leaves rewards_ empty. build then adds no
    // cells, while the screen still opens and can be closed.
    try {
        s->rewards_ = engine::tables::parseJson(kRewardsFile);
    } catch (const std::exception& e) {
        engine::log::print(std::string("dailySign: ") + e.what());
    }
    std::weak_ptr<SignScreen> weak = s;
    userInfo::getdailyrewardInfo([weak](const Error& err, const Value& flags) {
        auto p = weak.lock();
        if (!p || err || p->agent->removed()) return;
        p->build(flags);
    });
    registerSelectors(s->layout.selectors, {});
    debugSelectors(s->layout.selectors);
    component::attachDirectly(s->layout.selectors, {{"bt_sign_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    return s;
}

void SignScreen::build(const Value& flags) {
    auto holder = layout.member("frame_signin_content");
    if (!holder || !rewards_.isTable()) return;
    std::weak_ptr<SignScreen> weak = self_;
    // Days count from 1, and a day whose entry is not a table is skipped without moving the
    // others.
    for (std::size_t d = 1; d <= rewards_.length(); ++d) {
        Value day = rewards_.get(Value(static_cast<long long>(d)));
        if (!day.isTable()) continue;
        Value flag = flagAt(flags, static_cast<int>(d));
        // A day without a numeric flag gets -1.
        int f = flag.isNumber() ? static_cast<int>(flag.asInt()) : -1;
        for (const auto& [kind, value] : day.asTable()->entries()) {
            // Each reward entry of a day gets its own cell, placed by the day: day 1 at 0, day 3
            // at 232.
            auto cell = component::newSignCell(agent, holder, value, (static_cast<double>(d) - 1) * kCellGap, 0, kind);
            cell->initOneSignInGift();
            cell->setSignDay(static_cast<int>(d));
            cell->setGetState(f);
            int dayNumber = static_cast<int>(d);
            cell->addGetGiftListener([weak, dayNumber](component::CreateSignSelection& c) {
                if (auto p = weak.lock()) p->claim(dayNumber, c);
            });
            cells.push_back({dayNumber, cell});
        }
    }
}

void SignScreen::claim(int day, component::CreateSignSelection& cell) {
    // The cell turns to its claimed look at the tap, with flag 0, without waiting for the reply.
    cell.showClaimed(true);
    cell.flag = 0;
    Value flags;
    userInfo::getdailyrewardInfo([&flags](const Error&, const Value& list) { flags = list; });
    // The old flag is kept before the 0 is written, because a failed claim has to put it back.
    Value before = flagAt(flags, day);
    if (flags.isTable()) flags.set(Value(static_cast<long long>(day)), Value(0));
    std::weak_ptr<component::CreateSignSelection> weakCell =
        std::static_pointer_cast<component::CreateSignSelection>(cell.shared_from_this());
    auto a = agent;
    userInfo::getdailyreward([weakCell, flags, before, day, a](const Error& err, const Value& reply) mutable {
        if (err) {
            // Not claimed: the day offers its claim again.
            if (flags.isTable()) flags.set(Value(static_cast<long long>(day)), before);
            if (auto c = weakCell.lock()) {
                // Falls back to 1 when the day had no numeric flag.
                c->flag = before.isNumber() ? static_cast<int>(before.asInt()) : 1;
                c->showClaimed(false);
            }
            return;
        }
        Value reward = reply.get("retval");
        // The agent is captured on its own, so the award can be shown even when the cell is gone,
        // provided the agent has not been removed.
        if (component::hasReward(reward) && !a->removed()) component::showAward(a, reward);
        // Asked after a successful claim, so listeners get the state that follows it.
        userInfo::isDailySign([](bool stillOpen) { eventCollection::evDailySign().fire(stillOpen); });
    });
}

}  // namespace velmora::dailySign
