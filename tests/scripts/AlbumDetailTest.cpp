/*
 * Exercises the card album and the detail page of a single card. The album tests write the owned
 * and new card ids to the cards file first, then open the album and run frames, because its tiles
 * are built gradually. Tapping an owned tile leads on to the detail page after a short delay,
 * while other tests open that page directly with a card of their own. The list, bar and text
 * helpers are also checked without any screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardSocialFixture.hpp"
#include "options.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/books.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/roledetail.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/uiManager.hpp"

namespace {

using clubtest::json;
using engine::Value;
namespace books = velmora::books;
namespace rd = velmora::roledetail;

class AlbumDetail : public cardsocial::CardSocialTest {
protected:
    // The cards file as the album reads it.
    static void haveCards(const std::string& haved, const std::string& fresh) {
        // The record shares its table with the stored options, so these writes are what the album
        // reads. Call this before opening the album.
        Value record = velmora::options::cards();
        record.set("havedCards", json(haved));
        record.set("newCards", json(fresh));
    }
    std::shared_ptr<books::BooksScreen> openAlbum() {
        velmora::uiManager::showUI(agent, Value(), Value("books"));
        frames(3);
        auto s = books::current();
        if (!s) dumpLog();
        EXPECT_TRUE(s);
        advance(1);
        return s;
    }
    std::shared_ptr<rd::RoleDetailScreen> openDetail(Value card) {
        velmora::uiManager::showUI(agent, Value::table(), Value("roledetail"), {card});
        frames(3);
        return rd::current();
    }
    // Searches only the tiles built so far in the current tab, and gives null when the card is not
    // among them. Run enough frames after opening or switching tabs first.
    static velmora::component::FootballerCardPtr tileOf(const std::shared_ptr<books::BooksScreen>& s, long long id) {
        for (auto& t : s->tiles)
            if (t->getCard()->id() == id) return t;
        return nullptr;
    }
};

TEST_F(AlbumDetail, AlbumListsGoByTabQualityFirstWithoutTrainingCards) {
    auto all = books::tabCards(books::kAllTab, {});
    ASSERT_FALSE(all.empty());
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto p = velmora::initCardPrototype::find(all[i]);
        EXPECT_GE(p->quality, 4);
        EXPECT_FALSE(velmora::isTrainingCard(p->roleId));
        if (i) {
            EXPECT_GE(velmora::initCardPrototype::find(all[i - 1])->quality, p->quality);
        }
    }
    auto mf = books::tabCards(2, {});
    // A page holds 18 tiles, so 19 cards is the fewest that need a second page.
    EXPECT_GE(mf.size(), 19u) << "two pages in the midfield tab";
    for (auto id : mf) EXPECT_EQ(velmora::initCardPrototype::find(id)->location, 2);
    EXPECT_TRUE(books::tabCards(books::kOwnedTab, {}).empty());
    // The repeated id also comes out only once.
    EXPECT_EQ(books::tabCards(books::kOwnedTab, {4110001, 99, 4110001}), (std::vector<std::int64_t>{4110001}))
        << "an id without a prototype is skipped";
    EXPECT_EQ(books::idsOf(json(R"([1, "x", 3])")), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(AlbumDetail, TheMidfieldTabHasTwoPagesAndUnownedCardsShowTheirCurtain) {
    haveCards("[]", "[]");
    auto s = openAlbum();
    s->build(2);
    advance(1);
    frames(60);
    EXPECT_EQ(s->pageText(), "1/2");
    ASSERT_FALSE(s->tiles.empty());
    for (auto& t : s->tiles) EXPECT_TRUE(t->shown("bg_role_curtain")) << t->getCard()->id();
    auto t = s->tiles.front();
    t->addTapListener();
    s->tapped(t);
    // An owned card would open its detail after 0.2 s, so waiting 0.5 s makes the null below
    // meaningful.
    advance(0.5);
    EXPECT_EQ(rd::current(), nullptr) << "an unowned card opens nothing";
    for (const auto& [id, p] : velmora::initCardPrototype::store())
        EXPECT_TRUE(p->field("isShowRole").isNil()) << "the shared prototypes stay as read";
}

TEST_F(AlbumDetail, ANewCardTappedInTwoTabsLowersTheBadgeByOne) {
    haveCards("[4120002, 5110003]", "[4120002]");
    // The badge starts at 1 to match the single id in newCards.
    velmora::getNewApplyMsg::setNewCardCount(1);
    std::vector<int> badges;
    velmora::eventCollection::evUpdateBook().add([&](int n) { badges.push_back(n); });
    auto s = openAlbum();
    frames(60);
    auto tile = tileOf(s, 4120002);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->newCardPlaying());
    EXPECT_FALSE(tile->shown("bg_role_curtain"));
    s->tapped(tile);
    EXPECT_FALSE(tile->newCardPlaying());
    advance(0.3);
    auto detail = rd::current();
    ASSERT_TRUE(detail) << "an owned card opens its detail after 0.2 s";
    EXPECT_EQ(detail->card->id(), 4120002);
    // Switching the tab builds a fresh tile for the same card. It must learn from the stored list,
    // not from the old tile, that the card is no longer new.
    s->build(2);
    advance(1);
    frames(60);
    auto again = tileOf(s, 4120002);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->newCardPlaying());
    s->tapped(again);
    EXPECT_EQ(badges, (std::vector<int>{0})) << "one step down, once";
    EXPECT_EQ(velmora::options::cards().get("newCards").length(), 0u);
    s->hide();
    EXPECT_TRUE(s->tiles.empty());
}

// A base of 180 fills the bar, so 90 gives 0.5. Values below 0 or above 180 are held at the ends:
// -20 gives 0 and 400 gives 1.
TEST(DetailBars, FractionsKeptWithinTheBar) {
    const std::pair<double, double> cases[] = {{180, 1}, {90, 0.5}, {0, 0}, {-20, 0}, {400, 1}};
    for (auto [base, f] : cases) EXPECT_DOUBLE_EQ(rd::barFraction(base), f) << base;
    EXPECT_EQ(rd::skillText(0), "无");
    EXPECT_EQ(rd::skillText(-1), "暂无技能");
    EXPECT_EQ(rd::skillText(2), "轰门球");
    EXPECT_STREQ(rd::barField(1), "speBase");
    EXPECT_STREQ(rd::barField(9), "figBase");
}

TEST_F(AlbumDetail, TheDetailSlidesInThenFillsItsBarsAndHidesOnce) {
    // The speed of 400 overfills its bar and the strength of 90 fills half of it, so both the
    // limit and the scale are tested.
    Value record = json(R"({"id": 4120002, "uuid": 7001, "intsylv": 2, "speBase": 400, "strBase": 90, "skillId": 0})");
    velmora::cards::insertMyCard(record);
    auto s = openDetail(record);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->textOf("font_teamrole_name"), "马晨阳");
    EXPECT_EQ(s->textOf("font_teamrole_info_3"), "中锋");
    EXPECT_EQ(s->textOf("font_teamrole_info_5"), "无");
    EXPECT_EQ(s->textOf("font_teamrole_0_1"), "速度");
    EXPECT_TRUE(s->shown("bg_teamrole_star_2"));
    EXPECT_FALSE(s->shown("bg_teamrole_star_3"));
    EXPECT_FALSE(s->arrived());
    // The markers' places are taken before any time passes, as the checks below measure how far
    // they travel: 260 for a full bar and 130 for half.
    double x0 = s->layout.node("bg_roledesc_explight_2")->position().x;
    double x1 = s->layout.node("bg_roledesc_explight_1")->position().x;
    advance(0.8);
    ASSERT_TRUE(s->arrived());
    EXPECT_EQ(s->layout.node("frame_teamrole_role")->position().x, 240);
    EXPECT_EQ(s->layout.node("frame_teamrole_R")->position().x, 460);
    // The bars fill only after the slide has arrived, so they need this further time.
    advance(1.1);
    EXPECT_DOUBLE_EQ(s->barValue(1), 1) << "400 fills the bar, no further";
    EXPECT_DOUBLE_EQ(s->barValue(2), 0.5);
    EXPECT_NEAR(s->layout.node("bg_roledesc_explight_2")->position().x - x0, 130, 1e-6);
    EXPECT_NEAR(s->layout.node("bg_roledesc_explight_1")->position().x - x1, 260, 1e-6)
        << "the marker stops at the end";
    EXPECT_EQ(s->textOf("font_teamrole_1"), "400") << "the true number";
    s->hide();
    // A second hide while the first is under way must do no harm.
    s->hide();
    advance(1);
    EXPECT_FALSE(s->layout.root->getNode()->visible());
}

TEST_F(AlbumDetail, ADetailWithoutStarsOrWithAnAlbumCard) {
    auto card = velmora::cards::newWithId(5120002);
    // The card is passed as a wrapped card object here, not as a plain record, and carries no star
    // level.
    auto s = openDetail(Value(std::make_shared<velmora::component::CardValue>(card)));
    ASSERT_TRUE(s);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(s->shown("bg_teamrole_star_" + std::to_string(i)));
    EXPECT_EQ(s->textOf("font_teamrole_name"), "周子健");
}

}  // namespace

namespace {
TEST_F(AlbumDetail, TheFirstTwoPagesBuildTileByTile) {
    auto s = openAlbum();
    frames(120);
    // Two pages of 18 tiles each; the frames above give them time to be built one by one.
    EXPECT_EQ(s->tiles.size(), 36u);
    EXPECT_TRUE(velmora::component::FootballerCardPage::built(1));
    EXPECT_TRUE(velmora::component::FootballerCardPage::built(2));
}
}  // namespace
