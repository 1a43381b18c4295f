#pragma once
// What a footballer with the ball weighs: the pressure of rivals around him,
// the worth of a shot from where he stands, the openness of a pass lane, and
// the choice of whom to pass to by a weighted draw among the team-mates
// standing in their attack zones.

#include <optional>
#include <vector>

namespace velmora::match {

struct Scene;
class Role;

namespace AIRule {

inline constexpr double kDangerDistance = 150;
inline constexpr double kShootThreshold = 0.6;

struct Candidate {
    double val = 0;
    Role* tar = nullptr;
};

// 1 lowered by every rival within 150 ahead of him; nothing without a rival within 150.
std::optional<double> safeLevel(const Scene& scene, Role& footballer);
// 0.1 from 800 on; closer, (str + sho) over the whole distance to the attacked goal.
double shootScore(const Scene& scene, Role& footballer);
// Never in his own half; otherwise when the shot is worth more than 0.6.
bool shouldShoot(const Scene& scene, Role& footballer);
// How open the lane from passer to receiver is, rival by rival.
double passScore(const Scene& scene, const Role& passer, const Role& receiver);
// Every team-mate in his own attack zones but the goalkeeper, with his worth as a target.
std::vector<Candidate> passCandidates(const Scene& scene, Role& passer);
// Sorts by worth and draws among those within 1.5 of the best; `self` drawn
// while he is not the best gives the best.
Role* weightedDraw(Scene& scene, std::vector<Candidate> list, const Role* self = nullptr);
// Under pressure below 0.9, a team-mate to pass to now, or nothing to keep the ball.
Role* shouldPass(Scene& scene, Role& footballer);
// A team-mate drawn from the candidates, or nothing when none qualifies.
Role* getPassTarget(Scene& scene, Role& footballer);

}  // namespace AIRule
}  // namespace velmora::match
