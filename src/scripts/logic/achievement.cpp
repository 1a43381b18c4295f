/*
 * Fills a fixed list of sample rows when its module state is created and hands that list to
 * callers. Separately, it sends one request and passes the whole reply to the callback. The two
 * halves share nothing: a reply leaves the held list as it was.
 */
#include "scripts/logic/achievement.hpp"

#include "engine/Engine.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::achievement {

using engine::Value;

namespace {
Value buildList() {
    struct Row {
        int type, gold, state;
    };
    static constexpr Row kRows[] = {{1, 1000, 1}, {2, 2000, 2}, {2, 2000, 2}, {3, 3000, 0}, {3, 3000, 0}, {3, 3000, 0},
                                    {4, 4000, 2}, {4, 4000, 2}, {5, 5000, 2}, {5, 5000, 2}, {5, 5000, 2}};
    Value list = Value::table();
    // Each row becomes its own table, so rows with equal numbers, such as the three of type 3,
    // stay separate entries.
    for (const Row& r : kRows) {
        Value e = Value::table();
        e.set("name", "进球如麻");
        e.set("desc", "1场进5个球");
        e.set("describe", "1场进5个球");  // the name the achievement screen reads
        e.set("type", r.type);
        e.set("reward", Value::list({Value::list({"gold", r.gold})}));
        e.set("state", r.state);
        list.push(e);
    }
    return list;
}
struct State {
    Value list = buildList();
};
}  // namespace

Value getAchieveList() { return engine::moduleState<State>().list; }

void getAchievement(std::function<void(const Error&, const Value&)> cb) {
    netHelper::request("achievement.getachievement", Value(), netHelper::wholeReply, std::move(cb));
}

}  // namespace velmora::achievement
