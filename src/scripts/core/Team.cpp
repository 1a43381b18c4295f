/*
 * Builds a side of eleven from its formation and steers it by putting footballers into states.
 * createTeam makes and places them; start releases them and installs a monitor that, step by step,
 * sends someone after a loose ball or onto a rival holder; getBall and lostBall turn the outfield
 * between attack and defence. players_ owns the footballers, while the scene's list and the
 * position map hold plain pointers to them. index is the side played now and changes with the
 * ends, whereas initIndex keeps the side the team was made with.
 */
#include "scripts/core/Team.hpp"

#include <cmath>
#include <cstdio>

#include "kilnplugins/geomatry2d.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/scene.hpp"

namespace velmora::match {

namespace {
// Addressed by line number minus one, so the order must match the formation lines and partID: 1 is
// FW, 4 is GK.
constexpr const char* kLineNames[] = {"FW", "MF", "DF", "GK"};
constexpr double kKickoffBehind = 10;
}  // namespace

std::string clockText(double units) {
    // One unit is 30 seconds, rounded down: 2.5 units give 75 seconds and the text "1:15". Minutes
    // are not padded.
    auto seconds = static_cast<long long>(std::floor(units * 30));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

Team::Team(Scene& scene, const Record& r)
    : index(r.index),
      initIndex(r.index),  // known while the footballers are made, so their displays pick the side's colours
      formationID(r.formationID),
      formationData(r.formationData),
      teamData(r.teamData),
      scene_(scene),
      monitor_(scene.steps.slot(StepOrder::Phase::Monitors)) {}

Team::~Team() = default;

std::shared_ptr<Team> Team::createTeam(Scene& scene, const Record& record) {
    // build dereferences both records, so they are checked before the team is made.
    check(record.formationData && record.teamData, "createTeam needs a formation and a team record");
    std::shared_ptr<Team> team(new Team(scene, record));
    team->build();
    return team;
}

void Team::build() {
    records = MatchRecord{};
    const auto& roles = teamData->roles;
    if (roles.size() != 11) raise("a team needs eleven footballers, its record has " + std::to_string(roles.size()));
    const FormationRecord& f = *formationData;
    // Going line by line fixes the order of players_: forwards first, the goalkeeper's line last.
    // That order settles ties in the nearest-player search and decides whom getMate finds first.
    for (int line = 1; line <= 4; ++line) {
        for (const std::string& position : f.line(line)) {
            std::size_t slot = 0;
            while (slot < f.NUM.size() && f.NUM[slot] != position) ++slot;
            // The slot found in NUM also picks the footballer's input record, so a position
            // missing from NUM has no one to fill it.
            check(slot < f.NUM.size(), position + " is not a position of formation " + std::to_string(f.id));
            RoleRecord r{position, index, this, &scene_.tables->patrolOf(position), line, &roles[slot]};
            auto role = createRole(scene_, r);
            // Replaces the default speed after the factory has finished, so code run inside
            // createRole still sees the default.
            role->movespeed = scene_.tables->numerica.roleMoveSpeed;
            role->partName = kLineNames[line - 1];
            // The plain pointers are taken before the move into players_, which leaves role empty.
            scene_.rolesMap.push_back(role.get());
            byPosition_[position] = role.get();
            players_.push_back(std::move(role));
        }
    }
    // Needs the complete team, since it places everyone and may choose the kicker by distance to
    // the ball.
    changeTeamPositions(index);
}

Role* Team::player(const std::string& position) const {
    auto it = byPosition_.find(position);
    return it == byPosition_.end() ? nullptr : it->second;
}

// Builds the map of positions to points on first use and keeps it by name. Any name other than
// Start_Atk_Pos reads the defensive layout. A missing point raises before anything is stored.
const std::map<std::string, Point>& Team::layout(const std::string& name) {
    auto cached = positions_.find(name);
    if (cached != positions_.end()) return cached->second;
    const FormationRecord& f = *formationData;
    const auto& points = name == "Start_Atk_Pos" ? f.Start_Atk_Pos : f.Start_Def_Pos;
    std::map<std::string, Point> byName;
    for (std::size_t slot = 0; slot < f.NUM.size(); ++slot) {
        if (!points[slot]) {
            raise("阵型配置出错:" + std::to_string(f.id) + "阵型中" + name + "位置无法找到" + f.NUM[slot] + "相关配置");
        }
        byName[f.NUM[slot]] = *points[slot];
    }
    return positions_[name] = std::move(byName);
}

// Layout points are written for one side; mirrored turns them to the side played now. startPos
// keeps the turned point, so after a change of ends it is out of date until he is placed again.
void Team::place(Role& role, Point p) {
    Point q = mirrored(p, index);
    role.setPosition(q.x, q.y);
    role.setDirection(index == 2 ? -1 : 1, 0);
    role.startPos = q;
}

// idx and index are separate: idx 1 means this team kicks off and picks the layout, while index
// decides the half. A team with index 2 called with idx 1 gets the attacking layout on its own
// side.
void Team::changeTeamPositions(int idx) {
    const auto& points = layout(idx == 1 ? "Start_Atk_Pos" : "Start_Def_Pos");
    for (auto& role : players_) {
        place(*role, points.at(role->index));
        role->changeAction("Wait");
    }
    // Clearing the old kicker keeps start from making a pass for a team that does not kick off.
    kickoff = nullptr;
    if (idx != 1) return;
    // Chosen after everyone is placed, as it goes by distance; the ball must already lie where
    // play restarts.
    kickoff = getNearestPlayerToBall();
    Point b = scene_.ball->getPosition();
    // With the ball at x 0 the kicker stands at -10 for side 1 and at 10 for side 2. startPos
    // still holds his formation point.
    kickoff->setPosition(index == 1 ? b.x - kKickoffBehind : b.x + kKickoffBehind, b.y);
    kickoff->changeState(Role::Kickoff);
}

void Team::changeSpecialPosition(const std::string& type, int idx) {
    const auto& spots = scene_.tables->role_position_2.spots(type, idx == 1);
    const FormationRecord& f = *formationData;
    // Spots are matched by slot number, so their order must be that of NUM.
    for (std::size_t slot = 0; slot < f.NUM.size(); ++slot) place(*player(f.NUM[slot]), spots[slot]);
}

void Team::exchangeField(int newIndex) {
    // Nobody moves here; the new side shows at the next placing. initIndex is left alone.
    index = newIndex;
    for (auto& role : players_) role->exchangeField(newIndex);
}

void Team::start() {
    for (auto& role : players_) {
        // The kicker stays in Kickoff until the pass below; Wait and prepareStart would take him
        // out of it.
        if (role->State == Role::Kickoff) continue;
        role->changeState(Role::Wait);
        role->prepareStart();
    }
    if (kickoff) {
        auto fromCentre = [](double lo, double hi) {
            return [lo, hi](Role& r) {
                double d = geomatry2d::magnitude(r.posX, r.posY);
                return lo < d && d < hi;
            };
        };
        // Distances are measured from the centre spot, not from the kicker. getMate returns the
        // first match in making order, not the nearest. If the ring from 30 to 600 is empty, the
        // one from 10 to 1000 is tried, and target is null when that fails too.
        Role* target = getMate(kickoff, fromCentre(30, 600));
        if (!target) target = getMate(kickoff, fromCentre(10, 1000));
        kickoff->changeState(Role::Pass, StateArgs{.footballer = target});
    }
    // The monitor outlasts restarts, so a second start must not install it again.
    if (!monitor_.installed()) monitor_.install([this](double, double) { monitorBall(); });
}

void Team::monitorBall() {
    Ball& ball = *scene_.ball;
    int state = ball.getState();
    if (state == Ball::Free || state == Ball::Bouncing) {
        Role* chaser = getNearestPlayerToBall();
        // Without a chaser, s is empty and equals none of the states below, so the pointer is not
        // touched.
        auto s = chaser ? chaser->State : std::nullopt;
        // Just these three states may be interrupted. A man already in ChaseBall is left out too,
        // otherwise he would enter it afresh at every step.
        if (s == Role::Wait || s == Role::MoveForward || s == Role::Defense) chaser->changeState(Role::ChaseBall);
    } else if (state == Ball::Controlled) {
        Role* holder = ball.getMaster();
        Role* marker = getNearestPlayerToBall();
        // The test on defenseTarget keeps a marker from re-entering Defense each step while he
        // already has this holder. The target is set before the state, so the entered operation
        // can use it.
        if (holder && marker && holder->team != this && marker->defenseTarget != holder &&
            marker->State != Role::Trip) {
            marker->changeDefenseTarget(holder);
            marker->changeState(Role::Defense);
        }
    }
}

void Team::getBall(Role*) {
    // A pass between team-mates changes nothing while the flag is set, so the runs under way go
    // on. lostBall has no such guard and sends the outfield into defence at each call.
    if (haveBall) return;
    haveBall = true;
    prepareAttack();
}

void Team::lostBall() {
    haveBall = false;
    prepareDefense();
}

void Team::prepareAttack() {
    for (auto& role : players_)
        if (role->partID <= 3 && role->State != Role::Dribbling) role->changeState(Role::MoveForward);
    State = Attacking;
}

void Team::prepareDefense() {
    // A tackle or a fall under way is played out instead of being cut short.
    for (auto& role : players_)
        if (role->partID <= 3 && role->State != Role::Tackling && role->State != Role::Trip)
            role->changeState(Role::Defense);
    State = Defending;
}

Role* Team::getNearestPlayerToPos(double x, double y, const Role* except) const {
    Role* nearest = nullptr;
    double best = 0;
    for (const auto& role : players_) {
        if (role->index == "GK" || role.get() == except) continue;
        double d = geomatry2d::distance2(role->posX, role->posY, x, y);
        // Squared distances order the same as real ones. The strict comparison leaves a tie with
        // the footballer made earlier, and the result is null when nobody qualifies.
        if (!nearest || d < best) {
            nearest = role.get();
            best = d;
        }
    }
    return nearest;
}

Role* Team::getNearestPlayerToBall() const {
    Point b = scene_.ball->getPosition();
    return getNearestPlayerToPos(b.x, b.y);
}

Role* Team::getNearestPlayerToGate() const { return getNearestPlayerToPos(goalPosition.x, goalPosition.y); }

void Team::prepareChaseBall(double x, double y) {
    if (Role* r = getNearestPlayerToPos(x, y)) r->changeState(Role::ChaseBall);
}

void Team::prepareReceiveBall(double x, double y) {
    if (Role* r = getNearestPlayerToPos(x, y)) r->changeState(Role::ReceiveHigh, StateArgs{.point = Point{x, y}});
}

Role* Team::getMate(const Role* role, const std::function<bool(Role&)>& filter) const {
    // An empty filter accepts every mate, so the first one made is returned.
    for (const auto& mate : players_)
        if (mate.get() != role && (!filter || filter(*mate))) return mate.get();
    return nullptr;
}

// Results are looked up by the side the team began on, so a change of ends does not swap them.
std::string Team::getResult() const { return scene_.result[initIndex == 2 ? 1 : 0]; }

int Team::getDifScore() const {
    if (!scene_.match) return 0;
    auto [side1, side2] = scene_.match->getScore();
    // Read by the side played now: with a score of 2 and 1, index 2 gets -1. Before there is a
    // match the difference is 0.
    return index == 1 ? side1 - side2 : side2 - side1;
}

void Team::recordGoal(const std::string& scorer) {
    records.goals.push_back({scorer, scene_.match ? scene_.match->clockText() : clockText(0)});
}

void Team::stopMove() {
    for (auto& role : players_) role->changeState(Role::Wait);
}

void Team::standStill() {
    for (auto& role : players_) {
        role->changeState(Role::Wait);
        // A new pose: the end of an action under way, and what it would start, never comes.
        role->changeAction("Wait");
    }
}

void Team::cheer(std::function<void()> callback) {
    Point spot{index == 1 ? 1250.0 : -1250.0, 400};
    std::vector<Role*> near;
    for (auto& role : players_)
        if (role->index != "GK" && geomatry2d::distance2(role->posX, role->posY, spot.x, spot.y) <= 1000.0 * 1000.0)
            near.push_back(role.get());
    // The camera and each footballer report once; the last report ends the celebration.
    auto pending = std::make_shared<std::size_t>(near.size() + 1);
    auto done = std::make_shared<std::function<void()>>(std::move(callback));
    // Copies of this function share one counter, so three footballers and the camera make it 4.
    // The callback is moved out before it runs, so it is released afterwards and cannot run twice.
    auto arrived = [pending, done] {
        if (--*pending != 0 || !*done) return;
        auto cb = std::move(*done);
        *done = nullptr;
        cb();
    };
    // The full count is set before anyone starts, so a footballer who reports at once cannot end
    // the celebration early. With nobody near, the camera's report alone ends it.
    for (Role* role : near) role->changeState(Role::Cheer, StateArgs{.point = spot, .callback = arrived});
    scene_.cameraMoveTo(scene_.project(spot.x, spot.y), arrived);
}

void Team::winCheer() {
    for (auto& role : players_) {
        if (role->index == "GK") continue;
        role->stopMove();
        // No place and no callback are given, so unlike cheer nothing waits for these footballers.
        role->changeState(Role::Cheer);
    }
}

void Team::dismay() {
    // Calls the operation directly instead of entering state 13, and the goalkeeper is included.
    for (auto& role : players_) role->dismay();
}

}  // namespace velmora::match
