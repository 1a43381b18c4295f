/*
 * Checks the account record of the signed-in user: fetching it, the getters that read it, the
 * local changes made to it, and the requests, change events and analytics events these cause. A
 * test signs in, loads a record written as JSON, calls the account functions and compares the
 * getters with what the server saw and what was caught in sent. The account is one global state,
 * dropped by clear(), which loadAccount calls before its fetch. Replies arrive while frames run,
 * so a check on a reply waits for it, while a check right after a call shows an immediate answer.
 */
#include "scripts/logic/userInfo.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/Bridge.hpp"
#include "engine/DataTables.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "launcher/base.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace fs = std::filesystem;
namespace userInfo = velmora::userInfo;
namespace createConfirm = velmora::createConfirm;

Value json(const char* text) { return engine::json::parse(text); }

// One analytics event, with key and value already taken out of its data table.
struct Sent {
    std::string id, label;
    Value key, value;
};

class UserInfoTest : public testsupport::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
        // A level-up asks the server for fresh fields; an empty table by default merges nothing,
        // so the local sums stay visible.
        server().answer("user.getNewLevelInfo", json(R"({"retval": {}})"));
        // Has to come before anything reads the level and price tables, since their first reading
        // is cached.
        useOwnGameData();
        velmora::analysismanager::evCustomEvent().add(
            [this](const std::string& id, const std::string& label, const Value& data) {
                sent.push_back({id, label, data.get("key"), data.get("value")});
            });
    }

    // Our own small tables in place of the packaged ones: levels 1 to 5 need
    // 100 to 500, level 6 has a broken need of 0, level 7 on have none.
    void useOwnGameData() {
        // Removing a link leaves what it points to alone; a real directory then takes its place,
        // so that single files can be swapped.
        fs::path settings = engine::files::resRoot() / "settings";
        fs::remove(settings);
        fs::create_directory(settings);
        for (const auto& e : fs::directory_iterator(testsupport::sourceDir() / "res" / "settings"))
            fs::create_symlink(e.path(), settings / e.path().filename());
        writeGameData("Exp_LV.json", R"({"lvExp": [100, 200, 300, 400, 500, 0], "leader": [30, 32, 34]})");
        writeGameData("trade.json", R"({
            "energyConfig": {"price": [10, 20, 30], "vipprice": [50, 60], "value": 60},
            "goldConfig": {"price": [5, 15], "vipprice": [25], "value": [1000, 2000, 3000]}})");
    }
    static void writeGameData(const std::string& name, const std::string& text) {
        fs::path file = engine::files::resRoot() / "settings" / name;
        // Must go first: writing through the link would overwrite the source tree's own file.
        fs::remove(file);
        // The stream is a temporary, so the file is flushed and closed by the end of the line.
        std::ofstream(file) << text;
    }

    void login() {
        // An empty optional means no answer yet, which an Error without a fault could not tell
        // apart from success.
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }

    // A fresh account record from the server.
    void loadAccount(const std::string& record) {
        // Without this a loaded record would answer at once and the new reply would not be asked
        // for.
        userInfo::clear();
        server().answer("user.getinfo", json(("{\"retval\": " + record + "}").c_str()));
        bool done = false;
        userInfo::updateUserInfo([&](const velmora::Error&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        ASSERT_TRUE(userInfo::record().isTable());
    }

    // Lets the requests in flight reach the server, then counts them.
    int requests(const std::string& cmd, int atLeast = 0) {
        // The result of the wait is dropped, as the caller's comparison reports a shortfall; the
        // ten frames after it let a surplus request show up as well.
        runUntil([&] { return server().count(cmd) >= atLeast; }, 120);
        frames(10);
        return server().count(cmd);
    }

    static std::vector<std::shared_ptr<createConfirm::ConfirmDialog>> dialogs() { return createConfirm::showing(); }

    std::vector<Sent> sent;
};

TEST_F(UserInfoTest, TheAccountIsFetchedOnceAndAgainOnlyAfterClear) {
    engine::platform::setOsName("android");
    // The level reaches analytics through this bridge call, so the system name is set and a
    // handler stands ready before the fetch.
    engine::bridge::registerHandler("talkingdata", "setAccountLevel", [](auto) { return Value(); });
    login();
    loadAccount(R"({"userid": 1001, "lv": 7, "gold": 100.9, "crystal": 30})");
    EXPECT_EQ(server().count("user.getinfo"), 1);
    EXPECT_EQ(userInfo::getLV(), 7);
    EXPECT_EQ(userInfo::getGold(), 100) << "read floored";
    ASSERT_EQ(engine::bridge::calls().size(), 1u);
    EXPECT_EQ(engine::bridge::calls()[0].args, engine::Values{Value(7)}) << "the level goes to analytics";

    bool answered = false;
    userInfo::updateUserInfo([&](const velmora::Error&) { answered = true; });
    // No frame runs between the call and this check, so the callback came from within the call.
    EXPECT_TRUE(answered) << "a loaded record answers at once";
    EXPECT_EQ(requests("user.getinfo"), 1);

    userInfo::clear();
    EXPECT_TRUE(userInfo::record().isNil());
    EXPECT_EQ(userInfo::getLV(), 0);
    answered = false;
    userInfo::updateUserInfo([&](const velmora::Error&) { answered = true; });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_EQ(server().count("user.getinfo"), 2);
}

// A fetch that failed keeps no record, so the next case asks again without a clear().
TEST_F(UserInfoTest, AFailedAccountFetchStillCallsBackAndKeepsNothing) {
    login();
    struct Case {
        const char* reply;
        velmora::Error err;  // what the start-up hears, which counts the query finished all the same
    } cases[] = {
        {R"({"err": 999})", velmora::Error(999)},
        {R"({"err": 100005})", velmora::Error(velmora::netHelper::kShown)},
        {R"({"retval": 5})", velmora::Error("retval: expected a table, got 5")},
    };
    for (const auto& c : cases) {
        server().answer("user.getinfo", json(c.reply));
        std::vector<velmora::Error> calls;
        userInfo::updateUserInfo([&](const velmora::Error& e) { calls.push_back(e); });
        ASSERT_TRUE(runUntil([&] { return !calls.empty(); })) << c.reply;
        frames(10);
        // Comparing the whole list also catches a second callback, for which the ten frames leave
        // time.
        EXPECT_EQ(calls, std::vector<velmora::Error>{c.err}) << c.reply;
        EXPECT_TRUE(userInfo::record().isNil()) << c.reply;
    }
}

TEST_F(UserInfoTest, TheLevelAndPriceTablesComeFromTheCachedReader) {
    // Another module read both tables first; the account reads the same ones, not the files as they are now.
    EXPECT_EQ(engine::tables::parseJson(userInfo::kExpFile).get("lvExp").length(), 6u);
    EXPECT_TRUE(engine::tables::parseJson(userInfo::kTradeFile).isTable());
    // From here on the files would give level 2 a need of 7 and a single energy purchase; the
    // values below can come from the cached reading alone.
    writeGameData("Exp_LV.json", R"({"lvExp": [7, 7], "leader": [1]})");
    writeGameData("trade.json", R"({"energyConfig": {"price": [1]}, "goldConfig": {"price": [1]}})");
    login();
    loadAccount(R"({"lv": 2, "vip": 0})");
    EXPECT_EQ(userInfo::getMaxexp(), 200);
    EXPECT_EQ(userInfo::getLeaderShip(), 32);
    EXPECT_EQ(userInfo::getTotalEnergyBuyTime(), 3);
    EXPECT_EQ(userInfo::getBugGoldCost(2), Value(15));
}

// Seven calls, one unknown code: none may swallow it, report it twice or open an alert.
TEST_F(UserInfoTest, ErrorsOutsideTheTableReachTheSendersCallbacks) {
    login();
    using Sender = std::function<void(userInfo::Callback)>;
    struct Case {
        const char* cmd;
        Sender send;
    } cases[] = {
        {"user.getCurrentTime", [](auto cb) { userInfo::getServerTime(cb); }},
        {"user.dailyenergy", [](auto cb) { userInfo::dailyenergy(cb); }},
        {"user.levelreward", [](auto cb) { userInfo::levelReward(10, cb); }},
        {"user.gettarforminfo", [](auto cb) { userInfo::gettarforminfo(cb, Value(77)); }},
        {"user.buygold", [](auto cb) { userInfo::exchangeGold(cb); }},
        {"user.guideinfo", [](auto cb) { userInfo::getGuideInfo(cb); }},
        {"user.getDailyRewardInfo", [](auto cb) { userInfo::getdailyrewardInfo(cb); }},
    };
    for (const auto& c : cases) {
        server().answer(c.cmd, json(R"({"err": 4321})"));
        std::vector<velmora::Error> got;
        c.send([&](const velmora::Error& e, const Value&) { got.push_back(e); });
        ASSERT_TRUE(runUntil([&] { return !got.empty(); })) << c.cmd;
        frames(10);
        ASSERT_EQ(got.size(), 1u) << c.cmd;
        EXPECT_EQ(got[0], velmora::Error(4321)) << c.cmd;
    }
    EXPECT_TRUE(velmora::alert::showing().empty());
    EXPECT_TRUE(userInfo::getGuideIndex().isNil()) << "a failed fetch keeps no tutorial map";
    EXPECT_EQ(server().last("user.levelreward")->body.get("lv"), Value(10));
    EXPECT_EQ(server().last("user.gettarforminfo")->body.get("userid"), Value(77));
}

// The gain is added to nexp and the needs are taken off level by level: 499 at level 2 pays the
// 200 and leaves 299, one short of the 300 for level 4. A level gained brings 15 energy, 20
// crystals and 20000 gold, one level event and one request.
TEST_F(UserInfoTest, LevelUpsFromOneGain) {
    login();
    struct Case {
        int nexp;
        double gain;
        long long level, nexpAfter;
        int levelUps;
        long long lv = 2;
    } cases[] = {
        {0, 200, 3, 0, 1},    // exactly the need of level 2
        {50, 150, 3, 0, 1},   // what was there counts toward the need
        {0, 500, 4, 0, 2},    // the needs of levels 2 and 3 together
        {0, 499, 3, 299, 1},  // one less: the need of level 3 minus 1
        {0, 150, 2, 150, 0},  // short of the need
        {0, 0, 2, 0, 0},      // no gain
        {0, 1e12, 2, 0, 0},   // worth a billion levels: a bad record, ignored
        // Levels count up while the record holds them exactly; a level past that is a bad record.
        {0, 1024, 9007199254740991, 0, 1, 9007199254740990},
        {0, 1024, 9007199254740991, 0, 0, 9007199254740991},
        {0, 1e4, 9223372036854775807, 0, 0, 9223372036854775807},
    };
    for (const auto& c : cases) {
        std::string label =
            "lv " + std::to_string(c.lv) + " nexp " + std::to_string(c.nexp) + " gain " + std::to_string(c.gain);
        // Requests of earlier cases stay counted, so this case is measured against them.
        int before = server().count("user.getNewLevelInfo");
        loadAccount(R"({"userid": 1001, "lv": )" + std::to_string(c.lv) + R"(, "nexp": )" + std::to_string(c.nexp) +
                    R"(, "gold": 1000, "crystal": 5, "energy": {"count": 40, "max": 60}})");
        sent.clear();
        int lvEvents = 0;
        std::vector<long long> energies;
        auto l1 = userInfo::evChangeLV().add([&] { ++lvEvents; });
        auto l2 = userInfo::evChangeEnergy().add([&](long long n) { energies.push_back(n); });

        EXPECT_EQ(userInfo::getLevelUp(c.gain), c.level) << label;
        EXPECT_EQ(userInfo::getLV(), c.level) << label;
        EXPECT_EQ(userInfo::getExp(), c.nexpAfter) << label;
        EXPECT_EQ(userInfo::getEnergyCount(), 40 + 15 * c.levelUps) << label;
        EXPECT_EQ(userInfo::getCrystal(), 5 + 20 * c.levelUps) << label;
        EXPECT_EQ(userInfo::getGold(), 1000 + 20000 * c.levelUps) << label;
        EXPECT_EQ(lvEvents, c.levelUps) << label;
        // energies can be empty when no level was gained, and back() on an empty vector is
        // undefined.
        if (c.levelUps > 0) {
            EXPECT_EQ(energies.back(), 40 + 15 * c.levelUps) << label;
        }
        EXPECT_EQ(requests("user.getNewLevelInfo", before + c.levelUps) - before, c.levelUps) << label;

        // Other events of a level-up are passed over and the level events alone compared. From
        // level 2 to 4 they read level 3 with 25 crystals, then 4 with 45, so the crystals are
        // added before the report.
        std::vector<std::string> levelEvents;
        for (const auto& s : sent)
            if (s.id == "event_12") levelEvents.push_back(s.label + " " + s.value.asString());
        std::vector<std::string> want;
        for (int i = 1; i <= c.levelUps; ++i)
            want.push_back("当前等级:" + std::to_string(c.lv + i) + " 总钻石:" + std::to_string(5 + 20 * i));
        EXPECT_EQ(levelEvents, want) << label;
        // The listeners hold references to this pass's locals and must go before those do.
        userInfo::evChangeLV().remove(l1);
        userInfo::evChangeEnergy().remove(l2);
    }
}

// The record has no nexp, so it starts at 0: need - 1 keeps the level, one more reaches the next
// and leaves 0 again. Level 6 has an entry of 0, levels 7 and 40 have none; all three fall back to
// 1024.
TEST_F(UserInfoTest, TheNeedOfALevelComesFromTheTableOr1024) {
    login();
    struct Case {
        int lv;
        long long need;
    } cases[] = {{1, 100}, {5, 500}, {6, 1024} /* a need of 0 counts as none */, {7, 1024}, {40, 1024}};
    for (const auto& c : cases) {
        loadAccount(R"({"lv": )" + std::to_string(c.lv) + "}");
        EXPECT_EQ(userInfo::getMaxexp(), c.need) << c.lv;
        EXPECT_EQ(userInfo::getLevelUp(static_cast<double>(c.need - 1)), c.lv) << c.lv;
        EXPECT_EQ(userInfo::getLevelUp(1), c.lv + 1) << c.lv;
        EXPECT_EQ(userInfo::getExp(), 0) << c.lv;
    }
    loadAccount(R"({"lv": 2})");
    EXPECT_EQ(userInfo::getLeaderShip(), 32);
    // Levels count from 1, so level 3 reads the third entry; past the list there is no value
    // rather than 0.
    EXPECT_EQ(userInfo::getLeaderShipWithLv(3), std::optional<double>(34));
    EXPECT_FALSE(userInfo::getLeaderShipWithLv(9).has_value());
}

// The first file is cut off in the middle and cannot be parsed; the second parses but is a list
// with none of the expected fields. Neither may stop the account from loading.
TEST_F(UserInfoTest, BrokenGameDataIsReportedAndReadsAsEmpty) {
    writeGameData("Exp_LV.json", R"({"lvExp": [100, )");
    writeGameData("trade.json", "[1, 2]");
    login();
    loadAccount(R"({"lv": 1, "crystal": 500, "energy": {"count": 0}})");
    EXPECT_EQ(userInfo::getMaxexp(), 1024);
    EXPECT_TRUE(logContains("res://settings/Exp_LV.json is damaged: "));
    EXPECT_EQ(userInfo::getTotalEnergyBuyTime(), 0);
    EXPECT_TRUE(userInfo::getBugEnergyCost(1).isNil());
    // With a total of 0 purchases the limit is met at once, although there are 500 crystals to pay
    // with.
    userInfo::buyEnergy();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->text(), "您的体力购买次数已用完，无法继续购买！");
}

TEST_F(UserInfoTest, TheLevelMergeCopiesTheServersFieldsOverTheRecord) {
    login();
    loadAccount(R"({"lv": 3, "gold": 50, "vip": 0, "energy": {"count": 10, "max": 60}})");
    server().answer("user.getNewLevelInfo", json(R"({"retval": {"vip": 2, "energy": {"count": 99, "max": 70}}})"));
    int mexp = 0;
    userInfo::evChangeMExp().add([&] { ++mexp; });
    // setLV adds to the level and does not replace it: 3 + 1 = 4. The request for the new level's
    // fields goes out with it, and the reply is merged later.
    userInfo::setLV(1);
    EXPECT_EQ(userInfo::getLV(), 4);
    EXPECT_EQ(mexp, 1);
    ASSERT_TRUE(runUntil([&] { return userInfo::getVip() == Value(2); }));
    EXPECT_EQ(userInfo::getEnergyCount(), 99);
    EXPECT_EQ(userInfo::getEnergyMax(), Value(70));
    EXPECT_EQ(userInfo::getLV(), 4) << "fields the reply does not carry stay";
    EXPECT_EQ(userInfo::getGold(), 50);

    // An error leaves the record as it is.
    server().answer("user.getNewLevelInfo", json(R"({"err": 999, "retval": {"vip": 5}})"));
    userInfo::setLV(1);
    requests("user.getNewLevelInfo", 2);
    EXPECT_EQ(userInfo::getVip(), Value(2));

    // A merge answered after the session was cleared does not reach the next account.
    server().answer("user.getNewLevelInfo", json(R"({"retval": {"gold": 777}})"));
    // The reply is held back half a second, so the account is cleared and loaded anew while the
    // merge is still on its way; advancing a full second lets it arrive.
    server().delay("user.getNewLevelInfo", 0.5);
    userInfo::setLV(1);
    loadAccount(R"({"lv": 1, "gold": 5})");
    requests("user.getNewLevelInfo", 3);
    advance(1.0);
    EXPECT_EQ(userInfo::getGold(), 5);
}

// Purchases are numbered from 1: vip 0 has the three of price, vip 1 adds the two of vipprice,
// which makes 5. A number past both lists has no price, hence the nil for the sixth.
TEST_F(UserInfoTest, PurchasePricingFollowsTheListsAndTheVipLevel) {
    login();
    loadAccount(R"({"vip": 0, "buyEnergyTimes": 2, "buyGoldTimes": 1})");
    EXPECT_EQ(userInfo::getTotalEnergyBuyTime(), 3);
    EXPECT_EQ(userInfo::getTotalGoldBuyTime(), 2);
    EXPECT_TRUE(userInfo::isCanExchangeEnergy());
    // Adds one purchase to the two in the record, which uses up the three of vip 0.
    userInfo::setBugEnergyTime(1);
    EXPECT_EQ(userInfo::getNowBugEnergyTime(), 3);
    EXPECT_FALSE(userInfo::isCanExchangeEnergy());

    loadAccount(R"({"vip": 1, "buyEnergyTimes": 3})");
    EXPECT_EQ(userInfo::getTotalEnergyBuyTime(), 5);
    EXPECT_EQ(userInfo::getTotalGoldBuyTime(), 3);
    EXPECT_TRUE(userInfo::isCanExchangeEnergy());
    std::vector<Value> prices;
    for (int n = 1; n <= 6; ++n) prices.push_back(userInfo::getBugEnergyCost(n));
    EXPECT_EQ(prices, (std::vector<Value>{10, 20, 30, 50, 60, Value()}));
    EXPECT_EQ(userInfo::getBugGoldCost(3), Value(25));
    // The energy table has a single amount for its purchases; gold has a list with one amount per
    // purchase.
    EXPECT_EQ(userInfo::getBugEnergy(4), Value(60));
    EXPECT_EQ(userInfo::getBugGold(2), Value(2000));
}

// The refusals are tried at their edges: 380 energy still buys and 381 does not, 10 crystals just
// pay a price of 10 and 49 fall short of 50. A vip level turns the fourth purchase from refused to
// offered at 50.
TEST_F(UserInfoTest, TheEnergyPurchaseDialogue) {
    login();
    struct Case {
        int energy, crystal, times, vip;
        std::vector<std::string> shown;  // the lines of the one dialog that opens
        // Kind 5 asks and can be answered with yes or no; kind 6 just tells and is closed.
        int kind;
    } cases[] = {
        {380, 100, 0, 0, {"花费：10", "购买60点体力", "是否继续购买？", "（今日已购买0/3）"}, 5},
        {381, 100, 0, 0, {"体力太多啦，赶紧去打比赛运动运动吧！"}, 6},
        {0, 100, 3, 0, {"您的体力购买次数已用完，无法继续购买！"}, 6},
        {0, 100, 3, 1, {"花费：50", "购买60点体力", "是否继续购买？", "（今日已购买3/5）"}, 5},
        {0, 49, 3, 1, {"您的钻石不足，无法继续购买！"}, 6},
        {0, 10, 0, 0, {"花费：10", "购买60点体力", "是否继续购买？", "（今日已购买0/3）"}, 5},
    };
    for (const auto& c : cases) {
        std::string label = "energy " + std::to_string(c.energy) + " times " + std::to_string(c.times);
        loadAccount("{\"crystal\": " + std::to_string(c.crystal) + ", \"vip\": " + std::to_string(c.vip) +
                    ", \"buyEnergyTimes\": " + std::to_string(c.times) +
                    ", \"energy\": {\"count\": " + std::to_string(c.energy) + "}}");
        userInfo::buyEnergy();
        auto open = dialogs();
        ASSERT_EQ(open.size(), 1u) << label;
        EXPECT_EQ(open[0]->kind(), c.kind) << label;
        EXPECT_EQ(open[0]->lines(), c.shown) << label;
        EXPECT_TRUE(open[0]->press(c.kind == 5 ? "bt_buyphysicalconfirm_no" : "bt_confirm_0bt_close")) << label;
        // The dialog must be gone before the next case, which expects to find exactly one.
        advance(0.5);  // the pop-out
        EXPECT_TRUE(dialogs().empty()) << label;
    }
    EXPECT_EQ(requests("user.buyenergy"), 0) << "declining buys nothing";
}

TEST_F(UserInfoTest, AConfirmedEnergyPurchaseAppliesTheReply) {
    login();
    server().answer("user.buyenergy", json(R"({"retval": {"get": 60, "cost": 10}})"));
    loadAccount(R"({"crystal": 100, "buyEnergyTimes": 0, "energy": {"count": 20}})");
    int bought = 0;
    userInfo::evChangeBuyEnergyTime().add([&] { ++bought; });
    userInfo::buyEnergy();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_TRUE(dialogs()[0]->press("bt_buyphysicalconfirm_yes"));
    ASSERT_TRUE(runUntil([&] { return bought > 0; }));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(userInfo::getEnergyCount(), 80);
    EXPECT_EQ(userInfo::getCrystal(), 90);
    EXPECT_EQ(userInfo::getBugEnergyTime(), 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().id, "event_13");
    EXPECT_EQ(sent.back().label, "购买体力");
    EXPECT_EQ(sent.back().value, Value(-10));

    // A refused purchase changes nothing.
    server().answer("user.buyenergy", json(R"({"err": 888})"));
    userInfo::buyEnergy();
    // The first dialog may still be in its pop-out, so the newest one is pressed.
    EXPECT_TRUE(dialogs().back()->press("bt_buyphysicalconfirm_yes"));
    EXPECT_EQ(requests("user.buyenergy", 2), 2);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(userInfo::getCrystal(), 90);
}

// The code picks the label, and gains and spendings have lists of their own: 1 is one thing for
// gold coming in and another for gold going out. A gain with code 0 reports the new total instead
// of the amount, 1000 + 5 * 500 + 250 = 3750. Of the crystal cases, those spent with codes 2 to 6
// are reported.
TEST_F(UserInfoTest, GoldAndCrystalChangesAreReportedWithTheirLabels) {
    login();
    loadAccount(R"({"gold": 1000, "crystal": 50})");
    struct Case {
        bool gold;
        double delta;
        int code;
        const char* id;  // nullptr: nothing is reported
        const char* label;
        Value value;
    } cases[] = {
        {true, 500, 1, "event_10", "关卡", "获取金币:500"},
        {true, 500, 2, "event_10", "出售球员", "获取金币:500"},
        {true, 500, 3, "event_10", "钻石换取金币", "获取金币:500"},
        {true, 500, 4, "event_10", "每日任务", "获取金币:500"},
        {true, 500, 5, "event_10", "等级升级", "获取金币:500"},
        {true, 250, 0, "event_10", "奖励金币", "当前总金币:3750"},
        {true, -300, 1, "event_11", "球员吞噬", "消耗金币:-300"},
        {true, -300, 2, "event_11", "卡牌突破", "消耗金币:-300"},
        {true, -300, 3, "event_11", "球员特训", "消耗金币:-300"},
        {true, -300, 4, "event_11", "球员出售", "消耗金币:-300"},
        {true, -300, 5, "event_11", "战术培养", "消耗金币:-300"},
        {true, -300, 6, "event_11", "阵型培养", "消耗金币:-300"},
        {true, -300, 7, "event_11", "球员觉醒", "消耗金币:-300"},
        {true, -300, 0, "event_11", "", "消耗金币:-300"},
        {false, -2, 2, "event_13", "2号抽奖机", Value(-2)},
        {false, -2, 3, "event_13", "3号抽奖机", Value(-2)},
        {false, -2, 4, "event_13", "4号抽奖机", Value(-2)},
        {false, -2, 5, "event_13", "钻石换金币", Value(-2)},
        {false, -2, 6, "event_13", "购买体力", Value(-2)},
        {false, -2, 1, nullptr, "", Value()},
        {false, -2, 0, nullptr, "", Value()},
        {false, 7, 6, nullptr, "", Value()},
    };
    int goldEvents = 0, crystalEvents = 0;
    userInfo::evChangeGold().add([&] { ++goldEvents; });
    userInfo::evChangeCrystal().add([&] { ++crystalEvents; });
    long long gold = userInfo::getGold(), crystal = userInfo::getCrystal();
    for (const auto& c : cases) {
        std::string label =
            std::string(c.gold ? "gold " : "crystal ") + std::to_string(c.delta) + " code " + std::to_string(c.code);
        sent.clear();
        if (c.gold) {
            userInfo::setGold(c.delta, c.code);
            gold += static_cast<long long>(c.delta);
        } else {
            userInfo::setCrystal(c.delta, c.code);
            crystal += static_cast<long long>(c.delta);
        }
        // Both totals are checked in each case, so a change to one that leaks into the other
        // shows.
        EXPECT_EQ(userInfo::getGold(), gold) << label;
        EXPECT_EQ(userInfo::getCrystal(), crystal) << label;
        if (!c.id) {
            EXPECT_TRUE(sent.empty()) << label;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << label;
        EXPECT_EQ(sent[0].id, c.id) << label;
        EXPECT_EQ(sent[0].label, c.label) << label;
        EXPECT_EQ(sent[0].key, Value(1001)) << label << ": the session's user id";
        EXPECT_EQ(sent[0].value, c.value) << label;
    }
    // The change events count all cases, also those with nothing to report: 14 with gold, 8 with
    // crystals.
    EXPECT_EQ(goldEvents, 14);
    EXPECT_EQ(crystalEvents, 8);
}

TEST_F(UserInfoTest, TheSignInStateIsAnsweredExactlyOnce) {
    login();
    struct Case {
        // One entry of 1 makes the day claimable; 0, negative entries, an empty list and an error
        // do not.
        const char* reply;
        bool claimable;
    } cases[] = {
        {R"({"retval": []})", false},           {R"({"retval": [0, -1, -2, 0]})", false},
        {R"({"retval": [0, 1, 1, -2]})", true}, {R"({"err": 999})", false},
        {R"({"err": 100005})", false},
    };
    for (const auto& c : cases) {
        userInfo::clear();
        server().answer("user.getDailyRewardInfo", json(c.reply));
        std::vector<bool> got;
        userInfo::isDailySign([&](bool b) { got.push_back(b); });
        ASSERT_TRUE(runUntil([&] { return !got.empty(); })) << c.reply;
        frames(10);
        EXPECT_EQ(got, std::vector<bool>{c.claimable}) << c.reply;
    }
    // A held list answers without asking; the sign-in screen's writes are seen.
    server().answer("user.getDailyRewardInfo", json(R"({"retval": [0, 1, 1]})"));
    int asked = server().count("user.getDailyRewardInfo");
    Value list;
    userInfo::getdailyrewardInfo([&](const velmora::Error&, const Value& l) { list = l; });
    ASSERT_TRUE(runUntil([&] { return list.isTable(); }));
    // The list given out is the held one and not a copy, so writing to it changes what isDailySign
    // reads next.
    list.set(2, Value(0));
    list.set(3, Value(0));
    std::vector<bool> got;
    userInfo::isDailySign([&](bool b) { got.push_back(b); });
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(requests("user.getDailyRewardInfo"), asked + 1);
}

TEST_F(UserInfoTest, TheTutorialMapIsFetchedOnceAndMarkedBeforeSending) {
    login();
    server().answer("user.guideinfo", json(R"({"retval": {"3": 1}})"));
    server().answer("user.guidedone", json(R"({"retval": 1})"));
    Value map;
    userInfo::getGuideInfo([&](const velmora::Error&, const Value& m) { map = m; });
    ASSERT_TRUE(runUntil([&] { return map.isTable(); }));
    EXPECT_EQ(userInfo::getGuideIndex(), map);
    userInfo::getGuideInfo([&](const velmora::Error&, const Value& m) { EXPECT_EQ(m, map); });

    // The step number becomes a text key in the map, while the request carries it as a number.
    userInfo::guidedone(Value(12));
    EXPECT_EQ(map.get("12"), Value(1)) << "marked before the reply";
    ASSERT_EQ(requests("user.guidedone", 1), 1);
    EXPECT_EQ(server().last("user.guidedone")->body.get("idx"), Value(12));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, "event_2");
    EXPECT_EQ(sent[0].label, "结束新手引导");
    EXPECT_EQ(sent[0].key, Value("12"));
    EXPECT_EQ(sent[0].value, Value("结束引导第12步"));

    server().answer("user.guidedone", json(R"({"err": 999})"));
    userInfo::guidedone(Value(13));
    requests("user.guidedone", 2);
    EXPECT_EQ(sent.size(), 1u) << "a refused step reports nothing";
    EXPECT_EQ(requests("user.guideinfo"), 1);

    userInfo::clear();
    EXPECT_TRUE(userInfo::getGuideIndex().isNil());
    // Works without a callback, and asks again since clear() dropped the map.
    userInfo::getGuideInfo();
    EXPECT_EQ(requests("user.guideinfo", 2), 2);
}

TEST_F(UserInfoTest, AbsentFieldsReadAsTheirDefaults) {
    login();
    // A record without these fields: the card limit falls back to 80, the other two to 0. A real
    // such as 7.5 is floored.
    loadAccount(R"({"lv": 1})");
    EXPECT_EQ(userInfo::getMyCardsMax(), 80);
    EXPECT_EQ(userInfo::getFriendpoint(), 0);
    EXPECT_EQ(userInfo::getArenaRefreshLastTime(), 0);
    loadAccount(R"({"maxHeroBag": 120, "friendpoint": 7.5, "arenaRefresh": 3600})");
    EXPECT_EQ(userInfo::getMyCardsMax(), 120);
    EXPECT_EQ(userInfo::getFriendpoint(), 7);
    EXPECT_EQ(userInfo::getArenaRefreshLastTime(), 3600);
}

// The counters floor reals, 4.5 to 4, and read text, true or a list as 0. The logo takes whole
// numbers alone, 4.0 included, and is otherwise absent, so no caller can mistake a default for a
// choice.
TEST_F(UserInfoTest, TheCountersScreensComputeWithAreTypedAtTheGetters) {
    login();
    struct Case {
        const char* what;
        const char* record;
        long long rest, bought, refreshed;
        std::optional<long long> logo;
    } cases[] = {
        {"whole numbers", R"({"resId": 3, "arenaTimes": {"rest": 5, "buytimes": 1}, "arenaRefresh": 3600})", 5, 1, 3600,
         3},
        {"reals, floored; a logo only whole", R"({"resId": 2.5, "arenaTimes": {"rest": 4.5, "buytimes": 1.9},
                                                 "arenaRefresh": 99.5})",
         4, 1, 99, std::nullopt},
        {"a whole real logo", R"({"resId": 4.0})", 0, 0, 0, 4},
        {"absent", R"({"lv": 1})", 0, 0, 0, std::nullopt},
        {"other kinds", R"({"resId": "3", "arenaTimes": {"rest": "5", "buytimes": true}, "arenaRefresh": [1]})", 0, 0,
         0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed assert inside loadAccount ends loadAccount alone; this ends the test with it.
        ASSERT_NO_FATAL_FAILURE(loadAccount(c.record));
        EXPECT_EQ(userInfo::getArenaRest(), c.rest);
        EXPECT_EQ(userInfo::getArenaBuyTimes(), c.bought);
        EXPECT_EQ(userInfo::getArenaRefreshLastTime(), c.refreshed);
        EXPECT_EQ(userInfo::getResId(), c.logo);
    }
    // The leadership of the level from the table, 0 past it.
    loadAccount(R"({"lv": 2})");
    EXPECT_EQ(userInfo::getLeaderShip(), 32);
    loadAccount(R"({"lv": 4})");
    EXPECT_EQ(userInfo::getLeaderShip(), 0);
}

// The functions differ in how they take their number: costEnergyCount(6) takes 6 off,
// costArenaRest(-1) adds its -1, and setExp adds too, except that without an argument it goes to
// 0.
TEST_F(UserInfoTest, LocalCountersChangeTheirFields) {
    login();
    loadAccount(R"({"energy": {"count": 30, "rest": 12}, "arenaTimes": {"rest": 5, "buytimes": 0},
                    "lotteryTimeRecord": [100, 200], "levelreward": {"5": 1}})");
    std::vector<long long> energies;
    userInfo::evChangeEnergy().add([&](long long n) { energies.push_back(n); });
    userInfo::addEnergyCount(1);
    userInfo::costEnergyCount(6);
    // The event carries the new count, not the difference: 30 + 1 = 31, then 31 - 6 = 25.
    EXPECT_EQ(energies, (std::vector<long long>{31, 25}));
    // Without an argument the rest becomes 600, in place of the 12 that was loaded.
    userInfo::setEnergyRest();
    EXPECT_EQ(userInfo::getEnergyRest(), Value(600));
    userInfo::costArenaRest(-1);
    userInfo::setArenaBuyTimes(2);
    EXPECT_EQ(userInfo::getArenaRest(), 4);
    EXPECT_EQ(userInfo::getArenaBuyTimes(), 2);
    userInfo::setDealCenterTimes(3, Value(999));
    EXPECT_EQ(userInfo::getDealCenterTimes().get(2), Value(999)) << "machine m in entry m - 1";
    EXPECT_EQ(userInfo::getDealCenterTimes().get(1), Value(100));
    // The level turns into the text key "10", in the same form as the "5" from the server.
    userInfo::setLevelGift(10);
    EXPECT_EQ(userInfo::getIsGetLevelGift().get("10"), Value(1));
    userInfo::setExp(40);
    userInfo::setExp(2);
    EXPECT_EQ(userInfo::getExp(), 42);
    userInfo::setExp();
    EXPECT_EQ(userInfo::getExp(), 0);

    // Before the record is loaded nothing changes and nothing breaks.
    userInfo::clear();
    userInfo::addEnergyCount(5);
    userInfo::setGold(10, 1);
    EXPECT_TRUE(userInfo::record().isNil());
    // Still the two from above: addEnergyCount without a record sends no event.
    EXPECT_EQ(energies.size(), 2u);
}

}  // namespace
