/*
 * Draws small card portraits and records which full portrait files were loaded for them.
 * loadingRes either asks the image chain for a full portrait or composes one from two sheet
 * frames, and only the first kind enters the shared portraits map. The release functions work from
 * the player's current cards, so they have to run after any change to those cards that should
 * count.
 */
#include "scripts/ui/component/loadingSmaCardRes.hpp"

#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "scripts/aniCacher.hpp"
#include "settings/cards/rolesCardInfo.hpp"

namespace velmora::loadingSmaCardRes {

namespace {

constexpr int kSheetFps = 12;

struct State {
    std::map<std::string, bool> portraits;  // full portrait -> loaded through here and held
};
State& state() { return engine::moduleState<State>(); }

// Frame names have at least three digits: 7 becomes "007" and 112 stays "112".
std::string frameName(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// Returns null both for a frame the sheet lacks and for a sheet that throws while loading. Either
// is logged, so one bad picture leaves a gap in the card and the screen carries on.
engine::Node::Ptr addSprite(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const char* sheet,
                            int number) {
    std::string frame = frameName(number);
    try {
        auto ani = aniCacher::getAni(sheet, kSheetFps, 0);
        if (ani && ani->frameMap().count(frame))
            return animation::newSpriteWith(parent, agent, ani, SpriteAction{frame});
        engine::log::print("loadingSmaCardRes: no frame " + frame + " in " + sheet);
    } catch (const std::exception& e) {
        engine::log::print(std::string("loadingSmaCardRes: ") + sheet + ": " + e.what());
    }
    return nullptr;
}

// Entries are set to false and not erased, which lets loaded tell a portrait that was let go from
// one never loaded.
void release(const std::set<std::string>& keep) {
    for (auto& [uri, held] : state().portraits) {
        if (keep.count(uri)) continue;
        held = false;
        resourceManager::releaseRes(uri);
    }
}

// A card without a quality counts as 0 here and so keeps no portrait loaded.
std::set<std::string> ownPortraits() {
    std::set<std::string> out;
    for (const auto& card : cards::getMyCards()) {
        cards::Look look = cards::lookOf(*card);
        if (look.quality.value_or(0) > 3) out.insert(portraitUri(look.resId));
    }
    return out;
}

}  // namespace

std::string portraitUri(std::int64_t resId) {
    return "res://res/cards_small/role_small_" + std::to_string(resId) + ".png";
}

engine::Node::Ptr loadingRes(const engine::Agent::Ptr& agent, const cards::Look& card, const engine::Node::Ptr& node) {
    auto child = engine::Node::create();
    node->addChild(child);
    // The y axis points down, so the rise is negative.
    child->setPosition(0, -kPortraitRise);
    // The kind goes by the picture id's first digit, as the file names do.
    if (cards::Look{std::nullopt, card.resId}.portraitQuality() > 3) {
        std::string uri = portraitUri(card.resId);
        // The callback may run long after the card is gone; a weak pointer keeps it from holding
        // the node alive.
        std::weak_ptr<engine::Node> weak = child;
        resourceManager::addToImageLoadChain(uri, [uri, weak](const engine::Texture::Ptr& t) {
            // Noted before the node is checked, because the image has to be released later even
            // when nothing is left to show it.
            state().portraits[uri] = true;
            auto shown = weak.lock();
            if (!shown || !shown->alive() || !t->ready()) return;
            auto image = engine::Node::create();
            image->setPresentation(
                std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
            shown->addChild(image);
        });
        return child;
    }
    // Without parts the caller still gets the positioned child, just empty.
    auto parts = rolesCardInfo::parts(card.resId);
    if (!parts) {
        engine::log::print("loadingSmaCardRes: no portrait parts for picture " + std::to_string(card.resId));
        return child;
    }
    auto torso = engine::Node::create();
    child->addChild(torso);
    auto head = engine::Node::create();
    child->addChild(head);
    addSprite(agent, torso, kTorsoSheet, parts->torso);
    if (auto sprite = addSprite(agent, head, kHeadSheet, parts->head)) sprite->setAnchor(0, 0.5);
    return child;
}

void releaseResources() { release(ownPortraits()); }

void releaseResourcesMode(std::int64_t resId) {
    std::set<std::string> own = ownPortraits();
    std::string kept = portraitUri(resId);
    for (const auto& uri : own)
        if (uri != kept) {
            state().portraits[uri] = false;
            resourceManager::releaseRes(uri);
        }
}

std::optional<bool> loaded(const std::string& uri) {
    // Looked up with find, since indexing the map would add an entry for a file that was never
    // loaded.
    auto& p = state().portraits;
    auto it = p.find(uri);
    if (it == p.end()) return std::nullopt;
    return it->second;
}

}  // namespace velmora::loadingSmaCardRes
