/*
 * Plays sprite sets by number or by action name, choosing among directional variants of a name by
 * the current direction. buildResolver indexes the set names once; after that resolve turns an
 * action into a set number and a direction, and also records the action in lst_. The methods that
 * switch action pass the number to the base animation and the direction to applyFlips.
 * setDirection resolves lst_ again, which is why a directional action is remembered by name.
 */
#include "kilnplugins/sprite_ex.hpp"

#include <cmath>

namespace velmora {

std::shared_ptr<AniSprite> AniSprite::create(const engine::Agent::Ptr& agent, engine::SpriteSheet::Ptr sheet,
                                             engine::SpriteSet::Ptr set, int action) {
    std::shared_ptr<AniSprite> s(new AniSprite(std::move(sheet), std::move(set)));
    s->attachTo(agent);
    // Action 0 means none, as set numbers start at 1.
    if (action) s->change(action);
    return s;
}

DSprite::Ptr DSprite::newDSprite(const engine::Agent::Ptr& agent, engine::SpriteSheet::Ptr sheet,
                                 engine::SpriteSet::Ptr set, DirectionTable dt, std::optional<SpriteAction> action) {
    Ptr s(new DSprite(std::move(sheet), std::move(set)));
    // Has to come before changeAction, which looks names up in the tables built here.
    s->buildResolver(std::move(dt));
    s->attachTo(agent);
    if (action) s->changeAction(*action);
    return s;
}

void DSprite::buildResolver(DirectionTable dt) {
    for (auto& d : dt) {
        // Unit vectors make the products in resolve compare angles, not lengths; a zero vector
        // stays as it is.
        double len = std::hypot(d.x, d.y);
        if (len > 0) d.x /= len, d.y /= len;
    }
    dt_ = std::move(dt);
    if (!spriteSet()) return;
    const auto& sets = spriteSet()->sets();
    for (std::size_t n = 0; n < sets.size(); ++n) {
        const std::string& name = sets[n].name;
        int number = int(n + 1);
        plain_.emplace(name, number);
        for (std::size_t i = 0; i < dt_.size(); ++i) {
            std::string tail = "_" + dt_[i].suffix;
            // The length test comes first because the unsigned subtraction would wrap for a name
            // shorter than the tail.
            if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) continue;
            auto& group = groups_[name.substr(0, name.size() - tail.size())];
            // One slot per direction, 0 where no set exists. With suffixes "l" and "r", a third
            // set named "walk_l" makes the group "walk" hold 3, 0.
            group.resize(dt_.size(), 0);
            group[i] = number;  // directions that share a suffix share the set
        }
    }
}

DSprite::Last DSprite::toLast(const SpriteAction& a) {
    if (const int* n = std::get_if<int>(&a)) return *n;
    return std::get<std::string>(a);
}

DSprite::Resolved DSprite::resolve(const Last& action) {
    if (const int* n = std::get_if<int>(&action)) {
        lst_ = *n;
        return {*n, {}};
    }
    const std::string* name = std::get_if<std::string>(&action);
    if (!name) {
        lst_ = std::monostate{};
        return {};
    }
    auto g = groups_.find(*name);
    if (g == groups_.end()) {
        auto p = plain_.find(*name);
        int set = p == plain_.end() ? 0 : p->second;
        // Stored as a number, so a later setDirection finds the same set; an unknown name becomes
        // 0.
        lst_ = set;
        return {set, {}};
    }
    lst_ = *name;
    std::optional<std::size_t> best;
    double bestDot = 0;
    for (std::size_t i = 0; i < dt_.size(); ++i) {
        // Directions this action has no set for are passed over, so the closest available one is
        // used. For direction (3, 1), entries (1, 0) and (0, 1) score 3 and 1, and the first wins.
        if (!g->second[i]) continue;
        double dot = dx_ * dt_[i].x + dy_ * dt_[i].y;
        if (!best || dot > bestDot) best = i, bestDot = dot;  // equal products: the earlier wins
    }
    if (!best) return {};
    return {g->second[*best], best};
}

void DSprite::applyFlips(const Resolved& r) {
    dir_ = r.dir;
    setFlipX(r.dir && dt_[*r.dir].flipx);
    setFlipY(r.dir && dt_[*r.dir].flipy);
}

void DSprite::changeAction(const SpriteAction& action, bool keep) {
    Resolved r = resolve(toLast(action));
    change(r.set, keep);
    applyFlips(r);
}

void DSprite::restartAction(const SpriteAction& action) {
    Resolved r = resolve(toLast(action));
    restart(r.set);
    applyFlips(r);
}

void DSprite::setDirection(double x, double y) {
    dx_ = x, dy_ = y;
    // The direction is kept for the next action even when there is none to update now.
    if (std::holds_alternative<std::monostate>(lst_)) return;
    Resolved r = resolve(lst_);
    change(r.set, true);
    applyFlips(r);
}

void DSprite::playAction(const SpriteAction& action, std::function<void()> onover) {
    // Must read lst_ before resolve below overwrites it with the action being played.
    if (!coverlst_ && !std::holds_alternative<std::monostate>(lst_)) coverlst_ = lst_;
    std::optional<Last> back = coverlst_;
    Resolved r = resolve(toLast(action));
    std::weak_ptr<DSprite> weak = std::static_pointer_cast<DSprite>(shared_from_this());
    // A weak pointer keeps the callback from owning the sprite. The action to return to is
    // resolved only when this runs, so it follows a direction set in the meantime.
    play(r.set, [weak, back, onover = std::move(onover)]() {
        if (onover) onover();
        auto self = weak.lock();
        if (!self || !back || !self->isOver()) return false;  // onover started something else
        Resolved b = self->resolve(*back);
        self->restart(b.set);
        self->applyFlips(b);
        return true;
    });
    applyFlips(r);
}

}  // namespace velmora
