// The position functions of the position rules: each yields a point in pitch
// units, read in the footballer's own frame, or nothing.

#include <map>

#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/rule/positionRule.hpp"

namespace velmora::match::positions {

namespace {
Yield at(Point p) { return Yield{p.x, p.y}; }

template <class Fn>
PointMaker plain(Fn fn) {
    return [fn](const std::vector<engine::Value>& args) -> PointFunction {
        if (!args.empty()) throw RuleError("takes no arguments");
        return fn;
    };
}

std::optional<double> numberArg(const std::vector<engine::Value>& args, std::size_t i) {
    if (i >= args.size() || args[i].isNil()) return std::nullopt;
    if (!args[i].isNumber()) throw RuleError("argument " + std::to_string(i + 1) + " is not a number");
    return args[i].asNumber();
}

std::string nameArg(const std::vector<engine::Value>& args) {
    if (args.size() != 1 || !args[0].isString()) throw RuleError("takes one position name");
    return args[0].asString();
}

// A point of the table, read mirrored for team index 2. Without y it yields an x alone.
PointFunction point(const std::vector<engine::Value>& args) {
    if (args.size() > 2) throw RuleError("takes x and y");
    std::optional<double> x = numberArg(args, 0), y = numberArg(args, 1);
    return [x, y](const Scene&, Role& r) {
        bool turned = r.getTeamID() == 2;
        Yield p;
        if (x) p.x = turned ? -*x : *x;
        if (y) p.y = turned ? -*y : *y;
        return p;
    };
}

PointFunction playerOf(const std::vector<engine::Value>& args, bool rival) {
    std::string position = nameArg(args);
    return [position, rival](const Scene&, Role& r) {
        Team* team = rival ? r.team->rivalTeam : r.team;
        Role* mate = team ? team->player(position) : nullptr;
        return mate ? at(mate->getPosition()) : Yield{};
    };
}

const std::map<std::string, PointMaker>& vocabulary() {
    static const std::map<std::string, PointMaker> v{
        {"gatePosition", plain([](const Scene&, Role& r) {
             return at(mirrored({-kHalfLength, 0}, r.getTeamID()));
         })},
        {"oppoGatePosition", plain([](const Scene&, Role& r) {
             return at(mirrored({kHalfLength, 0}, r.getTeamID()));
         })},
        {"point", point},
        {"playerByIndex", [](const std::vector<engine::Value>& a) { return playerOf(a, false); }},
        {"oppoPlayerByIndex", [](const std::vector<engine::Value>& a) { return playerOf(a, true); }},
        {"selfStartPos", plain([](const Scene&, Role& r) { return at(r.getStartPos()); })},
        // Level with the ball along the pitch, a fifth of the way toward it across.
        {"ballPosX", plain([](const Scene& s, Role& r) {
             Point b = s.ball->getPosition();
             return Yield{b.x, 0.8 * r.posY + 0.2 * b.y};
         })},
        // 50 from the centre spot along his facing, not from him.
        {"selfForward", plain([](const Scene&, Role& r) {
             Point f = r.getDirection();
             return Yield{50 * f.x, 50 * f.y};
         })},
        {"ballPos", plain([](const Scene& s, Role&) { return at(s.ball->getPosition()); })},
    };
    return v;
}
}  // namespace

const PointMaker* find(const std::string& name) {
    auto it = vocabulary().find(name);
    return it == vocabulary().end() ? nullptr : &it->second;
}

}  // namespace velmora::match::positions
