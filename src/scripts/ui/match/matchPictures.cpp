/*
 * Fills holder nodes with team logos, sheet frames and plain images, and tints nodes grey.
 * teamLogo looks the id up and passes a club crest to sheetFrame; for other teams it empties the
 * holder and scales down what picture adds. Failures, including exceptions from the sheet, are
 * logged and come back as null.
 */
#include "scripts/ui/match/matchPictures.hpp"

#include <cstdio>

#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/teamIcon.hpp"

namespace velmora::matchPictures {

namespace {
constexpr float kGrey = 130.0f / 255.0f;

// Works on a copy of the child list, since removing a child changes the holder's own list during
// the walk.
void clear(const engine::Node::Ptr& holder) {
    auto children = holder->children();
    for (const auto& c : children) c->remove();
}
}  // namespace

engine::Node::Ptr sheetFrame(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder, const std::string& sheet,
                             const std::string& frame, const std::string& who) {
    if (!holder) return nullptr;
    clear(holder);
    try {
        auto ani = aniCacher::getAni(sheet, kSheetFps, 1);
        if (!ani || !ani->checkAction(frame)) {
            engine::log::print(who + ": " + sheet + " has no frame " + frame);
            return nullptr;
        }
        return animation::newSpriteWith(holder, agent, ani, SpriteAction{frame});
    } catch (const std::exception& e) {
        engine::log::print(who + ": " + e.what());
        return nullptr;
    }
}

// Adds to the holder without emptying it, so a caller that wants a replacement clears first, as
// teamLogo does.
engine::Node::Ptr picture(const engine::Node::Ptr& holder, const std::string& uri, const std::string& who) {
    if (!holder) return nullptr;
    auto t = engine::textures::loadNow(uri);
    if (!t || !t->ready()) {
        engine::log::print(who + ": cannot read " + uri);
        return nullptr;
    }
    auto n = engine::Node::create();
    holder->addChild(n);
    n->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    return n;
}

engine::Node::Ptr teamLogo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder, long long resId,
                           const std::string& who) {
    if (!holder) return nullptr;
    teamIcon::TeamLogo logo = teamIcon::teamLogo(resId);
    if (logo.club) return sheetFrame(agent, holder, teamIcon::kClubSheet, logo.frame, who);
    clear(holder);
    if (!logo.image) {
        engine::log::print(who + ": no team logo " + std::to_string(resId));
        return nullptr;
    }
    auto n = picture(holder, *logo.image, who);
    if (n) n->setScale(kLogoScale);
    return n;
}

std::string countryBackground(long long country) {
    char buf[64];
    std::snprintf(buf, sizeof buf, kCountryBackground, country);
    return buf;
}

void setGrey(const engine::Node::Ptr& node, bool grey) {
    if (!node) return;
    auto c = node->maskColor();
    float v = grey ? kGrey : 1.0f;
    node->setMaskColor({v, v, v, c.a});
}

// setGrey writes equal channels, about 0.51 or 1, so red alone decides; null counts as not grey.
bool isGrey(const engine::Node::Ptr& node) { return node && node->maskColor().r < 0.99f; }

}  // namespace velmora::matchPictures
