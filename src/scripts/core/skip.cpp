#include "scripts/core/skip.hpp"

#include <cstdio>

#include "scripts/core/Match.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
constexpr int kLastMinute = 89;

const Role& drawnScorer(const Team& team, MatchRandom& random) {
    constexpr auto count = static_cast<std::int64_t>(std::size(kScorerPositions));
    // Every formation fields several of these positions, so the draw ends.
    for (;;) {
        const char* position = kScorerPositions[random.whole(1, count) - 1];
        if (const Role* r = team.player(position)) return *r;
    }
}
}  // namespace

void makeUpGoals(MatchRecord& record, const Team& team, MatchRandom& random) {
    int lacking = record.score.value_or(0) - static_cast<int>(record.goals.size());
    int minute = 1;
    for (int i = 0; i < lacking; ++i) {
        const Role& scorer = drawnScorer(team, random);
        minute = static_cast<int>(random.whole(minute, kLastMinute));
        int second = static_cast<int>(random.whole(1, 59));
        char time[16];
        std::snprintf(time, sizeof time, "%d:%02d", minute, second);
        record.goals.push_back({scorer.name, time});
    }
}

std::array<MatchRecord, 2> completeScore(Match& match, Scene& scene) {
    // A goal whose cut-in still runs has its entry already: its point counts too.
    match.settleGoal();
    int side = match.playerSide();
    match.setScore(side);
    const Team& player = match.playerTeam();
    const Team& opponent = match.opponentTeam();
    std::array<MatchRecord, 2> records{player.getRecords(), opponent.getRecords()};
    records[0].score = match.score[static_cast<std::size_t>(side - 1)];
    records[1].score = match.score[static_cast<std::size_t>(2 - side)];
    makeUpGoals(records[0], player, scene.random);
    makeUpGoals(records[1], opponent, scene.random);
    return records;
}

}  // namespace velmora::match
