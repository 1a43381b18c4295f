/*
 * Scores what a footballer with the ball can do and picks whom he passes to. safeLevel, shootScore
 * and passScore each give a number from positions and attributes, and passCandidates multiplies
 * them into one worth per team-mate. weightedDraw then picks among the near-best. shouldPass
 * enters the footballer himself in that draw, so keeping the ball competes with passing, while
 * getPassTarget draws among team-mates only.
 */
#include "scripts/rule/AIRule.hpp"

#include <algorithm>
#include <cmath>

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match::AIRule {

namespace {
constexpr double kLaneCos = 6.123e-17;  // the cosine of 90 degrees as the lane test has it
constexpr double kCloseRival = 75;
constexpr double kBestShare = 1.5;

Point attackedGoal(Role& footballer) { return footballer.getTeamID() == 2 ? Point{-1500, 0} : Point{1500, 0}; }

// Without a team or a rival team this is an empty static list, so callers loop over it with no
// null check.
const std::vector<std::shared_ptr<Role>>& rivals(const Role& footballer) {
    static const std::vector<std::shared_ptr<Role>> none;
    if (!footballer.team || !footballer.team->rivalTeam) return none;
    return footballer.team->rivalTeam->players();
}
}  // namespace

std::optional<double> safeLevel(const Scene&, Role& footballer) {
    double level = 1;
    bool near = false;
    int index = footballer.getTeamID();
    for (const auto& rival : rivals(footballer)) {
        double d2 = geomatry2d::distance2(footballer.posX, footballer.posY, rival->posX, rival->posY);
        if (d2 >= kDangerDistance * kDangerDistance) continue;
        // Set before the test for being ahead, so a rival close behind gives a level of 1 and not
        // the empty result that means no rival is near.
        near = true;
        bool ahead = index == 2 ? rival->posX < footballer.posX : rival->posX > footballer.posX;
        if (!ahead) continue;
        double dri = footballer.attributes.dri, interception = rival->attributes.int_;
        // With dri 60 against an interception of 40 the level falls to 0.6, and to 0.3 when that
        // rival is also closer than 75. Two zero attributes count as an even duel instead of
        // dividing zero by zero.
        level *= dri + interception > 0 ? dri / (dri + interception) : 0.5;
        if (d2 < kCloseRival * kCloseRival) level *= 0.5;
    }
    if (!near) return std::nullopt;
    return level;
}

double shootScore(const Scene& scene, Role& footballer) {
    Point goal = attackedGoal(footballer);
    // Rounded down before the comparison and the division: at a distance of 400.7 with str + sho
    // of 300, the score is 300 / 400 = 0.75.
    double d = std::floor(geomatry2d::distance(footballer.posX, footballer.posY, goal.x, goal.y));
    if (d >= scene.tables->numerica.maxShootDistance) return 0.1;
    return (footballer.attributes.str + footballer.attributes.sho) / std::max(d, 1.0);
}

bool shouldShoot(const Scene& scene, Role& footballer) {
    bool ownHalf = footballer.getTeamID() == 2 ? footballer.posX > 0 : footballer.posX < 0;
    if (ownHalf) return false;
    return shootScore(scene, footballer) > kShootThreshold;
}

double passScore(const Scene&, const Role& passer, const Role& receiver) {
    // The starting value is also the result when there are no rivals.
    double score = 0.9;
    double ax = receiver.posX - passer.posX, ay = receiver.posY - passer.posY;
    double al = geomatry2d::magnitude(ax, ay);
    for (const auto& rival : rivals(passer)) {
        double bx = receiver.posX - passer.posX, by = rival->posY - passer.posY;
        double bl = geomatry2d::magnitude(bx, by);
        // Without a direction on either side the lane counts as straight.
        double c = al > 0 && bl > 0 ? (ax * bx + ay * by) / (al * bl) : 1;
        score = std::max(score, 1 - c);
        double d2 = geomatry2d::distance2(passer.posX, passer.posY, rival->posX, rival->posY);
        if (d2 < kDangerDistance && c >= kLaneCos) score = (1 - c) / 10;
    }
    return score;
}

std::vector<Candidate> passCandidates(const Scene& scene, Role& passer) {
    std::vector<Candidate> out;
    if (!passer.team) return out;
    for (const auto& mate : passer.team->players()) {
        if (mate.get() == &passer || mate->index == "GK" || !mate->isInAtkAlertArea()) continue;
        double shot = mate->checkEnergy() ? 1 : shootScore(scene, *mate);
        double lane = passScore(scene, passer, *mate);
        // A lane of 0.2 or less keeps the mate in the list with worth 0, so he can still be
        // returned when nobody is worth more. A lane of 0.9, no rival near him and a shot of 0.5
        // give 0.45.
        double val = lane <= 0.2 ? 0 : lane * safeLevel(scene, *mate).value_or(1) * shot;
        out.push_back({val, mate.get()});
    }
    return out;
}

Role* weightedDraw(Scene& scene, std::vector<Candidate> list, const Role* self) {
    if (list.empty()) return nullptr;
    // Stable, so equal worths keep their list order; shouldPass puts the footballer first, which
    // places him ahead of a mate of the same worth.
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.val > b.val; });
    double best = list.front().val;
    if (best <= 0) return list.front().tar;
    // The list is sorted downwards, so the entries counted are its first ones and the draw can
    // serve as an index. Worths of 0.9, 0.7 and 0.5 give ratios of 1, 1.29 and 1.8, so the draw is
    // between the first two.
    std::int64_t count = 0;
    for (const auto& c : list)
        if (c.val > 0 && best / c.val <= kBestShare) ++count;
    auto drawn = static_cast<std::size_t>(scene.random.whole(1, count) - 1);
    Role* winner = list[drawn].tar;
    if (self && winner == self && drawn != 0) return list.front().tar;
    return winner;
}

Role* shouldPass(Scene& scene, Role& footballer) {
    auto pressure = safeLevel(scene, footballer);
    // No rival near or light pressure keeps the ball before anything is drawn, so the scene's
    // random sequence does not advance.
    if (!pressure || *pressure >= 0.9) return nullptr;
    std::vector<Candidate> list{{*pressure * shootScore(scene, footballer), &footballer}};
    auto mates = passCandidates(scene, footballer);
    list.insert(list.end(), mates.begin(), mates.end());
    Role* winner = weightedDraw(scene, std::move(list), &footballer);
    return winner == &footballer ? nullptr : winner;
}

Role* getPassTarget(Scene& scene, Role& footballer) { return weightedDraw(scene, passCandidates(scene, footballer)); }

}  // namespace velmora::match::AIRule
