/*
 * Checks the tutorial's name tables for consistency: no name is listed twice, no hook is both
 * called and uncalled, and each script member is a button of a listed layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "scripts/guide/tutorialContract.hpp"

namespace {

namespace tc = velmora::tutorial;

// A set drops repeats, so a result smaller than its table means that a name is listed twice.
template <class C>
std::set<std::string> names(const C& c) {
    std::set<std::string> s;
    for (auto n : c) s.emplace(n);
    return s;
}

TEST(TutorialContractTest, NamesAreDistinctAndEveryScriptMemberBelongsToAKnownLayout) {
    EXPECT_EQ(names(tc::layout::all).size(), tc::layout::all.size()) << "a layout name listed twice";
    auto called = names(tc::hook::called), uncalled = names(tc::hook::uncalled);
    EXPECT_EQ(called.size(), tc::hook::called.size());
    EXPECT_EQ(uncalled.size(), tc::hook::uncalled.size());
    for (auto& h : called) EXPECT_FALSE(uncalled.count(h)) << h << " is both called and uncalled";
    auto layouts = names(tc::layout::all);
    std::set<std::string> pairs;
    for (auto [l, m] : tc::scriptMembers) {
        EXPECT_TRUE(layouts.count(std::string(l))) << l;
        // Only the pair must be unique: two layouts may each have a member of the same name.
        EXPECT_TRUE(pairs.emplace(std::string(l) + "/" + std::string(m)).second) << l << " " << m << " twice";
        EXPECT_EQ(m.substr(0, 3), "bt_") << m << " is no button";
    }
}

}  // namespace
