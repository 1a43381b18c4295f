/*
 * Creates footballers from input records and checks which name their label gets: debug position,
 * given name, card prototype or position. The prototypes come from a map that the scene's lookup
 * callback reads.
 */
#include <gtest/gtest.h>

#include <map>

#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;

class NameTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The card prototypes the data model would name footballers by.
        scene->cardName = [this](std::int64_t id) -> std::optional<std::string> {
            // Looked up at each call, so a test may add prototypes after SetUp, as long as it does
            // so before the footballers are created.
            auto it = prototypes.find(id);
            if (it == prototypes.end()) return std::nullopt;
            return it->second;
        };
    }
    std::string nameOf(const m::FootballerInput& in, const std::string& position) {
        // The record holds a pointer to the input, which must outlive createRole.
        m::RoleRecord r{position, 1, nullptr, &scene->tables->patrolOf(position), 2, &in};
        return m::createRole(*scene, r)->name;
    }
    std::map<std::int64_t, std::string> prototypes{{3021004, "卡尔"}};
};

TEST_F(NameTest, ALabelShowsTheGivenNameElseThePrototypesElseThePosition) {
    m::FootballerInput named{.id = 3021004, .name = "马可"}, byCard{.id = 3021004}, unknownCard{.id = 1999999},
        nothing{};
    EXPECT_EQ(nameOf(named, "LM"), "马可");
    EXPECT_EQ(nameOf(byCard, "LM"), "卡尔");
    EXPECT_EQ(nameOf(unknownCard, "CM"), "CM");
    EXPECT_EQ(nameOf(nothing, "RM"), "RM");
    // The debug switch outranks even a given name.
    scene->debug.showPlayerPosName = true;
    EXPECT_EQ(nameOf(named, "LM"), "LM");
}

TEST_F(NameTest, TeamsNameTheirFootballersFromTheInput) {
    prototypes[4012002] = "贝恩";
    buildTeams();
    EXPECT_EQ(home("LW").name, "阿力");
    EXPECT_EQ(home("CF").name, "贝恩");
    EXPECT_EQ(home("RW").name, "RW");
}

}  // namespace
