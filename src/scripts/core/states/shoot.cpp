// State 8: the shot. A footballer of the player's team with an active skill
// and full energy may be offered the skill shot, which always scores; any
// other shot is an ordinary one, steered toward the result fixed before
// kick-off.

#include "kilnplugins/geomatry2d.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Keeper.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/formula.hpp"

namespace velmora::match {

namespace {
constexpr double kShotSpeed = 1500;
// On target is strictly between the posts at +-105: the goal box leaves them
// out, so a shot aimed at a post from the far side never enters it.
constexpr std::int64_t kOnTargetReach = 104;
constexpr double kWideOfPost = 200;
constexpr double kShotEnergy = 50;
constexpr int kVolley = 10003, kSave = 10002;

Keeper* rivalKeeper(const Role& shooter) {
    if (!shooter.team || !shooter.team->rivalTeam) return nullptr;
    return dynamic_cast<Keeper*>(shooter.team->rivalTeam->getKeeper());
}

const char* skillCutIn(int skill) {
    switch (skill) {
        case 1: return "elevator";
        case 2: return "arc";
        default: return "boom";
    }
}
}  // namespace

void Role::shoot() {
    if (scene_.match) scene_.match->addSpecialRecord();
    stopMove();
    if (team) team->recordShoot();
    if (Keeper* keeper = rivalKeeper(*this)) setDirection(keeper->posX - posX, keeper->posY - posY);
    playInState("PreKick", [this] {
        std::weak_ptr<Role> weak = weak_from_this();
        if (skill && scene_.canCastSkill(*this) && checkEnergy()) {
            scene_.baseAgent->pause();
            scene_.cameraZoomIn([this, weak] {
                if (weak.expired()) return;
                scene_.playSound("skill_light");
                scene_.effects->play(*this, "ingame_effect_light", [this, weak] {
                    if (weak.expired()) return;
                    if (scene_.match && scene_.match->isEnded()) return scene_.baseAgent->resume();
                    scene_.prepareSkill([this] { shootSkill(); },
                                        [this] {
                                            scene_.baseAgent->resume();
                                            normalShoot();
                                        },
                                        *skill);
                });
            });
            return;
        }
        scene_.effects->play(*this, "shooting_spotlight", nullptr);
        scene_.playSound("battle_shoot");
        normalShoot();
    });
}

void Role::shootSkill() {
    scene_.baseAgent->pause();
    // A footballer without a skill of his own gets one of the three.
    int which = skill ? *skill : static_cast<int>(scene_.random.whole(1, 3));
    const char* cutIn = skillCutIn(which);
    scene_.note([&](TraceLine& l) { l << "skill" << (team ? team->initIndex : 0) << index << cutIn; });
    std::weak_ptr<Role> weak = weak_from_this();
    scene_.cutIns->activeSkill(cutIn, [this, weak] {
        if (weak.expired()) return;
        Ball& ball = *scene_.ball;
        Point goal = team ? team->getGoalPosition() : Point{1500, 0};
        ball.setPosition(goal.x, goal.y, 0);
        ball.changeState(Ball::Dead);
        ball.stopMove();
        scene_.baseAgent->resume();
        if (scene_.match) {
            scene_.match->noteShot("skill");
            scene_.match->goal(getTeamID());
        }
        costEnergy();
    });
}

void Role::normalShoot() {
    double goalX = getTeamID() == 2 ? -1500 : 1500;
    setDirection(goalX - posX, -posY);
    Keeper* keeper = rivalKeeper(*this);
    passiveSkill(kVolley);
    formula::Roll right = formula::roll(scene_, "shootRight", *this);
    std::string result = team ? team->getResult() : "lose";
    int dif = team ? team->getDifScore() : 0;
    // The side fixed to win scores until it leads by two; the side fixed to
    // lose misses unless it trails by two or more.
    const char* steer = result == "win" && dif < 2 ? "goal" : result == "lose" && dif > -2 ? "miss" : "roll";
    bool decided = steer[0] == 'g';
    bool onTarget = decided || (steer[0] == 'r' && right.success);
    Point aim{goalX, 0};
    if (onTarget) {
        aim.y = static_cast<double>(scene_.random.whole(-kOnTargetReach, kOnTargetReach));
    } else {
        aim.y = -kWideOfPost * (posY < 0 ? -1 : 1);  // on y = 0 too, wide of a post
    }
    scene_.note([&](TraceLine& l) {
        l << "shot" << (team ? team->initIndex : 0) << index << result << dif << steer << right.draw << onTarget;
    });
    playInState("Kick", [this, keeper, onTarget, decided, aim]() mutable {
        if (scene_.match && scene_.match->isEnded()) return;
        addEnergy(kShotEnergy);
        bool goal = false;
        formula::Roll save;
        if (onTarget && keeper) {
            keeper->passiveSkill(kSave);
            if (!decided) save = formula::roll(scene_, "goal", *this, keeper);
            goal = decided || save.success;
            keeper->removeBuff(kSave);
        }
        if (onTarget && !goal && keeper) {
            aim = keeper->getPosition();
            keeper->saveSucceed(aim.x, aim.y);
        } else {
            if (goal) addEnergy(kShotEnergy);
            if (keeper) keeper->saveFailed(aim.x, aim.y);
        }
        scene_.note([&](TraceLine& l) {
            l << "strike" << (team ? team->initIndex : 0) << index << aim.x << aim.y;
            if (decided || !onTarget) {
                l << "-";
            } else {
                l << save.draw;
            }
            l << goal;
        });
        if (scene_.match) scene_.match->noteShot(decided ? "steered" : goal ? "rolled" : "unsaved");
        Ball& ball = *scene_.ball;
        ball.changeState(Ball::Dead);
        ball.shootToPos(kShotSpeed, aim.x, aim.y);
        std::weak_ptr<Role> weak = weak_from_this();
        playAction("PostKick", [weak] {
            if (auto self = weak.lock()) self->resetState();
        });
        removeBuff(kVolley);
    });
}

}  // namespace velmora::match
