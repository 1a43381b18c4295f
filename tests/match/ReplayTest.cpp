#include <gtest/gtest.h>

#include "match/MatchFixture.hpp"

namespace {

using namespace matchtest;

class ReplayTest : public MatchFixture {
protected:
    // Both teams start, chase and run by their rules for a while, a goal is
    // celebrated, and the positions of all 22 are written down every step.
    std::vector<double> play() {
        buildTeams();
        homeTeam->start();
        awayTeam->start();
        ball().moveToPos(700, 900, 400);
        std::vector<double> trace;
        for (int i = 0; i < 400; ++i) {
            if (i == 250) homeTeam->cheer([] {});
            steps(1);
            for (m::Role* r : scene->rolesMap) {
                trace.push_back(r->posX);
                trace.push_back(r->posY);
            }
        }
        return trace;
    }
};

TEST_F(ReplayTest, TheSameInputAndSeedPlayTheSameMatchStepForStep) {
    std::vector<double> first = play();
    newMatch();
    std::vector<double> second = play();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // Something happened: footballers moved.
    EXPECT_NE(std::vector<double>(first.begin(), first.begin() + 44),
              std::vector<double>(first.end() - 44, first.end()));
}

}  // namespace
