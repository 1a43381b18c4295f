// Card pictures: the big card, the small card and its portrait loader, by
// quality, with the packaged sheets and pictures.

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/globals.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

using engine::Value;
namespace cards = velmora::cards;
namespace loader = velmora::loadingSmaCardRes;

Value json(const char* text) { return engine::json::parse(text); }

// The picture a node shows: the file of its texture, "" for none.
std::string picture(const engine::Node::Ptr& node) {
    auto image = std::dynamic_pointer_cast<engine::ImageRect>(node->presentation());
    return image && image->texture() ? image->texture()->uri() : "";
}

using Anchor = std::pair<double, double>;
Anchor anchor(const engine::Node::Ptr& node) { return {node->anchor().x, node->anchor().y}; }

// The small composed portraits are sprites showing a named frame of a sheet, so they are told
// apart by frame name and not by file. A node without a sprite gives "".
std::string frameOf(const engine::Node::Ptr& node) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node->presentation());
    return sprite ? sprite->currentName() : "";
}

// Each test gets a fresh parent node to hang pictures on and an agent for the loader. NO_UPDATE is
// set before any picture is asked for.
class CardPictures : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        velmora::globals().NO_UPDATE = true;  // the packaged pictures, no updater
        parent = engine::Node::create();
        agent = eng().root()->newAgent();
    }
    // The record must have a resId. Without one, lookOf gives an empty result, which must not be
    // dereferenced.
    cards::Look look(const char* record) { return *cards::lookOf(json(record)); }
    engine::Node::Ptr parent;
    engine::Agent::Ptr agent;
};

TEST_F(CardPictures, BigCardsByQuality) {
    // The frames lie side by side in the sheet, 180 apart: quality 3 starts at 180 * 2 = 360. A
    // record without a quality has no background, and its node then holds the portrait alone.
    struct Case {
        const char* record;
        std::optional<double> background;   // the left edge of its frame in the sheet, by quality
        std::vector<std::string> portrait;  // drawn in this order
    } cases[] = {
        // The picture table gives 3110001 head 9 and torso 5, 1140001 head 7 and torso 11.
        {R"({"resId": 3110001, "quality": 3})",
         360,
         {"res://res/cards/role_bigtorso_005.png", "res://res/cards/role_bighead_009.png"}},
        {R"({"resId": 1140001, "quality": 1})",
         0,
         {"res://res/cards/role_bigtorso_011.png", "res://res/cards/role_bighead_007.png"}},
        {R"({"resId": 4110001, "quality": 4})", 540, {"res://res/cards/role_4110001.png"}},
        {R"({"resId": "4110001"})", std::nullopt, {"res://res/cards/role_4110001.png"}},
    };
    for (const auto& c : cases) {
        auto node = cards::createCard(parent, look(c.record));
        EXPECT_EQ(node->parent(), parent) << c.record;
        EXPECT_TRUE(node->sampler().has_value()) << "drawn with linear filtering: " << c.record;
        ASSERT_EQ(node->children().size(), c.background ? 2u : 1u) << c.record;
        if (c.background) {
            auto bg = std::dynamic_pointer_cast<engine::ImageRect>(node->children()[0]->presentation());
            ASSERT_TRUE(bg) << c.record;
            EXPECT_EQ(bg->source().left, *c.background) << c.record;
        }
        auto portrait = node->children().back();
        EXPECT_EQ(portrait->position().y, -44) << c.record;
        std::vector<std::string> shown;
        for (const auto& p : portrait->children()) {
            shown.push_back(picture(p));
            // No frame has run since the card was made, so this shows that a big card's pictures
            // are loaded during the call itself, unlike the full small portraits further down.
            EXPECT_TRUE(std::dynamic_pointer_cast<engine::ImageRect>(p->presentation())->texture()->ready())
                << c.record;
        }
        EXPECT_EQ(shown, c.portrait) << c.record;
        if (c.portrait.size() == 2) {
            EXPECT_EQ(anchor(portrait->children()[0]), (Anchor{0, 0})) << "the torso centred";
            EXPECT_EQ(anchor(portrait->children()[1]), (Anchor{0, 0.5})) << "the head standing on the point";
        }
    }
    auto card = cards::insertMyCard(json(R"({"id": 2110001, "uuid": 1})"));
    EXPECT_EQ(cards::portraitImages(cards::lookOf(*card)).size(), 2u) << "a quality-2 card is put together";
    EXPECT_FALSE(cards::lookOf(json(R"({"quality": 4})"))) << "no picture without a picture id";

    bool loaded = false;
    cards::addCardsRes(look(R"({"resId": 3110001})"), [&] { loaded = true; });
    // The callback may come some frames later. The limit of ten makes a picture that never loads
    // fail at the next check instead of hanging the test.
    for (int i = 0; i < 10 && !loaded; ++i) frames(1);
    EXPECT_TRUE(loaded);
    auto head = engine::textures::load("res://res/cards/role_bighead_009.png");
    ASSERT_TRUE(head->ready());
    cards::removeCardsRes(look(R"({"resId": 3110001})"));
    // The test still holds the texture here, so removal has to unload it outright; merely dropping
    // a reference would leave it ready.
    EXPECT_EQ(head->state(), engine::Texture::State::Unloaded);
}

TEST_F(CardPictures, AComposedSmallPortraitIsThereAtOnce) {
    // No frame is run in this test, so everything checked below must exist as soon as the call
    // returns. Torso and head are each a node with one sprite child, and it is the child that
    // carries the anchor.
    auto node = cards::createSmallCard(parent, look(R"({"resId": 1140001, "quality": 1})"));
    ASSERT_EQ(node->children().size(), 2u) << "the background and the portrait";
    auto portrait = node->children()[1];
    EXPECT_EQ(portrait->position().y, -14);
    ASSERT_EQ(portrait->children().size(), 2u);
    auto torso = portrait->children()[0];
    auto head = portrait->children()[1];
    ASSERT_EQ(torso->children().size(), 1u);
    ASSERT_EQ(head->children().size(), 1u);
    EXPECT_EQ(frameOf(torso->children()[0]), "011") << "a goalkeeper's torso";
    EXPECT_EQ(frameOf(head->children()[0]), "007");
    EXPECT_EQ(anchor(head->children()[0]), (Anchor{0, 0.5})) << "the head standing on the point";
    EXPECT_EQ(anchor(torso->children()[0]), (Anchor{0, 0}));
}

TEST_F(CardPictures, AFullSmallPortraitComesWhenLoadedAndOnlyWhileItsCardIsThere) {
    auto kept = loader::loadingRes(agent, look(R"({"resId": 5110003})"), parent);
    auto gone = engine::Node::create();
    auto dropped = loader::loadingRes(agent, look(R"({"resId": 6110001})"), gone);
    EXPECT_TRUE(kept->children().empty()) << "not before the picture has loaded";
    // The node is removed before any frame has run, while its picture is still on the way. The
    // loader has to notice this when the picture arrives.
    gone->remove();
    for (int i = 0; i < 10 && kept->children().empty(); ++i) frames(1);
    ASSERT_EQ(kept->children().size(), 1u);
    EXPECT_EQ(picture(kept->children()[0]), "res://res/cards_small/role_small_5110003.png");
    // Two more frames give a late picture time to turn up on the removed card before it is checked
    // for being empty.
    frames(2);
    EXPECT_TRUE(dropped->children().empty()) << "a small card removed first gets nothing";
    EXPECT_EQ(loader::loaded(loader::portraitUri(6110001)), true) << "the picture itself did load";
}

TEST_F(CardPictures, ReleasingKeepsThePlayersOwnPortraits) {
    // Inserting the card makes 5110003 one of the player's own; 5120001 is never inserted. The
    // loader requests below are otherwise alike, so ownership alone decides what the release
    // keeps.
    cards::insertMyCard(json(R"({"id": 5110003, "uuid": 1})"));
    loader::loadingRes(agent, look(R"({"resId": 5110003})"), parent);  // the player's own
    loader::loadingRes(agent, look(R"({"resId": 5120001})"), parent);  // a friend's
    frames(5);
    std::string own = loader::portraitUri(5110003), friends = loader::portraitUri(5120001);
    ASSERT_EQ(loader::loaded(own), true);
    ASSERT_EQ(loader::loaded(friends), true);
    // Both textures are fetched before the release, as asking for them afterwards could load them
    // again and hide the result.
    auto ownTexture = engine::textures::load(own), friendsTexture = engine::textures::load(friends);
    loader::releaseResources();
    EXPECT_EQ(loader::loaded(friends), false);
    EXPECT_EQ(friendsTexture->state(), engine::Texture::State::Unloaded);
    EXPECT_EQ(loader::loaded(own), true);
    EXPECT_TRUE(ownTexture->ready());
}

TEST_F(CardPictures, ReleasingByModeKeepsOnlyTheGivenOwnPortrait) {
    cards::insertMyCard(json(R"({"id": 5110003, "uuid": 1})"));
    cards::insertMyCard(json(R"({"id": 4120001, "uuid": 2})"));
    cards::insertMyCard(json(R"({"id": 3110016, "uuid": 3})"));  // composed: nothing to release
    // The text lives until the end of the whole call, long enough for look to parse it. Two of
    // these portraits belong to the player and one does not.
    for (long long id : {5110003LL, 4120001LL, 5120001LL})
        loader::loadingRes(agent, look(("{\"resId\": " + std::to_string(id) + "}").c_str()), parent);
    frames(5);
    std::string kept = loader::portraitUri(5110003), other = loader::portraitUri(4120001),
                friends = loader::portraitUri(5120001);
    auto otherTexture = engine::textures::load(other);
    // This works the other way round from releaseResources: the player's own portraits go, except
    // the one given, and a friend's stays.
    loader::releaseResourcesMode(5110003);
    EXPECT_EQ(loader::loaded(kept), true);
    EXPECT_EQ(loader::loaded(other), false);
    EXPECT_EQ(otherTexture->state(), engine::Texture::State::Unloaded);
    EXPECT_EQ(loader::loaded(friends), true) << "only the player's own cards are released";
    // loaded has three answers: true when the picture is there, false once it has been released,
    // and nothing for a portrait that was never requested, as with this composed card.
    EXPECT_EQ(loader::loaded(loader::portraitUri(3110016)), std::nullopt);
}

// This needs the render fixture for its screenshot, so it does not share the set-up above and sets
// NO_UPDATE itself.
class CardRender : public testsupport::RenderFixture {};

// Big cards of qualities 1, 3, 4, 5 and 6 over small ones, as a squad screen shows them.
TEST_F(CardRender, CardsMatchGolden) {
    velmora::globals().NO_UPDATE = true;
    auto stage = velmora::display_ex::newStage2D();
    auto agent = eng().root()->newAgent();
    const char* looks[] = {R"({"resId": 1140001, "quality": 1})", R"({"resId": 3110016, "quality": 3})",
                           R"({"resId": 4120001, "quality": 4})", R"({"resId": 5110003, "quality": 5})",
                           R"({"resId": 6140001, "quality": 6})"};
    for (int i = 0; i < 5; ++i) {
        auto big = engine::Node::create();
        stage->addChild(big);
        // The columns are 190 apart, from x = 100 to x = 860, with the big card at y 200 and the
        // small one of the same look at y 470.
        big->setPosition(100 + i * 190, 200);
        cards::createCard(big, *cards::lookOf(json(looks[i])));
        auto small = engine::Node::create();
        stage->addChild(small);
        small->setPosition(100 + i * 190, 470);
        cards::createSmallCard(small, *cards::lookOf(json(looks[i])));
    }
    eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    // The small portraits of qualities 4, 5 and 6 are full pictures that arrive some frames after
    // the call, so the screenshot has to wait for them.
    frames(10);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "cards"));
}

}  // namespace
