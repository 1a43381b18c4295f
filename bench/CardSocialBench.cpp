// The card and social screens: opening the album until its first two pages
// (36 tiles) are built, the friends list with 20 rows through their entry
// tweens and the mailbox with 50 rows, each cold (the first opening after a
// reset: every document read and converted) and warm; and the ten-card
// reveal's frames over the real card draw screen on the offscreen renderer.
// Budget: one frame (16 ms) for the time per opening (the cold one and the
// warm ones together, as the time column gives it); goal: the reveal's p99
// frame within 4 ms.
#include "HeadlessBench.hpp"
#include "Ratios.hpp"
#include "ScreenBench.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "options.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/books.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/dealcenter.hpp"
#include "scripts/ui/friends.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Value;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, std::size_t per100) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * per100 / 100)];
}

using benchsupport::screenSetUp;
using benchsupport::screenTearDown;

// Times `open` and then the frames until `ready` holds (work only, the
// frame steps themselves are free), once cold and then warm, repeatedly.
void openings(benchmark::State& state, const std::function<void(const engine::Agent::Ptr&)>& open,
              const std::function<bool()>& ready) {
    engine::log::Sink oldSink;
    screenSetUp(oldSink);
    auto& eng = engine::Engine::get();
    std::vector<double> warm;
    double cold = -1;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        auto begin = Clock::now();
        open(agent);
        double spent = ms(Clock::now() - begin);
        for (int f = 0; f < 600 && !ready(); ++f) {
            auto t = Clock::now();
            eng.frame(1.0 / 60);
            spent += ms(Clock::now() - t);
        }
        if (!ready()) state.SkipWithError("the screen never got ready");
        (cold < 0 ? cold : warm.emplace_back()) = spent;
        agent->remove();
        eng.frames(2);
    }
    state.counters["cold ms"] = cold;
    state.counters["warm median ms"] = percentile(warm, 50);
    screenTearDown(oldSink);
}

void BM_AlbumFirstTwoPages(benchmark::State& state) {
    openings(
        state,
        [](const engine::Agent::Ptr& agent) {
            velmora::options::cards().set("havedCards", engine::json::parse("[4120002, 5120002]"));
            velmora::uiManager::newUI(agent, Value(), Value("books"))->show({});
        },
        [] {
            return velmora::component::FootballerCardPage::tiles().size() >= 2 && velmora::books::current() &&
                   velmora::books::current()->tiles.size() >= 36;
        });
}
BENCHMARK(BM_AlbumFirstTwoPages)->Iterations(6)->Unit(benchmark::kMillisecond);

Value friendList(int n) {
    Value list = Value::table();
    for (int i = 0; i < n; ++i)
        list.push(engine::json::parse(R"({"retval": {"userid": )" + std::to_string(2000 + i) +
                                      R"(, "teamname": "好友队", "lv": 12, "resId": 3, "isRecive": 1, "isGive": 0}})"));
    return list;
}

void BM_FriendsTwentyRows(benchmark::State& state) {
    bool done = false;
    openings(
        state,
        [&](const engine::Agent::Ptr& agent) {
            done = false;
            auto s = std::dynamic_pointer_cast<velmora::uiFriends::FriendsScreen>(
                velmora::uiManager::newUI(agent, Value(), Value("friends")));
            s->buildList(velmora::uiFriends::kFriend, friendList(20), [&] { done = true; });
        },
        [&] { return done; });
}
BENCHMARK(BM_FriendsTwentyRows)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_MailFiftyRows(benchmark::State& state) {
    openings(
        state,
        [](const engine::Agent::Ptr& agent) {
            auto s = std::dynamic_pointer_cast<velmora::uiMail::MailScreen>(
                velmora::uiManager::newUI(agent, Value(), Value("mail")));
            Value list = Value::table();
            for (int i = 1; i <= 50; ++i)
                list.push(engine::json::parse(R"({"id": )" + std::to_string(100 + i) +
                                              R"(, "title": "邮件", "read": 0, "done": false, "name": "系统"})"));
            s->list = list;
            s->build();
        },
        [] { return velmora::uiMail::current() && velmora::uiMail::current()->rows.size() == 50; });
}
BENCHMARK(BM_MailFiftyRows)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_TenCardRevealOverTheDrawScreen(benchmark::State& state) {
    engine::log::Sink oldSink;
    auto renderer = benchsupport::openHeadlessBench(state, oldSink);
    if (!renderer) return;
    velmora::sysfonts::load();
    velmora::global::load();
    velmora::netHelper::setTransport([](const std::string&, const Value&, velmora::netHelper::ReplyFn reply) {
        reply(engine::json::parse(R"({"retval": {}})"));
    });
    auto& eng = engine::Engine::get();
    Clock::time_point drawn;
    std::vector<double> samples;
    for (auto _ : state) {
        auto agent = eng.root()->newAgent();
        auto s = std::dynamic_pointer_cast<velmora::uiDealcenter::DealCenterScreen>(
            velmora::uiManager::newUI(agent, Value(), Value("dealcenter")));
        s->show({});
        Value records = Value::table();
        const long long ids[] = {4120002, 5120002, 6120002, 1110001, 2110001,
                                 3110001, 4110001, 1120001, 2120001, 3120001};
        for (int k = 0; k < 10; ++k) {
            Value r = engine::json::parse(R"({"id": )" + std::to_string(ids[k]) + R"(, "uuid": )" +
                                          std::to_string(5000 + k) + "}");
            auto card = velmora::cards::insertMyCard(r);
            records.push(r);
            // As the draw screen does: the pictures loaded before the reveal starts.
            velmora::cards::addCardsRes(velmora::cards::lookOf(*card));
        }
        eng.frames(30);
        s->presenter->tendealLightResult();
        s->presenter->tendealcardResult(records);
        // After the stages exist, whose first use installs the stage list's own hook.
        eng.setDrawHook([&drawn] {
            velmora::display_ex::drawStages();
            drawn = Clock::now();
        });
        for (double t = 0; t < 4; t += 1.0 / 60) {
            auto begin = Clock::now();
            eng.frame(1.0 / 60);
            samples.push_back(ms(drawn - begin));
            renderer->backend().finish();
            renderer->present();
        }
        agent->remove();
        eng.frames(1);
    }
    state.counters["median ms"] = percentile(samples, 50);
    state.counters["p99 ms"] = percentile(samples, 99);
    velmora::netHelper::setTransport(nullptr);
    renderer.reset();
    engine::log::setSink(oldSink);
    engine::resetAll();
}
BENCHMARK(BM_TenCardRevealOverTheDrawScreen)->Iterations(1)->Unit(benchmark::kSecond);

// Each opening within one frame (16 ms).
const bool kBudgets[] = {bench::addBudget("BM_AlbumFirstTwoPages"), bench::addBudget("BM_FriendsTwentyRows"),
                         bench::addBudget("BM_MailFiftyRows")};

}  // namespace
