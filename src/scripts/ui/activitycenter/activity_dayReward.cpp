/*
 * Builds the grid of daily gifts and handles the claim for the current day. run() copies the
 * reward file's entries and asks for the account's sign-in state; the reply goes to build(), which
 * reads it into one common form and creates a cell per day. claim() marks the day through mark()
 * before the server has answered and takes the mark back on an error. The same mark is held in
 * `state`, `days` and `stored`, and mark() keeps the three in step.
 */
#include "scripts/ui/activitycenter/activity_dayReward.hpp"

#include <string>

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::activity_dayReward {

using engine::Value;

namespace {

std::optional<long long> wholeOf(const Value& v) { return engine::record::wholeOrDigits(v); }

// Day keys may be numbers or strings. A day held only as "3" is updated under "3"; otherwise the
// number key is used, so one day never ends up with two entries.
void setFlag(Value& flags, long long day, long long flag) {
    if (!flags.isTable()) return;
    if (flags.get(Value(day)).isNil() && !flags.get(Value(std::to_string(day))).isNil())
        flags.set(Value(std::to_string(day)), Value(flag));
    else
        flags.set(Value(day), Value(flag));
}

}  // namespace

SignState readState(const Value& reply) {
    SignState s;
    if (!reply.isTable()) return s;
    Value record = reply.get("record");
    // Either field is enough to pick this form. With a record but no curDay, today stays 0 and
    // nothing can be claimed.
    if (auto cur = wholeOf(reply.get("curDay")); cur || record.isTable()) {
        s.today = cur.value_or(0);
        if (record.isTable())
            for (const auto& [k, v] : record.asTable()->entries())
                if (auto day = wholeOf(k)) s.claimed[*day] = wholeOf(v) == 1;
        return s;
    }
    s.listForm = true;
    // Flags 0, 0, 1, 1 make days 1 and 2 claimed and today 3; the test for 0 keeps a later 1 from
    // moving it.
    for (std::size_t d = 1; d <= reply.length(); ++d) {
        auto flag = wholeOf(reply.get(Value(static_cast<long long>(d))));
        auto day = static_cast<long long>(d);
        s.claimed[day] = flag == 0;
        if (flag == 1 && s.today == 0) s.today = day;
    }
    return s;
}

// Fills rows of five from the left: cell 5 sits at (484, 0) and cell 7 at (121, 121).
std::pair<double, double> cellPosition(int k) {
    return {static_cast<double>((k - 1) % kPerRow) * kCellGap, static_cast<double>((k - 1) / kPerRow) * kCellGap};
}

std::shared_ptr<Page> Page::run(const activity::PageContext& ctx) {
    auto page = std::make_shared<Page>();
    page->ctx = ctx;
    Value file;
    try {
        file = engine::tables::parseJson(kRewardsFile);
    } catch (const std::exception& e) {
        engine::log::print(std::string("activity_dayReward: ") + e.what());
    }
    // The tab's own copies: the file's tables stay as read.
    for (std::size_t d = 1; file.isTable() && d <= file.length(); ++d) {
        Value mine = Value::table();
        Value entry = file.get(Value(static_cast<long long>(d)));
        if (entry.isTable())
            for (const auto& [k, v] : entry.asTable()->entries()) mine.set(k, v);
        // An entry that is not a table still adds an empty one, so index d - 1 keeps meaning day
        // d.
        page->days.push_back(mine);
    }
    std::weak_ptr<Page> weak = page;
    userInfo::getdailyrewardInfo([weak](const Error& err, const Value& reply) {
        auto p = weak.lock();
        if (!p || err || p->ctx.agent->removed()) return;
        p->build(reply);
    });
    return page;
}

void Page::build(const Value& reply) {
    stored = reply;
    state = readState(reply);
    // Indexing the map adds false for a day the reply did not mention, so each day gets a definite
    // flag.
    for (std::size_t i = 0; i < days.size(); ++i)
        days[i].set("isGet", Value(state.claimed[static_cast<long long>(i + 1)] ? 1LL : 0LL));
    component::setSysText(ctx.member("font_signin_count"), sysfonts::sysfont20(),
                          state.today > 0 ? std::to_string(state.today) : std::string());
    auto holder = ctx.member("frame_signin_content");
    if (!holder) {
        engine::log::print("activity_dayReward: no frame_signin_content, no cells");
        return;
    }
    scroll = funcs::createScrollView(ctx.agent, holder, 580, 320);
    scroll->setContentSize(580, static_cast<double>(days.size()) * kCellGap / kPerRow);
    scroll->setScroll();
    scroll->setScissor(-45, -45, 580, 320);
    std::weak_ptr<Page> weak = weak_from_this();
    for (std::size_t i = 0; i < days.size(); ++i) {
        int k = static_cast<int>(i + 1);
        // The cell shows the day's first reward kind.
        Value kind, value;
        // `isGet` was added by this page and is no reward, so it must not be taken for the gift.
        for (const auto& [key, v] : days[i].asTable()->entries())
            if (!(key.isString() && key.asString() == "isGet")) {
                kind = key, value = v;
                break;
            }
        auto [x, y] = cellPosition(k);
        auto cell = component::createOneGift(ctx.agent, scroll->container, value, x, y, kind);
        cell->initOneSignInGift();
        cell->setSignDays(k);
        cell->setIsGetGift(k, state.today, static_cast<int>(days[i].get("isGet").asInt()));
        // The listener carries no day number; whichever cell reports the tap, claim() works on
        // state.today.
        cell->addGetGiftListener([weak] {
            if (auto p = weak.lock()) p->claim();
        });
        cells.push_back(cell);
    }
}

void Page::mark(bool claimed) {
    long long day = state.today;
    state.claimed[day] = claimed;
    if (day >= 1 && static_cast<std::size_t>(day) <= days.size())
        days[static_cast<std::size_t>(day - 1)].set("isGet", Value(claimed ? 1LL : 0LL));
    if (state.listForm) {
        // The list form is the other way round: 0 stands for claimed and 1 for open.
        setFlag(stored, day, claimed ? 0 : 1);
    } else if (stored.isTable()) {
        Value record = stored.get("record");
        if (!record.isTable()) {
            record = Value::table();
            stored.set("record", record);
        }
        setFlag(record, day, claimed ? 1 : 0);
    }
}

void Page::claim() {
    // Stops a second request while one is out, and any claim when the state named no day.
    if (inFlight || state.today < 1) return;
    inFlight = true;
    mark(true);
    std::weak_ptr<Page> weak = weak_from_this();
    userInfo::getdailyreward([weak](const Error& err, const Value& reply) {
        auto p = weak.lock();
        if (!p) return;
        p->inFlight = false;
        if (err) {
            // Not claimed: the day offers its claim again.
            p->mark(false);
            auto k = static_cast<std::size_t>(p->state.today);
            // The current day may lie beyond the days in the file and then has no cell to restore.
            if (k >= 1 && k <= p->cells.size()) p->cells[k - 1]->restoreClaim();
            return;
        }
        Value reward = reply.get("retval").get("reward");
        if (component::hasReward(reward) && !p->ctx.agent->removed()) component::showAward(p->ctx.agent, reward);
    });
}

}  // namespace velmora::activity_dayReward
