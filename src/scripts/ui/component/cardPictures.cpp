/*
 * Builds the node trees for a card's big and small pictures and handles loading and releasing the
 * big portrait's files. Both drawings start from a Look, taken from a Card or read out of a bare
 * record. portraitImages alone decides which files make up the big portrait, and createCard,
 * addCardsRes and removeCardsRes all ask it, so the files preloaded, drawn and released agree for
 * equal Looks. A missing sheet, frame or portrait part is logged and the card is returned without
 * that piece.
 */
#include "scripts/ui/component/cardPictures.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "launcher/base.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "settings/cards/rolesCardInfo.hpp"

namespace velmora::cards {

namespace {

constexpr const char* kBaseSheet = "res://res/cards/card_base.plist";
constexpr const char* kSmallBaseSheet = "res://res/cards_small/card_base_small.plist";
constexpr int kBackgroundFps = 12;
constexpr double kPortraitRise = 44;

// The pattern must hold exactly one long long conversion, such as %lld or %03lld. Text beyond 127
// characters is cut off.
std::string format(const char* fmt, long long n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

int firstDigit(std::int64_t n) {
    // The magnitude unsigned, since the most negative id has no positive twin.
    unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    while (m >= 10) m /= 10;
    // Dividing by ten until one digit is left gives the leading one: 4012 goes 401, 40, 4. For 0
    // the result is 0.
    return static_cast<int>(m);
}

// A still frame of a sheet under the node; a sheet or frame that is missing is reported.
void addFrame(const engine::Node::Ptr& node, const char* sheet, const std::string& frame) {
    try {
        auto ani = aniCacher::getAni(sheet, kBackgroundFps, 0);
        if (!ani || !ani->frameMap().count(frame)) {
            engine::log::print(std::string("cards: no frame ") + frame + " in " + sheet);
            return;
        }
        animation::newImageRectWithAni(node, ani, frame);
    } catch (const std::exception& e) {
        engine::log::print(std::string("cards: ") + sheet + ": " + e.what());
    }
}

engine::Node::Ptr addImage(const engine::Node::Ptr& parent, const std::string& uri) {
    auto node = engine::Node::create();
    parent->addChild(node);
    auto t = engine::textures::loadNow(uri);
    if (!t->ready()) engine::log::print("cards: cannot show " + uri);
    // The rectangle takes the texture's own size, so the picture is drawn unscaled. A texture that
    // is not ready is logged but still attached.
    node->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    return node;
}

engine::Node::Ptr newCardNode(const engine::Node::Ptr& parent) {
    auto node = engine::Node::create();
    parent->addChild(node);
    return node;
}

}  // namespace

int Look::portraitQuality() const { return quality.value_or(firstDigit(resId)); }

Look lookOf(const Card& card) { return {card.quality(), static_cast<std::int64_t>(card.number("resId"))}; }

std::optional<Look> lookOf(const engine::Value& record) {
    try {
        // Whatever is thrown while the fields are read ends as a log line and an empty result, so
        // callers must test it before drawing.
        engine::record::Field f(record);
        f.table();
        Look look;
        look.resId = idOf(f["resId"]);
        if (auto q = f["quality"].optWhole(1, 6)) look.quality = static_cast<int>(*q);
        return look;
    } catch (const std::exception& e) {
        engine::log::print(std::string("cards: no picture: ") + e.what());
        return std::nullopt;
    }
}

std::vector<std::string> portraitImages(const Look& card) {
    if (card.portraitQuality() > 3) return {format("res://res/cards/role_%lld.png", card.resId)};
    auto parts = rolesCardInfo::parts(card.resId);
    if (!parts) {
        engine::log::print("cards: no portrait parts for picture " + std::to_string(card.resId));
        return {};
    }
    // The head comes first and the torso second, and createCard picks them by that position. Head
    // 7 and torso 12 give role_bighead_007.png and role_bigtorso_012.png.
    return {format("res://res/cards/role_bighead_%03lld.png", parts->head),
            format("res://res/cards/role_bigtorso_%03lld.png", parts->torso)};
}

engine::Node::Ptr createCard(const engine::Node::Ptr& parent, const Look& card) {
    auto node = newCardNode(parent);
    // The background needs an explicit quality, while the portrait falls back to the first digit
    // of resId. The small card uses that fallback for its background too.
    if (card.quality) addFrame(node, kBaseSheet, "card_base_bg_" + std::to_string(*card.quality) + ".png");
    auto portrait = engine::Node::create();
    node->addChild(portrait);
    portrait->setPosition(0, -kPortraitRise);
    auto images = portraitImages(card);
    if (images.size() == 1) {
        addImage(portrait, images[0]);
    } else if (images.size() == 2) {
        // The torso centred on the portrait point, the head standing on it and drawn over it.
        addImage(portrait, images[1]);
        addImage(portrait, images[0])->setAnchor(0, 0.5);
    }
    funcs::SamplerEffectPng(node);
    return node;
}

engine::Node::Ptr createSmallCard(const engine::Node::Ptr& parent, const Look& card) {
    auto node = newCardNode(parent);
    addFrame(node, kSmallBaseSheet, "card_base_small_bg_" + std::to_string(card.portraitQuality()) + ".png");
    loadingSmaCardRes::loadingRes(base::rtAgent(), card, node);
    funcs::SamplerEffectPng(node);
    return node;
}

void addCardsRes(const Look& card, std::function<void()> callback) {
    if (!callback) callback = nop;
    auto images = portraitImages(card);
    if (images.empty()) return callback();
    // The counter holds the full number before the first picture is queued, so a load that
    // finishes at once cannot fire the callback early. With head and torso it goes 2, 1, 0, and
    // the callback runs at 0.
    auto left = std::make_shared<std::size_t>(images.size());
    for (const auto& uri : images)
        resourceManager::addToImageLoadChain(uri, [left, callback](const engine::Texture::Ptr&) {
            if (--*left == 0) callback();
        });
}

void removeCardsRes(const Look& card) {
    // The file list is worked out again from the Look, so pass the same quality and resId that
    // were given to addCardsRes.
    for (const auto& uri : portraitImages(card)) resourceManager::releaseRes(uri);
}

}  // namespace velmora::cards
