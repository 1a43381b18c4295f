/*
 * Checks the card tile, the card sorting and the pager that builds tiles page by page, with one
 * stubbed line-up reply in place of a server. Tiles hang under one centre node and are read back
 * through their shown marks, their texts and their nodes. The page tests add a maker that records
 * the page and slot of each tile it is asked for. The pager is reached through free functions that
 * answer for the pager created last, so a test opens one before it reports a page. Tiles are built
 * over several frames, so frames must run before the results are checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CardFixtures.hpp"
#include "FrameworkFixture.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;
namespace pager = velmora::component::FootballerCardPage;
namespace cards = velmora::cards;

using cardfixtures::card;

class CardTile : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        // The base is set up first, since centreNode and agent belong to it.
        FrameworkFixture::SetUp();
        holder = centreNode();
    }
    // The zeros are the tile's x and y, the ones its page and slot.
    component::FootballerCardPtr tile(const cards::CardPtr& c) {
        return component::createFootballerCard(agent, holder, c, 0, 0, 1, 1);
    }
    engine::Node::Ptr holder;
};

TEST_F(CardTile, DrawsTheCardAndADrawAgainForAnotherCardClearsTheFirstOnesMarks) {
    // Fields missing from a record fall back: the second case has no lv and shows 1, the third has
    // neither visibility nor intsylv and shows fame 1 and no stars. The five-star card comes
    // first, so stars left over on the shared tile would show in the cases after it.
    struct Case {
        const char* record;
        const char* fame;   // the fame frame shown, none for a training card
        const char* badge;  // the line badge shown
        int stars;
        bool banner;
        const char* lv;
    } cases[] = {
        {R"({"id": 6120001, "uuid": 1, "lv": 35, "visibility": 4, "intsylv": 5})", "frame_role_fame_4", "bg_role_mf", 5,
         true, "35"},
        {R"({"id": 3110016, "uuid": 2, "visibility": 2, "intsylv": 1})", "frame_role_fame_2", "bg_role_cf", 1, true,
         "1"},
        {R"({"id": 4140001, "uuid": 3})", "frame_role_fame_1", "bg_role_gk", 0, true, "1"},
        {R"({"id": 7000003, "uuid": 4})", nullptr, nullptr, 0, false, ""},
    };
    // One tile drawn through every card in turn, then each card on a tile of its own: the same marks.
    auto shared = tile(card(cases[0].record));
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.record) + (round ? " (fresh)" : " (redrawn)"));
            auto cd = card(c.record);
            component::FootballerCardPtr t = round ? tile(cd) : shared;
            // Only the shared tile is redrawn; a fresh one already drew its card when it was made.
            if (!round) t->updataFootballCards(cd);
            for (int f = 1; f <= 4; ++f) {
                std::string name = "frame_role_fame_" + std::to_string(f);
                // The null check comes first because comparing a std::string with a null pointer
                // is undefined.
                EXPECT_EQ(t->shown(name), c.fame && name == c.fame) << name;
            }
            for (const char* b : {"bg_role_cf", "bg_role_mf", "bg_role_df", "bg_role_gk"})
                EXPECT_EQ(t->shown(b), c.badge && std::string(b) == c.badge) << b;
            for (int s = 1; s <= 5; ++s) EXPECT_EQ(t->shown("bg_role_star" + std::to_string(s)), s <= c.stars) << s;
            EXPECT_EQ(t->shown("frame_role_banner"), c.banner);
            EXPECT_EQ(t->shown("font_expcard_name"), !c.banner);
            std::string name = cd->get("name").asString();
            EXPECT_EQ(t->textOf(c.banner ? "font_role_name" : "font_expcard_name"), name);
            // The label not in use must be emptied, or the shared tile would keep the name of an
            // earlier card of the other kind.
            EXPECT_EQ(t->textOf(c.banner ? "font_expcard_name" : "font_role_name"), "");
            EXPECT_EQ(t->textOf("font_role_lv"), c.lv);
            EXPECT_EQ(t->member("bg_role_cardcolor")->getNode()->maskColor(), *component::qualityColor(cd->quality()));
            // A redraw that added its picture without dropping the old one would leave two
            // children here.
            EXPECT_EQ(t->member("frame_role_role")->getNode()->children().size(), 1u) << "one picture, the new card's";
        }
    }
}

TEST_F(CardTile, TapsToggleSelectAndSellAsTheirListenerSays) {
    auto c = card(3110016, 1);
    auto t = tile(c);
    std::vector<cards::CardPtr> got;
    t->addTapListener([&](const cards::CardPtr& x) { got.push_back(x); });
    auto button = t->member("bt_role_button")->getNode();
    tap(button);
    tap(button);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], c);
    // The second tap unselects, which the listener learns from a null card, so a tap listener must
    // accept null.
    EXPECT_EQ(got[1], nullptr);
    EXPECT_FALSE(t->selectState);
    EXPECT_FALSE(t->shown("s9_role_s"));
    // Selecting and unselecting both play the sound, once a tap.
    EXPECT_EQ(played(), (std::vector<std::string>(2, "res://res/sound/sound/sound_train_5.ogg")));

    auto s = tile(card(4130001, 2));
    std::vector<bool> flags;
    int selects = 0;
    // Both listeners sit on one tile, so one tap runs both and their order decides the final
    // state.
    s->addSellSelectListner([&](const cards::CardPtr&, bool on) { flags.push_back(on); });
    s->addSelctListener([&](const cards::CardPtr&) { ++selects; });
    auto b2 = s->member("bt_role_button")->getNode();
    tap(b2);
    tap(b2);
    // The sell toggle runs first and the select listener then selects again: a select never unselects.
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(selects, 2);
    EXPECT_TRUE(s->selectState);
}

TEST_F(CardTile, MarksCountTagCurtainAndTheBreathingCancelBadge) {
    auto t = tile(card(6120001, 1));
    t->setExpCardNum(std::nullopt);
    EXPECT_FALSE(t->shown("frame_role_count_tag"));
    t->setExpCardNum(3);
    EXPECT_TRUE(t->shown("frame_role_count_tag"));
    EXPECT_EQ(t->textOf("font_role_count_tag"), "3");

    t->showInField(true);
    EXPECT_TRUE(t->shown("bg_role_infield"));
    t->showInField(false);
    EXPECT_TRUE(t->shown("bg_role_infield")) << "a false flag hides nothing";

    t->changeInfoForHandlBook(false);
    EXPECT_FALSE(t->shown("frame_role_banner"));
    EXPECT_FALSE(t->shown("frame_role_role"));
    EXPECT_TRUE(t->shown("bg_role_curtain"));
    EXPECT_EQ(t->member("bg_role_curtain")->getNode()->maskColor(),
              (engine::Color{225 / 255.0f, 80 / 255.0f, 58 / 255.0f, 1}));

    auto badge = t->member("bg_role_cancle")->getNode();
    // Called twice on purpose: a second start must not stack another animation on the first, which
    // would push the scale outside 1.0 to 1.2.
    t->showCancelImg();
    t->showCancelImg();
    // The start values lie outside the expected range, so the first frame replaces both.
    double lo = 9, hi = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lo = std::min(lo, badge->scaleX()), hi = std::max(hi, badge->scaleX());
    }
    EXPECT_NEAR(lo, 1.0, 0.01);
    EXPECT_NEAR(hi, 1.2, 0.01);
    t->hideCancelImg();
    // Hiding must stop the animation and not only the picture: the scale stays where it was for
    // seven more frames.
    double still = badge->scaleX();
    frames(7);
    EXPECT_EQ(badge->scaleX(), still);
    EXPECT_FALSE(t->shown("bg_role_cancle"));
}

TEST_F(CardTile, TheNewCardMarkPlaysUntilRemoved) {
    auto t = tile(card(3110016, 1));
    t->addNewCardAction();
    EXPECT_TRUE(t->shown("frame_role_newcardaction"));
    advance(6);
    EXPECT_TRUE(t->newCardPlaying()) << "the mark repeats";
    t->removeNewCardAction();
    EXPECT_FALSE(t->shown("frame_role_newcardaction"));
    EXPECT_FALSE(t->newCardPlaying());
    t->startAni();
    EXPECT_TRUE(t->starsPlaying());
    // Removing the tile ends the star animation that startAni began, without a separate stop.
    t->remove();
    EXPECT_FALSE(t->starsPlaying());
}

TEST_F(CardTile, SortByQualityThenLineAndTheLineUpFirst) {
    // Qualities 3, 6, 6 and lines 2, 4, 1: the quality-6 forward, the keeper, then the quality-3 card.
    std::vector<cards::CardPtr> list{card(3120001, 1), card(6140001, 2), card(6110001, 3)};
    auto sorted = component::CardsSort::sort(list, false);
    std::vector<long long> uuids;
    for (auto& c : sorted) uuids.push_back(c->uuid());
    EXPECT_EQ(uuids, (std::vector<long long>{3, 2, 1}));
    EXPECT_EQ(list[0]->id(), 6140001) << "the list given is left sorted by type id, descending";

    // One quality and line: the order stays that of the type ids, every time.
    std::vector<cards::CardPtr> same{card(1110001, 10), card(1110003, 11), card(1110002, 12)};
    // The sort reorders the list it is given, so the second and third passes start from another
    // order than the first. Ascending type ids give 1110001, 1110002, 1110003, which are the uuids
    // 10, 12, 11.
    for (int i = 0; i < 3; ++i) {
        auto s = component::CardsSort::sort(same, true);
        EXPECT_EQ(s[0]->uuid(), 10);
        EXPECT_EQ(s[1]->uuid(), 12);
        EXPECT_EQ(s[2]->uuid(), 11);
    }
    auto up = component::CardsSort::sort(list, true);
    EXPECT_EQ(up.front()->quality(), 3);
}

TEST_F(CardTile, TheLineUpsCardsComeFirstEvenOfLowerQuality) {
    // Only the line-up request is answered; any other command is left without a reply.
    velmora::netHelper::setTransport([](const std::string& cmd, const Value&, velmora::netHelper::ReplyFn reply) {
        if (cmd == "form.getformroles")
            reply(engine::json::parse(
                R"({"retval": {"fid": 433, "pos": [], "Ids": [7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}})"));
    });
    velmora::formation::getFormationInfo();
    frames(2);
    // Without line-up ids the sort below would have nothing to put first, so their arrival is
    // asserted.
    ASSERT_FALSE(velmora::formation::getFormIds().empty());
    // Uuid 7 is the one card in the reply's Ids. It leads with quality 1, and the others follow by
    // quality, 6 before 5.
    auto sorted = component::CardsSort::formSort({card(6110001, 1), card(1110001, 7), card(5110003, 3)});
    std::vector<long long> uuids;
    for (auto& c : sorted) uuids.push_back(c->uuid());
    EXPECT_EQ(uuids, (std::vector<long long>{7, 1, 3}));
}

// ---- pages ----

class CardPages : public CardTile {
protected:
    // Starts a pager over count cards with uuids from 100 up. The types alternate, 3110016 at even
    // indexes and 5110003 at odd ones, so the 18th card of a full page is a 5110003.
    void open(int count) {
        auto father = std::make_shared<velmora::gameui::FatherRecord>();
        father->node = holder;
        // Any layout root serves as the clip widget.
        clip = velmora::gameui::newCCB(agent, father, component::kDotLayout).root;
        moved = engine::Node::create();
        // The node the pages move with hangs inside the clip.
        clip->getNode()->addChild(moved);
        // The clip doubles as the page label, so the "1/1" text is read back from it.
        label = clip;
        std::vector<cards::CardPtr> list;
        for (int i = 0; i < count; ++i) list.push_back(card(i % 2 ? 5110003 : 3110016, 100 + i));
        pager::Args a;
        a.agent = agent;
        a.clip = clip;
        a.moved = moved;
        a.label = label;
        a.cards = list;
        // A page holds 18 tiles. 170 is the step between rows and 805 the width of a page, which
        // the position checks below rely on.
        a.layout = {18, 3, 133, 170, 805};
        a.rect = {0, 0, 805, 510};
        a.maker = [this](const engine::Node::Ptr& parent, const cards::CardPtr& c, double x, double y, int page,
                         int slot, std::function<void()> done) {
            // The slot is recorded before the tile exists. Done is called before the tile is
            // returned, so what the pager does in it cannot count on the return value yet.
            made.push_back({page, slot});
            auto t = component::createFootballerCard(agent, parent, c, x, y, page, slot);
            done();
            return t;
        };
        a.onPage = [this](const pager::PageTiles&, std::function<void()> done) {
            // The pager waits for done after a page's callback too, so the hook must call it
            // besides counting.
            ++callbacks;
            done();
        };
        pager::createCardPage(std::move(a));
    }
    // Reports a page and lets its builds run out.
    void report(int page) {
        // Sixty frames are enough for two full pages, as 36 tiles take at least 36 frames at one a
        // frame.
        pager::reportPage(page);
        frames(60);
    }
    std::vector<int> builtPages() {
        std::vector<int> out;
        // Looks one page beyond both ends, because the neighbour past the last page can be marked
        // as built.
        for (int p = 0; p <= pager::pageCount() + 1; ++p)
            if (pager::built(p)) out.push_back(p);
        return out;
    }
    velmora::gameui::WidgetPtr clip, label;
    engine::Node::Ptr moved;
    std::vector<std::pair<int, int>> made;
    int callbacks = 0;
};

TEST_F(CardPages, AnEmptyListGivesOnePageAndOneCallback) {
    open(0);
    EXPECT_EQ(pager::pageCount(), 1);
    advance(0.5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(builtPages(), (std::vector<int>{1, 2})) << "the neighbour past the end is only marked";
    EXPECT_EQ(component::textOf(label)->text(), "1/1");
}

TEST_F(CardPages, TilesComeOneAFrameBehindTheOverlayWithTheNeighbourPreloaded) {
    // More than two pages are needed, so that page 3 is still unbuilt after the first one and its
    // neighbour.
    open(40);  // three pages: 18, 18, 4
    EXPECT_EQ(pager::pageCount(), 3);
    while (made.empty()) frames(1);
    EXPECT_TRUE(velmora::tipbox::shown());
    for (int i = 0; i < 5; ++i) {
        std::size_t before = made.size();
        frames(1);
        EXPECT_LE(made.size(), before + 1) << "no more than one tile a frame";
    }
    frames(60);
    EXPECT_EQ(made.size(), 36u) << "page 1 and its neighbour";
    EXPECT_EQ(builtPages(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(velmora::tipbox::shown());
    // One callback for page 1 and one for the preloaded page 2.
    EXPECT_EQ(callbacks, 2);
    auto& t = pager::tiles();
    ASSERT_EQ(t.at(2).size(), 18u);
    // Slots count from 1. The first tile of page 2 stands one page width to the right of page 1.
    EXPECT_EQ(t.at(2).at(1)->ccb->getNode()->position().x, 805);
    EXPECT_EQ(t.at(1).at(7)->ccb->getNode()->position().y, 170) << "the second row";

    // Reporting the current page again builds only a missing neighbour: none here.
    made.clear();
    report(1);
    EXPECT_TRUE(made.empty());
    report(2);
    EXPECT_EQ(made.size(), 4u) << "page 3 comes";
    EXPECT_EQ(component::textOf(label)->text(), "2/3");
}

TEST_F(CardPages, MovingDropsThePageThreeAwayAndReleasesItsPictures) {
    // 144 cards fill eight pages, enough to move several pages both ways without reaching an end.
    open(18 * 8);
    advance(0.2);
    frames(60);
    // Going forwards, reporting page p builds p + 1 and drops p - 3: page 4 builds 5 and drops 1,
    // page 5 builds 6 and drops 2.
    for (int p = 2; p <= 5; ++p) report(p);
    EXPECT_EQ(builtPages(), (std::vector<int>{3, 4, 5, 6})) << "2 to 3 dropped nothing, 4 dropped 1, 5 dropped 2";
    report(4);  // backwards: page 7 is not built, nothing goes; the neighbour 3 is there
    EXPECT_EQ(builtPages(), (std::vector<int>{3, 4, 5, 6}));
    // Page 6 builds 7 and drops 3, then page 7 builds 8 and drops 4.
    report(6);
    report(7);
    EXPECT_EQ(builtPages(), (std::vector<int>{5, 6, 7, 8}));
    pager::released();
    std::size_t before = pager::released().size();
    report(6);  // backwards from 7: page 9 is not built
    // Going backwards the rule is mirrored: page 5 builds 4 and drops 8.
    report(5);  // backwards from 6: page 8 goes
    EXPECT_EQ(builtPages(), (std::vector<int>{4, 5, 6, 7}));
    // One release for each of the 18 tiles, although they share two pictures. The last card of
    // page 8 has index 143, which is odd, hence the 5110003 picture.
    ASSERT_EQ(pager::released().size(), before + 18);
    EXPECT_EQ(pager::released().back(), "res://res/cards_small/role_small_5110003.png");
}

}  // namespace

namespace {

TEST_F(CardPages, APagerReplacedWhileBuildingStopsAndLeavesNoOverlay) {
    // Few frames run before the replacement, so the first page is still building and its overlay
    // is up.
    open(40);
    advance(0.1);
    frames(3);
    ASSERT_TRUE(velmora::tipbox::shown());
    std::size_t before = made.size();
    // The new pager takes over the shared state. One step of the old build may already be due,
    // which is why one more tile is allowed.
    open(0);
    frames(30);
    EXPECT_LE(made.size(), before + 1) << "the old page's build stops at its next step";
    advance(0.5);
    // An old build that merely stopped would leave the overlay up for good, so stopping has to
    // take it down as well.
    EXPECT_FALSE(velmora::tipbox::shown());
    EXPECT_EQ(pager::pageCount(), 1);
    EXPECT_TRUE(pager::built(1));
}

}  // namespace
