// The tactics module against the scripted game server: every fetch asks, the
// details follow the levels, a change waits for the next fetch, and an
// upgrade spends the price of the level it left.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "scripts/logic/tactics.hpp"

namespace {

using clubtest::json;
namespace tactics = velmora::tactics;
namespace userInfo = velmora::userInfo;
using velmora::Error;

class TacticsTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("lineup.json"));
    }
    const tactics::Details* fetch() {
        const tactics::Details* got = nullptr;
        EXPECT_FALSE(settle([&](auto cb) {
            tactics::getTacticData([&, cb](const Error& e, const tactics::Details& d) {
                got = &d;
                cb(e);
            });
        }));
        return got;
    }
};

TEST_F(TacticsTest, EveryFetchAsksAndRebuildsTheSameList) {
    EXPECT_EQ(tactics::getNowTactic(), std::nullopt);
    const tactics::Details* first = fetch();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 4u);
    EXPECT_EQ(tactics::getNowTactic(), 1002);
    // Tactic 1001 (sample data: a = 10, b = 0, c = 100; 0.03 and 0.005 a level) at level 3.
    const tactics::Detail& attack = (*first)[0];
    EXPECT_EQ(attack.tacticalId, 1001);
    EXPECT_EQ(attack.lv, 3);
    EXPECT_EQ(attack.exp, 40);
    EXPECT_EQ(attack.mexp, 190);
    EXPECT_EQ(attack.propertyTable[0], " 射门 +4% 速度 +4% ");
    EXPECT_EQ(attack.propertyTable[1], " 传球 +4% 盘带 +4% ");
    EXPECT_EQ(attack.propertyTable[2], " 力量 +4% ");
    // At level 1 the bonus is the base itself.
    EXPECT_EQ((*first)[1].propertyTable[1], " 传球 +3% 意识 +3% ");
    EXPECT_EQ(tactics::getTacticLv(3), 2);
    EXPECT_EQ(tactics::getTacticLv(5), std::nullopt);

    server().answer("form.gettactics", json(R"({"retval": {"tid": 1004, "lvs": {"1001": {"lv": 4, "exp": 0}}}})"));
    const tactics::Details* second = fetch();
    EXPECT_EQ(second, first) << "the list handed out shows the new details";
    EXPECT_EQ((*first)[0].lv, 4);
    EXPECT_EQ((*first)[3].lv, 1) << "a tactic the reply lacks is at level 1";
    EXPECT_EQ(tactics::getNowTactic(), 1004);
    EXPECT_EQ(requests("form.gettactics"), 2);

    // A refused fetch keeps what was held.
    server().answer("form.gettactics", json(R"({"err": 999})"));
    EXPECT_EQ(settle([](auto cb) { tactics::getTacticData([cb](const Error& e, const tactics::Details&) { cb(e); }); }),
              Error(999));
    EXPECT_EQ(tactics::getNowTactic(), 1004);
    tactics::clear();
    EXPECT_EQ(tactics::getNowTactic(), std::nullopt);
    EXPECT_EQ(tactics::getTacticLv(1), std::nullopt);
}

TEST_F(TacticsTest, AChangeLeavesTheHeldTacticUntilTheNextFetch) {
    fetch();
    EXPECT_FALSE(settle([](auto cb) { tactics::changeTactic(1003, cb); }));
    EXPECT_EQ(server().last("form.settactics")->body.get("tid").asInt(), 1003);
    EXPECT_EQ(tactics::getNowTactic(), 1002);
    server().answer("form.gettactics", json(R"({"retval": {"tid": 1003, "lvs": {}}})"));
    fetch();
    EXPECT_EQ(tactics::getNowTactic(), 1003);
}

TEST_F(TacticsTest, AnUpgradeSpendsThePriceOfTheLevelItLeftAndChangesNoDetail) {
    const tactics::Details* details = fetch();
    long long gold = userInfo::getGold();
    EXPECT_FALSE(settle([](auto cb) { tactics::updataTactic(1001, cb); }));
    EXPECT_EQ(server().last("form.addtacticsexp")->body.get("tid").asInt(), 1001);
    // Level 2 reached: the price from level 1, the first entry of the sample prices.
    EXPECT_EQ(userInfo::getGold(), gold - 1000);
    auto spent = sentOf("event_11");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].label, "阵型培养") << "sink code 6, as the game sends it";
    EXPECT_TRUE(logContains("form.addtacticsexp: "));
    EXPECT_EQ((*details)[0].lv, 3);

    server().answer("form.addtacticsexp", json(R"({"err": 999})"));
    EXPECT_EQ(settle([](auto cb) { tactics::updataTactic(1001, cb); }), Error(999));
    EXPECT_EQ(userInfo::getGold(), gold - 1000);
}

}  // namespace
