/*
 * Checks how the best line-up is picked for a formation from a list of footballers and a
 * leadership limit. `compute` goes through eleven slots, forwards first and the goalkeeper last,
 * and puts the strongest footballer of the slot's line there whose cost the limit still allows; an
 * empty slot keeps the id 0 and a reason, which `gapNotice` turns into text. `onceForm` and
 * `changeForm` do the same with the owned cards and the account's current limit, so they are
 * tested on a sample club.
 */
#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"

namespace {

namespace tff = velmora::testFormFilter;
using tff::Footballer;

// A footballer of its own picture id (the uuid), unless one is given.
Footballer f(std::int64_t uuid, int quality, int location, double att, std::int64_t resId = 0) {
    // The uuid doubles as the picture id by default because two footballers with one picture id
    // cannot both be placed; the tests pass an id only to create such a pair.
    return {uuid, resId ? resId : uuid, quality, location, att};
}

std::vector<std::int64_t> ids(const tff::Result& r) { return r.idList(); }

}  // namespace

// Qualities 0 and 7 lie outside the priced range and cost 0. The digits of a formation count
// defenders, midfielders and forwards, but the slots run the other way: 532 gives two 1s, three
// 2s, five 3s and the goalkeeper's 4.
TEST(BestLineUp, CostsAndSlotLinesAreTheTables) {
    const int costs[] = {0, 1, 2, 3, 7, 11, 16, 0};
    for (int q = 0; q <= 7; ++q) EXPECT_EQ(tff::cost(q), costs[q]) << "quality " << q;
    EXPECT_EQ(tff::slotLocations(433), (std::array<int, 11>{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4}));
    EXPECT_EQ(tff::slotLocations(442), (std::array<int, 11>{1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
    EXPECT_EQ(tff::slotLocations(532), (std::array<int, 11>{1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4}));
}

// Every slot is first charged 1 as a placeholder, so the headroom starts at 60 - 11 = 49, and a
// quality-6 footballer costing 16 takes 15 of it. A footballer fits only if the extra cost is
// below the headroom: quality 3 adds 2, which fits into 4 but not into the 2 left after it, while
// quality 1 adds nothing.
TEST(BestLineUp, HeadroomDecidesTheQualitySlotBySlot) {
    // Limit 60, only quality-6 footballers of power 100: three forwards fit
    // (headroom 49, 34, 19), then headroom 4 allows quality 3 at most.
    std::vector<Footballer> owned;
    for (int k = 0; k < 5; ++k) owned.push_back(f(100 + k, 6, 1, 100));
    for (int k = 0; k < 4; ++k) owned.push_back(f(200 + k, 6, 2, 100));
    for (int k = 0; k < 5; ++k) owned.push_back(f(300 + k, 6, 3, 100));
    owned.push_back(f(400, 6, 4, 100));
    auto r = tff::compute(433, owned, 60);
    EXPECT_EQ(ids(r), (std::vector<std::int64_t>{100, 101, 102, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.possible);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(tff::gapNotice(r),
              "|cff10415d阵容有空位：\n领导力不足,3个中场位置空缺\n领导力不足,4个后卫位置空缺"
              "\n领导力不足,1个门将位置空缺");

    // A quality-3 midfielder fits the headroom of 4 that remains; then 2 is left.
    owned.push_back(f(210, 3, 2, 50));
    owned.push_back(f(211, 3, 2, 60));
    owned.push_back(f(212, 1, 2, 40));
    r = tff::compute(433, owned, 60);
    EXPECT_EQ(ids(r), (std::vector<std::int64_t>{100, 101, 102, 211, 212, 0, 0, 0, 0, 0, 0}));
    // The third midfield slot: quality-6 and quality-3 midfielders are left, the limit allows quality 2.
    EXPECT_EQ(r.gaps[5], tff::Gap::Leadership);
    EXPECT_EQ(tff::gapNotice(r),
              "|cff10415d阵容有空位：\n领导力不足,1个中场位置空缺\n领导力不足,4个后卫位置空缺"
              "\n领导力不足,1个门将位置空缺");
}

TEST(BestLineUp, EdgeCasesAsATable) {
    std::vector<Footballer> full;  // enough of every line at quality 1
    for (int k = 0; k < 4; ++k) full.push_back(f(10 + k, 1, 1, 20 + k));
    for (int k = 0; k < 5; ++k) full.push_back(f(20 + k, 1, 2, 20 + k));
    for (int k = 0; k < 5; ++k) full.push_back(f(30 + k, 1, 3, 20 + k));
    full.push_back(f(40, 1, 4, 30));
    struct Case {
        const char* what;
        int fid;
        std::vector<Footballer> owned;
        double limit;
        std::vector<std::int64_t> want;
        // `changed` says that somebody was placed. `possible` says that there are enough
        // footballers for the outfield lines: it stays true without headroom and even without a
        // goalkeeper.
        bool changed, possible;
        std::string notice;  // after the mark and "阵容有空位："; "" for none
    };
    auto without = [&](std::int64_t uuid) {
        auto v = full;
        std::erase_if(v, [&](const Footballer& x) { return x.uuid == uuid; });
        return v;
    };
    // Three forwards share picture id 900. The strongest stands for them all, and of the two with
    // power 90 the earlier one, 51, is kept, so the remaining forward slots go to 13 and 12.
    auto twins = full;
    twins.push_back(f(50, 1, 1, 80, 900));
    twins.push_back(f(51, 1, 1, 90, 900));
    twins.push_back(f(52, 1, 1, 90, 900));  // equal power: the first met stays
    auto shortMid = without(24);
    std::erase_if(shortMid, [](const Footballer& x) { return x.uuid == 23; });  // three midfielders
    const Case cases[] = {
        {"strongest first, the keeper last",
         433,
         full,
         100,
         {13, 12, 11, 24, 23, 22, 34, 33, 32, 31, 40},
         true,
         true,
         ""},
        {"two cards of one picture id", 433, twins, 100, {51, 13, 12, 24, 23, 22, 34, 33, 32, 31, 40}, true, true, ""},
        {"a short midfield",
         442,
         shortMid,
         100,
         {13, 12, 22, 21, 20, 0, 34, 33, 32, 31, 40},
         true,
         false,
         "\n缺少1名中场"},
        {"no goalkeeper",
         433,
         without(40),
         100,
         {13, 12, 11, 24, 23, 22, 34, 33, 32, 31, 0},
         true,
         true,
         "\n缺少1名门将"},
        {"no headroom at all",
         433,
         full,
         11,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         false,
         true,
         "\n领导力不足,3个前锋位置空缺\n领导力不足,3个中场位置空缺\n领导力不足,4个后卫位置空缺\n领导力不足,"
         "1个门将位置空缺"},
        {"nothing stronger than a placeholder",
         433,
         {f(1, 1, 1, 1)},
         100,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         false,
         false,
         "\n缺少3名前锋\n缺少3名中场\n缺少4名后卫\n缺少1名门将"},
    };
    for (const Case& c : cases) {
        auto r = tff::compute(c.fid, c.owned, c.limit);
        EXPECT_EQ(ids(r), c.want) << c.what;
        EXPECT_EQ(r.changed, c.changed) << c.what;
        EXPECT_EQ(r.possible, c.possible) << c.what;
        EXPECT_EQ(r.complete(), std::find(c.want.begin(), c.want.end(), 0) == c.want.end()) << c.what;
        EXPECT_EQ(r.formationId, c.fid);
        EXPECT_EQ(tff::gapNotice(r), c.notice.empty() ? "" : "|cff10415d阵容有空位：" + c.notice) << c.what;
        for (std::size_t i = 0; i < 11; ++i)
            EXPECT_EQ(r.gaps[i] == tff::Gap::None, c.want[i] != 0) << c.what << ", slot " << i + 1;
    }
}

TEST(BestLineUp, TheLeadershipSumStaysBelowTheLimit) {
    // Quality-4 footballers cost 7: with limit 48 the line-up never uses 48 exactly.
    std::vector<Footballer> owned;
    for (int k = 0; k < 11; ++k) owned.push_back(f(k + 1, 4, tff::slotLocations(433)[std::size_t(k)], 50));
    for (int k = 0; k < 11; ++k) owned.push_back(f(k + 20, 2, tff::slotLocations(433)[std::size_t(k)], 30));
    // For limit 48 the headroom is 37 and each quality-4 footballer takes 6 of it, so six fit and
    // 1 is left, too little for quality 2. The sum is 6 * 7 + 5 empty slots = 47.
    for (double limit : {30.0, 41.0, 48.0, 60.0, 90.0}) {
        auto r = tff::compute(433, owned, limit);
        // Adds the cost up again from the ids alone: 0 is an empty slot at 1, ids below 20 are the
        // quality-4 footballers at 7, and the others are quality 2 at 2.
        int used = 0;
        for (auto id : r.ids) used += id == 0 ? 1 : id < 20 ? 7 : 2;
        EXPECT_LT(used, limit) << "limit " << limit;
    }
}

class BestLineUpOwned : public clubtest::ClubTest {};

TEST_F(BestLineUpOwned, ReadsTheOwnedCardsAndTheLimitAtEveryCall) {
    ASSERT_FALSE(settle([](auto cb) { velmora::cards::updateCardList(cb); }));
    double limit = velmora::userInfo::getLeaderShip();
    // Eleven placeholders already cost 11, so a limit of 11 or less places nobody. The club has to
    // start above that for the later drop to show.
    ASSERT_GT(limit, 11);
    bool once = false, change = false;
    tff::Result a;
    // The two entry points report different flags: `onceForm` passes on whether anybody was
    // placed, `changeForm` whether the formation can be filled. Both have called back by the time
    // they return, as the results are read straight after.
    tff::onceForm(433, [&](bool changed, const tff::Result& r) {
        once = changed;
        a = r;
    });
    tff::changeForm(433, [&](bool possible, const tff::Result&) { change = possible; });
    EXPECT_TRUE(once) << "an owned footballer fits";
    EXPECT_FALSE(change) << "the sample club has too few footballers for 4-3-3";
    EXPECT_NE(std::find(a.ids.begin(), a.ids.end(), 31), a.ids.end());

    // Level 0 has no leadership: the same call now places nobody.
    velmora::userInfo::setLV(-static_cast<double>(velmora::userInfo::getLV()));
    // `setLV` takes a change, not a new level, so minus the current level leads to 0. The cards
    // are the same as before, which leaves the lower limit as the only reason for an empty
    // line-up.
    ASSERT_LE(velmora::userInfo::getLeaderShip(), 11);
    tff::onceForm(433, [&](bool changed, const tff::Result&) { once = changed; });
    EXPECT_FALSE(once) << "the limit is read at every call";
}
