// The social data modules per reply: a 200-mail "mail.getmails" reply
// rebuilt into the mailbox list, and a 25-friend list gathered (the list
// reply and the 25 players' records), answered at once by a transport.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/logic/netHelper.hpp"

namespace {

namespace netHelper = velmora::netHelper;
using engine::Value;

// Neither benchmark puts the log sink back, so the log stays silent afterwards. The resource
// folder is found from this source file's path, two levels up and then res.
void quiet() {
    engine::Engine::get();
    engine::log::setSink([](std::string_view) {});
    engine::files::setResRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "res");
}

void BM_MailListRebuild(benchmark::State& state) {
    quiet();
    std::string text = R"({"retval": {)";
    // Keys run from 1001 to 1200. The flags vary with i: mail 3 has read 1, status new and type 1,
    // while mail 4 has read 0, status done and type 0. to_string turns the comparison into 1 or 0,
    // not true or false.
    for (int i = 1; i <= 200; ++i)
        text += (i > 1 ? ", \"" : "\"") + std::to_string(1000 + i) + R"(": {"title": "第)" + std::to_string(i) +
                R"(封信", "read": )" + std::to_string(i % 3 == 0) + R"(, "status": ")" + (i % 4 ? "new" : "done") +
                R"(", "type": )" + std::to_string(i % 2) + "}";
    // Parsed once, outside the loop, so only the rebuilding of the list is timed.
    Value retval = engine::json::parse(text + "}}").get("retval");
    for (auto _ : state) benchmark::DoNotOptimize(velmora::mail::buildList(retval));
    state.counters["mails"] = 200;
}
BENCHMARK(BM_MailListRebuild)->Unit(benchmark::kMicrosecond);

// Each iteration's list differs from the held one, so every call gathers.
void BM_FriendListGathering(benchmark::State& state) {
    quiet();
    Value lists[2];
    // Two lists with no id in common: 2000 to 2024 and 2100 to 2124.
    for (int k = 0; k < 2; ++k) {
        lists[k] = Value::table();
        Value triples = Value::table();
        for (int i = 0; i < 25; ++i) triples.push(Value::list({2000 + i + k * 100, 1 + i % 2, i % 3 == 0}));
        lists[k].set("retval", triples);
    }
    int turn = 0;
    netHelper::filterCmd({"friend.getlist", "user.gettarinfo"});
    // The lambda refers to turn and lists in this function, so it answers with whichever list is
    // current, and it must be removed before the function returns.
    netHelper::setTransport([&](const std::string& cmd, const Value& args, netHelper::ReplyFn reply) {
        if (cmd == "friend.getlist") return reply(lists[turn]);
        // Each player gets a freshly parsed record carrying the id that was asked for. That
        // parsing falls inside the measured time.
        Value player = engine::json::parse(R"({"retval": {"teamname": "好友队", "lv": 12, "resId": 3}})");
        player.get("retval").set("userid", args.get("userid"));
        reply(player);
    });
    for (auto _ : state) {
        // Switched before the call, so the first iteration uses the second list.
        turn = 1 - turn;
        bool done = false;
        velmora::friends::getList([&](const velmora::Error&, const Value&) { done = true; });
        // The transport replies within the call, so the callback should have run by now; if it has
        // not, the run is reported as an error instead of timing unfinished work.
        if (!done) state.SkipWithError("the gathering did not settle");
    }
    // Drops the lambda while the locals it refers to still exist.
    netHelper::setTransport(nullptr);
    state.counters["replies"] = 26;
    // One list reply plus 25 player records. The two flags scale the 26 by the iterations and
    // invert the rate, giving time per reply: an iteration of 260 microseconds comes out as 10
    // microseconds each.
    state.counters["per_reply_us"] =
        benchmark::Counter(26, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FriendListGathering)->Unit(benchmark::kMicrosecond);

}  // namespace
