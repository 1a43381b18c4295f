// One page of the card pager as the album shows it: eighteen tiles of every
// quality and line, with fame frames, stars, a training card and the marks
// screens switch on, on a dark green panel.

#include <gtest/gtest.h>

#include "engine/Json.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/CardClass.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "support/GoldenImage.hpp"
#include "support/RenderFixture.hpp"

namespace {

namespace component = velmora::component;
namespace pager = velmora::component::FootballerCardPage;

// The test builds a stage, loads the clip from its layout and hands the pager a list of cards with
// a maker for the tiles. It then lets time run and compares the rendered picture with a stored
// one, so a change to the cards, marks or positions below also changes the expected picture.
class CardPageRender : public testsupport::RenderFixture {};

TEST_F(CardPageRender, OnePageOfTilesMatchesGolden) {
    velmora::sysfonts::load();
    velmora::global::load();
    auto agent = eng().root()->newAgent();
    velmora::display_ex::addStage(velmora::display_ex::newBgColorStage(0.08, 0.25, 0.14));
    auto stage = velmora::display_ex::newStage2D();
    auto holder = engine::Node::create();
    holder->setPosition(147, 150);
    stage->addChild(holder);
    auto father = std::make_shared<velmora::gameui::FatherRecord>();
    father->node = holder;
    velmora::gameui::Symbols symbols;
    auto clip = velmora::gameui::newCCB(agent, father, component::kDotLayout, &symbols).root;
    symbols.at("bg_dot_base")->hide();
    clip->getNode()->setPosition(0, 0);  // a root without a box of its own sits at the father's origin
    auto moved = engine::Node::create();
    clip->getNode()->addChild(moved);

    const long long ids[] = {6110001, 6120001, 6130001, 6140001, 5110003, 5120001, 5130001, 5140001, 4110001,
                             4120001, 4130001, 4140001, 3110016, 3120001, 2130001, 1140001, 7000002, 1110002};
    std::vector<velmora::cards::CardPtr> list;
    // The remainders keep each record within the allowed ranges while mixing the frames and stars:
    // i = 7 gives level 45, visibility 4 and intsylv 1, and i = 17 gives level 95, visibility 2
    // and intsylv 5.
    for (int i = 0; i < 18; ++i)
        list.push_back(velmora::CardClass::createCard(
            engine::json::parse(R"({"id": )" + std::to_string(ids[i]) + R"(, "uuid": )" + std::to_string(i + 1) +
                                R"(, "lv": )" + std::to_string(10 + i * 5) + R"(, "visibility": )" +
                                std::to_string(1 + i % 4) + R"(, "intsylv": )" + std::to_string(i % 6) + "}")));
    pager::Args a;
    a.agent = agent;
    a.clip = clip;
    a.moved = moved;
    a.cards = list;
    // The 18 here must match the number of cards, so that the whole list lands on page 1, the only
    // page checked below.
    a.layout = {18, 3, 133, 170, 805};
    a.rect = {-70, -90, 805, 510};
    a.maker = [&](const engine::Node::Ptr& parent, const velmora::cards::CardPtr& c, double x, double y, int page,
                  int slot, std::function<void()> done) {
        auto t = component::createFootballerCard(agent, parent, c, x, y, page, slot);
        if (slot == 3) t->setSelectState();
        if (slot == 5) t->showInField(true);
        if (slot == 17) t->setExpCardNum(4);
        if (slot == 9) t->showCancelImg();
        // The pager passes a callback for a finished tile. These tiles are complete once their
        // marks are set, so it is called straight away, before the tile is returned.
        done();
        return t;
    };
    a.onPage = [](const pager::PageTiles&, std::function<void()> done) { done(); };
    pager::createCardPage(std::move(a));
    eng().setDrawHook([] { velmora::display_ex::drawStages(); });
    advance(1.5);
    // These two checks stop the test before the screenshot, so a page that is late or short of
    // tiles is reported as such and not as a difference between pictures.
    ASSERT_TRUE(pager::built(1));
    ASSERT_EQ(pager::tiles().at(1).size(), 18u);
    auto shot = renderer->screenshot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(testsupport::matchesGolden(*shot, "card_page", 6, 0.01));
}

}  // namespace
