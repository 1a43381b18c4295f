/*
 * Implements the common footballer: the factory builds him, later calls place and move him, and
 * changeState switches what he does. Movement goes through one slot of the step order, so
 * startMove replaces the running movement, and the movement rules work on unit vectors scaled by
 * movespeed and dt. The counter stateEntries_ ties delayed animation callbacks to the state entry
 * that started them. The team index from getTeamID picks which of two prepared zone sets applies,
 * so a change of ends needs no rebuilding.
 */
#include "scripts/core/Role.hpp"

#include <algorithm>

#include "kilnplugins/geomatry2d.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/Referee.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/formula.hpp"

namespace velmora::match {

namespace {
constexpr double kEnergyPerStep = 0.02;  // 1.25 a second of match time, without a ceiling
}  // namespace

// changeState uses the keys to reject unknown numbers and getStateName uses the text, but the call
// itself is picked by the switch in changeState. A new state therefore needs an entry in both
// places: with only a table entry, State would change and no operation would run.
const std::map<int, std::string>& Role::stateFilter() {
    static const std::map<int, std::string> table{
        {1, "wait"},
        {2, "chaseBall"},
        {3, "changeDribbling"},
        {4, "prepareIntercept"},
        {5, "tackling"},
        {6, "steal"},
        {7, "passBall"},
        {8, "shoot"},
        {9, "moveForward"},
        {10, "trip"},
        {11, "prepareReceiveHigh"},
        {12, "cheer"},
        {13, "dismay"},
        {14, "defenseState"},
        {15, "kickoff"},
    };
    return table;
}

const std::map<int, std::string>& Role::leaveStateFilter() {
    static const std::map<int, std::string> table{{3, "leaveDribbling"}};
    return table;
}

// Without roleData, id and skill stay empty and attributes keep their defaults. Nothing virtual is
// called here, because inside this constructor such a call would reach Role's version and not the
// override of a goalkeeper or referee; createRole does that work afterwards.
Role::Role(Scene& scene, const RoleRecord& r)
    : index(r.index),
      teamid(r.teamid),
      team(r.team),
      posData(r.posData),
      partID(r.partID),
      roleData(r.roleData),
      scene_(scene) {
    if (roleData) {
        id = roleData->id;
        skill = roleData->skill;
        attributes = roleData->attributes;
    }
}

Role::~Role() = default;

std::shared_ptr<Role> createRole(Scene& scene, const RoleRecord& record) {
    std::shared_ptr<Role> role;
    if (record.partID == 4) {
        role.reset(new Keeper(scene, record));
    } else if (record.isReferee) {
        role.reset(new Referee(scene, record));
    } else {
        role.reset(new Role(scene, record));
    }
    // By now a shared_ptr owns him, so weak_from_this works inside both calls, and he is freed if
    // one of them throws. init comes first because it takes the movement slot and sets up the data
    // that createNode may build on.
    role->init();
    role->createNode();
    return role;
}

void Role::init() {
    move_ = scene_.steps.slot(phase());
    setPosition(0, 0);
    canTackle = canSteal = true;
    buffs.clear();
    initAlertArea();
    initPositionRule();
    initEnergy();
    // An input of -1 means no skill. The growth installed by initEnergy goes on counting, but
    // checkEnergy answers false whatever the amount.
    if (skill == -1) {
        skill.reset();
        noSkill_ = true;
    }
}

void Role::createNode() { labelName(); }

void Role::labelName() {
    if (scene_.debug.showPlayerPosName) {
        name = index;
    } else if (roleData && roleData->name) {
        name = *roleData->name;
    } else if (auto card = id ? scene_.cardName(*id) : std::nullopt) {
        name = *card;
    } else {
        name = index;
    }
}

// An unset index is taken from the team once and then kept, so a later change of ends must come
// through exchangeField. With neither index nor team the answer is 1.
int Role::getTeamID() {
    if (!teamid && team) teamid = team->getIndex();
    return teamid.value_or(1);
}

void Role::setPosition(double x, double y) {
    posX = x;
    posY = y;
    // The projection is stored here, so writing posX or posY directly would leave the screen
    // position behind.
    screen_ = scene_.project(x, y);
}

void Role::setDirection(double dx, double dy) {
    auto [nx, ny] = geomatry2d::normalize(dx, dy);
    if (nx == 0 && ny == 0) return;  // no direction: the facing stays
    facing_ = Point{nx, ny};
}

void Role::startMove(StepOrder::Fn move) {
    // The check stands before stopMove so that an empty function is refused while the present
    // movement is still in place.
    check(static_cast<bool>(move), "role:startMove需要给定move方法");
    stopMove();
    move_.install(std::move(move));
}

void Role::stopMove() { move_.clear(); }

void Role::runAlong(double dx, double dy, double dt) {
    // The step is the vector times movespeed times dt: at 400 and a dt of 0.016 a unit vector
    // moves him 6.4. A longer vector would make him faster, hence the callers normalize first.
    setPosition(posX + dx * movespeed * dt, posY + dy * movespeed * dt);
    setDirection(dx, dy);
}

// Takes a full step without regard to the distance left, so close to the target it would run past;
// goTo calls it just when the target is farther than a step.
void Role::runToward(Point target, double dt) {
    moveTarget_ = target;
    auto [dx, dy] = geomatry2d::normalize(target.x - posX, target.y - posY);
    if (dx == 0 && dy == 0) return;  // already there: he stands this step
    runAlong(dx, dy, dt);
}

void Role::goTo(Point target, double dt) {
    double s = movespeed * dt;
    // Comparing squares saves a root. With a step of 6.4, a target 10 away gives 40.96 < 100 and
    // he runs; at 5 away, 40.96 < 25 fails and he is put exactly on the point. That exact landing
    // lets callers test arrival with ==. The landing step leaves his facing alone.
    if (s * s < geomatry2d::distance2(posX, posY, target.x, target.y)) {
        runToward(target, dt);
    } else {
        setPosition(target.x, target.y);
    }
}

// Unlike runAlong, the facing does not follow the run, so he can step sideways or backwards while
// watching the ball.
void Role::keeperStep(double dx, double dy, double dt) {
    Point from = getPosition();
    setPosition(posX + dx * movespeed * dt, posY + dy * movespeed * dt);
    Point ball = scene_.ball->getPosition();
    setDirection(ball.x - from.x, ball.y - from.y);
}

void Role::changeState(int state, StateArgs args) {
    auto op = stateFilter().find(state);
    // An unknown number raises before anything has changed, so the old state stays whole.
    if (op == stateFilter().end()) raise("error state:" + std::to_string(state));
    // Runs while State still holds the old number. Entering 3 from 3 counts as leaving too.
    if (State && leaveStateFilter().count(*State)) leaveDribbling(state);
    State = state;
    // Both State and the counter are updated before the operation runs, so an operation that calls
    // playInState records its own entry, and one that enters another state nests correctly.
    ++stateEntries_;
    scene_.note([&](TraceLine& l) { l << "role" << (team ? team->initIndex : 0) << index << state; });
    switch (state) {
        case Wait: return wait();
        case ChaseBall: return chaseBall();
        case Dribbling: return changeDribbling(args.footballer);
        case Intercept: return prepareIntercept(args.footballer);
        case Tackling: return tackling(args.footballer);
        case Steal: return steal(args.footballer);
        case Pass: return passBall(args.footballer);
        case Shoot: return shoot();
        case MoveForward: return moveForward();
        case Trip: return trip();
        case ReceiveHigh:
            // The point is dereferenced on the next line, so state 11 cannot be entered without
            // it; the distance may stay empty.
            check(args.point.has_value(), "state 11 needs the landing point");
            return prepareReceiveHigh(args.point->x, args.point->y, args.distance);
        case Cheer: return cheer(args.point, std::move(args.callback));
        case Dismay: return dismay();
        case Defense: return defenseState();
        case Kickoff: return kickoff();
    }
}

std::string Role::getStateName() const {
    if (!State) return {};
    auto op = stateFilter().find(*State);
    return op == stateFilter().end() ? std::string() : op->second;
}

void Role::resetState() {
    changeAction("Run");
    // A dribbler keeps his state and gets just the running animation. Others follow the team's
    // state, and without a team it is MoveForward.
    if (State == Dribbling) return;
    changeState(team && team->getState() == Team::Defending ? Defense : MoveForward);
}

// The landing point is ignored, since chasing aims at the ball itself.
void Role::prepareReceive(double, double) {
    stopMove();
    changeState(ChaseBall);
}

void Role::withBallMove(double dx, double dy) { scene_.ball->setPosition(posX + 30 * dx, posY + 30 * dy); }

void Role::start() { changeState(MoveForward); }

void Role::changeAction(const std::string& action) {
    if (scene_.animations) scene_.animations->loop(*this, action);
}

void Role::playAction(const std::string& action, std::function<void()> done) {
    // Without an animation port, done is dropped uncalled, so nothing may rely on it for progress
    // when no port is set.
    if (scene_.animations) scene_.animations->playOnce(*this, action, std::move(done));
}

// Remembers the entry number and not the state, so re-entering the same state also cancels the
// follow-up: started at entry 7, it is dropped once the counter reads 8. The weak pointer covers
// an animation that ends after he is gone.
void Role::playInState(const std::string& action, std::function<void()> next) {
    std::weak_ptr<Role> weak = weak_from_this();
    std::uint64_t entry = stateEntries_;
    playAction(action, [weak, entry, next = std::move(next)] {
        auto self = weak.lock();
        if (self && self->stateEntries_ == entry) next();
    });
}

void Role::passiveSkill(int skillId) {
    // An empty result means the skill did not take effect: no buff and no cut-in. Buffs are keyed
    // by skill id, so a repeated cast replaces the earlier one instead of adding to it.
    auto buff = formula::passSKillCast(scene_, skillId, *this);
    if (!buff) return;
    addBuff(*buff);
    showPassiveEffect(skillId);
}

void Role::showPassiveEffect(int skillId) {
    if (scene_.cutIns) scene_.cutIns->passiveSkills(*this, skillId, nullptr);
}

void Role::leaveDribbling(int) {
    if (scene_.debug.debugmode) return;
    std::weak_ptr<Role> weak = weak_from_this();
    // The label outlives the dribble by 0.5. The state is read again at the end, so a footballer
    // who is dribbling once more by then keeps his label.
    scene_.rtAgent->timeout(0.5, [weak] {
        auto self = weak.lock();
        if (self && self->State != Dribbling) self->labelShown = false;
    });
}

void Role::initEnergy() {
    energy = 0;
    energyGrowth_ = scene_.steps.slot(StepOrder::Phase::Energy);
    // The function holds a bare this, so it must not run after he is destroyed.
    energyGrowth_.install([this](double, double) { energy += kEnergyPerStep; });
}

void Role::addEnergy(double value) {
    if (noSkill_) return;
    // Added energy is capped at the cost of a shot skill: if that cost were 100, 98 plus 5 would
    // give 100.
    energy = std::min(energy + value, scene_.tables->numerica.shootSKillNeedEnergy);
}

bool Role::checkEnergy() const { return !noSkill_ && energy >= scene_.tables->numerica.shootSKillNeedEnergy; }

void Role::costEnergy() {
    if (!noSkill_) energy = 0;
}

void Role::initAlertArea() {
    if (!posData) return;
    atkArea = posData->atkArea;
    defArea = posData->defArea;
    const ZoneTable& table = scene_.tables->map_area;
    int made = getTeamID();
    // Boxes are prepared for both team indexes, so after exchangeField the lookups switch sets by
    // index alone. The drawn boxes below are copied once, from the index he has now.
    for (int t : {1, 2}) {
        for (int id : atkArea) zones_[t - 1].atk.emplace_back(id, table.box(id).forTeam(t));
        for (int id : defArea) zones_[t - 1].def.emplace_back(id, table.box(id).forTeam(t));
    }
    for (const auto& [id, box] : zones_[made - 1].atk) atkDrawn_.push_back(box);
    for (const auto& [id, box] : zones_[made - 1].def) defDrawn_.push_back(box);
}

namespace {
// Where zones overlap, the one listed first wins.
std::optional<int> firstHolding(const std::vector<std::pair<int, Box>>& zones, double x, double y) {
    for (const auto& [id, box] : zones)
        if (box.holds(x, y)) return id;
    return std::nullopt;
}
}  // namespace

// The index must be 1 or 2, because it is used minus one to address an array of two.
std::optional<int> Role::testInAtkArea(double x, double y) { return firstHolding(zones_[getTeamID() - 1].atk, x, y); }
std::optional<int> Role::testInDefArea(double x, double y) { return firstHolding(zones_[getTeamID() - 1].def, x, y); }

int Role::getNowArea() {
    int t = getTeamID();
    auto lookup = [&](double x, double y) -> std::optional<int> {
        for (const auto& [id, box] : scene_.tables->foulZones)
            if (box.forTeam(t).holds(x, y)) return id;
        return std::nullopt;
    };
    if (auto id = lookup(posX, posY)) return *id;
    // Off the pitch: the zone of the nearest pitch point.
    double x = std::clamp(posX, -kHalfLength, kHalfLength), y = std::clamp(posY, -kHalfWidth, kHalfWidth);
    // A point on the pitch that no zone holds passes through the clamp unchanged, so a gap in the
    // zone table ends in the error below.
    if (auto id = lookup(x, y)) return *id;
    raise("出现错误,所在位置不在犯规范围");
}

void Role::initPositionRule() {
    auto it = scene_.tables->rules.find(index);
    if (it == scene_.tables->rules.end()) return;
    // Works on a copy, so writing the position name does not touch the table shared through the
    // scene. A position without an entry leaves rule_ empty, and positionRule then returns null.
    RuleList list = it->second;
    list.index = index;
    rule_ = match::positionRule(list);
}

}  // namespace velmora::match
