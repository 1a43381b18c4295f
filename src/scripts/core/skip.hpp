#pragma once
// The skip control's completion of a match, as the in-match display calls
// it: a goal whose cut-in still runs counted, the score completed to fit the
// result fixed before kick-off (the match's `setScore`, given the side the
// player's team stands on), and both match records in player-first order
// with their scores and made-up goal entries for the goals they lack, so
// that each lists as many scorers as goals.

#include <array>

#include "scripts/core/Team.hpp"
#include "scripts/core/matchRandom.hpp"

namespace velmora::match {

class Match;
struct Scene;

// The positions a made-up goal's scorer is drawn from.
inline constexpr const char* kScorerPositions[] = {"ST", "CF", "LW", "RW", "LM", "CAM", "CDM", "CM", "RM"};

std::array<MatchRecord, 2> completeScore(Match& match, Scene& scene);

// Appends made-up goals to the record until its entries reach its score:
// each by a footballer of the team at a drawn position, at a drawn time no
// earlier than the made-up goal before it.
void makeUpGoals(MatchRecord& record, const Team& team, MatchRandom& random);

}  // namespace velmora::match
