/*
 * Checks the lookup tables behind the formation and tactics tiles, then drives both screens
 * against a scripted server. The formation screen sends `form.setform` at each accepted tap, and
 * hiding it hands the last line-up set in that opening to the return callback. The tactics screen
 * works the other way: a tap only moves the mark, and hiding sends `form.settactics` if the mark
 * differs from the tactic in use. Tiles are counted from 1 in the tests and from 0 in the vectors.
 * Formation ids read as their digits, so 442 is 4-4-2.
 */
#include <gtest/gtest.h>

#include "ManageFixture.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/ui/managecenter/formSelectors.hpp"
#include "scripts/ui/managecenter/teamform.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace tiles = velmora::teamTiles;
namespace fs = velmora::teamFormScreen;
namespace ts = velmora::teamTacticsScreen;
using engine::Value;
using managetest::ManageTest;

// Keeps what the screen's return callback delivered, so that a test can hide the screen and then
// look at `returned` and `back`.
class FormationScreens : public ManageTest {
protected:
    // Opens the formation screen as the centre does; what the return callback got (nil until it came).
    fs::FormScreenPtr openForm() {
        auto s = std::dynamic_pointer_cast<fs::FormScreen>(velmora::uiManager::newUI(host, Value(), Value(fs::kName)));
        EXPECT_TRUE(s);
        // Reset at each opening, so both values speak of the latest opening alone.
        returned = 0;
        back = nullptr;
        // The callback holds `this` and writes to the fixture. A call without arguments leaves
        // `back` null, the same as no formation handed back.
        s->show({Value::function([this](std::span<const Value> a) {
            ++returned;
            back = a.empty() ? nullptr : fs::lineUpIn(a[0]);
            return Value();
        })});
        // The count alone is not enough, as entries can still be null, so the wait also looks at
        // the last one.
        EXPECT_TRUE(runUntil([&] { return s->tiles().size() == 8 && s->tiles()[7]; }));
        return s;
    }
    // Takes the tile's number from 1 and runs frames after the tap, giving the request time to be
    // answered before the test looks.
    bool tapTile(const fs::FormScreenPtr& s, int index) {
        bool ok =
            velmora::component::fireTap(s->tiles()[std::size_t(index - 1)]->selectors, "bt_frameformation_formation");
        frames(20);
        return ok;
    }
    int returned = 0;
    velmora::formation::LineUpPtr back;
};

}  // namespace

TEST_F(FormationScreens, PositionNamesColoursAndTints) {
    // The tens digit is the line, from 1 for forwards to 4 for the goalkeeper. The last three
    // codes, 15, 0 and 42, belong to no position and give an empty name.
    const std::pair<int, const char*> names[] = {
        {11, "LW"},  {12, "CF"}, {13, "ST"}, {14, "RW"}, {21, "CAM"}, {22, "LM"}, {23, "CM"}, {24, "RM"}, {25, "CDM"},
        {31, "LWB"}, {32, "LB"}, {33, "CB"}, {34, "RB"}, {35, "RWB"}, {41, "GK"}, {15, ""},   {0, ""},    {42, ""}};
    for (auto [code, name] : names) EXPECT_EQ(tiles::positionName(code), name) << code;
    // One code from each line is tried, and 99, which is on none, gives the default colour.
    EXPECT_EQ(tiles::lineColour(12), (engine::Color{1, 100 / 255.0f, 50 / 255.0f, 1}));
    EXPECT_EQ(tiles::lineColour(25), (engine::Color{180 / 255.0f, 1, 0, 1}));
    EXPECT_EQ(tiles::lineColour(33), (engine::Color{0, 180 / 255.0f, 1, 1}));
    EXPECT_EQ(tiles::lineColour(41), (engine::Color{1, 200 / 255.0f, 0, 1}));
    EXPECT_EQ(tiles::lineColour(99), engine::Color{});
    EXPECT_EQ(tiles::tacticTint(2), (engine::Color{4 / 255.0f, 190 / 255.0f, 1, 1}));
    // Tactic ids are 1000 plus the index, for indexes 1 to 4: index 3 is 1003, and 1005 is out of
    // range and gives 0.
    EXPECT_EQ(tiles::tacticOf(3), 1003);
    EXPECT_EQ(tiles::tacticIndex(1004), 4);
    EXPECT_EQ(tiles::tacticIndex(1005), 0);
    // The slot codes of every formation, slot 1 first.
    const std::array<std::array<int, 11>, 8> codes{{{11, 12, 14, 22, 23, 24, 31, 32, 34, 35, 41},
                                                    {12, 13, 22, 21, 23, 24, 31, 32, 34, 35, 41},
                                                    {12, 13, 22, 21, 23, 25, 24, 32, 33, 34, 41},
                                                    {12, 13, 22, 23, 24, 31, 32, 33, 34, 35, 41},
                                                    {12, 22, 21, 23, 25, 24, 31, 32, 34, 35, 41},
                                                    {12, 22, 21, 23, 24, 31, 32, 33, 34, 35, 41},
                                                    {11, 12, 13, 14, 22, 24, 31, 32, 34, 35, 41},
                                                    {11, 12, 14, 22, 23, 25, 24, 32, 33, 34, 41}}};
    // Row 1 reads as 4-3-3: three codes in the tens, three in the twenties, four in the thirties,
    // then 41. Slot 11 is the goalkeeper in every row.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(tiles::slotCodes(i), codes[std::size_t(i - 1)]) << "index " << i;
    // An index past the eighth formation gives eleven zeros rather than a neighbouring row.
    EXPECT_EQ(tiles::slotCodes(9), (std::array<int, 11>{}));
    // The fill is value over maximum, 20 / 80 = 0.25, capped at 1 when the value is past the
    // maximum, and full when there is no maximum.
    EXPECT_EQ(tiles::barFill(20, 80), 0.25);
    EXPECT_EQ(tiles::barFill(90, 80), 1);
    EXPECT_EQ(tiles::barFill(5, std::nullopt), 1);
}

TEST_F(FormationScreens, TilesShowTheirFormationAndOnlyPossibleOnesAreChoosable) {
    auto s = openForm();
    ASSERT_EQ(s->tiles().size(), 8u);
    // The sample club pools four midfielders by picture id: 3-5-2 and 4-5-1 cannot be fielded.
    for (int i = 1; i <= 8; ++i) {
        const auto& t = s->tiles()[std::size_t(i - 1)];
        ASSERT_TRUE(t) << i;
        // Formations 3 and 5 are the two whose slot codes need five midfielders; the others need
        // four at most.
        bool impossible = i == 3 || i == 5;
        EXPECT_EQ(t->possible, !impossible) << i;
        EXPECT_EQ(t->brightness(), impossible ? 0.5 : 1.0) << i;
        EXPECT_EQ(t->currentShown(), i == 1) << "4-3-3 is in use";
        // Tiles stand 235 apart from 0, so the eighth is at 1645.
        EXPECT_EQ(t->ccb->getNode()->position().x, (i - 1) * 235.0);
        EXPECT_EQ(t->rows().size(), 11u);
        EXPECT_EQ(t->markers().size(), 11u);
    }
    const auto& first = s->tiles()[0];
    EXPECT_EQ(first->textOf("font_frameformation_formation"), "4-3-3");
    EXPECT_EQ(first->textOf("font_frameformation_level"), "Lv.3");
    EXPECT_EQ(first->rows()[0].first, "LW");
    EXPECT_EQ(first->rows()[10].first, "GK");
    EXPECT_EQ(first->rows()[0].second, first->args.detail.propertyTable[0]);
    EXPECT_EQ(first->markers()[1], "CF");
    ASSERT_TRUE(first->args.detail.mexp);
    EXPECT_DOUBLE_EQ(first->barValue(), 20 / *first->args.detail.mexp);
    EXPECT_TRUE(s->dotLit(1));
    EXPECT_FALSE(s->dotLit(2));
    // Reaching a page moves the lit dot, so the first goes dark as the second lights.
    s->pageReached(2);
    EXPECT_FALSE(s->dotLit(1));
    EXPECT_TRUE(s->dotLit(2));

    // Taps on a dimmed tile do nothing.
    tapTile(s, 3);
    // Tile 3 is one of the formations that cannot be fielded.
    EXPECT_EQ(server().count("form.setform"), 0);
    EXPECT_TRUE(s->tiles()[0]->currentShown());
}

TEST_F(FormationScreens, HandsBackTheLastFormationSetAndRemembersTheTileAccepted) {
    // No tap: nothing comes back.
    auto s = openForm();
    s->hide();
    // The callback comes even when nothing was chosen, just without a line-up, so a caller waiting
    // for it is not left hanging.
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(back);

    // Two taps that succeed: the second one's record, with the line-up changeForm picked.
    server().answer("form.setform", clubtest::json(R"({"retval": {}})"));
    s = openForm();
    tapTile(s, 2);
    tapTile(s, 2);  // the tile accepted last: ignored
    // Two taps, one request: a repeat of the tile accepted last is dropped.
    EXPECT_EQ(server().count("form.setform"), 1);
    EXPECT_TRUE(s->tiles()[1]->currentShown());
    EXPECT_FALSE(s->tiles()[0]->currentShown());
    tapTile(s, 7);
    ASSERT_EQ(server().count("form.setform"), 2);
    auto sent = sentArgs("form.setform");
    EXPECT_EQ(sent[0].get("fid").asInt(), 442);
    // Tile 2 is 4-4-2 and tile 7 is 4-2-4, in the order the taps were made.
    EXPECT_EQ(sent[1].get("fid").asInt(), 424);
    velmora::testFormFilter::Result want = velmora::testFormFilter::computeNow(424);
    // The ids sent are compared with a fresh computation for the same formation, so the test does
    // not depend on which footballers the sample club holds.
    EXPECT_EQ(idsOf(sent[1]), want.idList());
    EXPECT_EQ(velmora::formation::getFid(), 424) << "set at the tap, not at closing";
    s->hide();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fid, 424);

    // A new opening forgets the tile accepted before: 4-2-4 (in use) is sent again.
    s = openForm();
    EXPECT_TRUE(s->tiles()[6]->currentShown());
    tapTile(s, 7);
    // The third request shows that the memory of the accepted tile belongs to one opening: the
    // formation is already in use, yet it goes out again.
    EXPECT_EQ(server().count("form.setform"), 3);
    // An error afterwards does not forget the formation set before it.
    server().answer("form.setform", clubtest::json(R"({"err": 990002})"));
    tapTile(s, 1);
    EXPECT_EQ(server().count("form.setform"), 4);
    // The refused tap on tile 1 leaves 4-2-4 as the formation in use, although the mark on the
    // tiles has moved.
    EXPECT_EQ(velmora::formation::getFid(), 424);
    EXPECT_TRUE(s->tiles()[0]->currentShown()) << "the tapped tile keeps its mark";
    s->hide();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fid, 424);

    // An error first: nothing to hand back.
    s = openForm();
    // The scripted error from above still answers, so this opening has no success to hand back,
    // and the earlier 4-2-4 does not leak into it.
    tapTile(s, 2);
    s->hide();
    EXPECT_FALSE(back);
    EXPECT_EQ(returned, 1);
}

TEST_F(FormationScreens, AFormationWithAnOpenSlotIsSentAndThePlayerIsToldWhy) {
    server().answer("form.setform", clubtest::json(R"({"retval": {}})"));
    // Without goalkeepers no formation gets a footballer for slot 11.
    velmora::cards::deleterConsumeCard(3311);
    // With both goalkeepers gone, slot 11 stays open in any formation, so even the one in use is
    // incomplete.
    velmora::cards::deleterConsumeCard(3328);
    auto s = openForm();
    // Refers into the first screen's tiles, so it must not be used once `s` is opened anew below.
    const auto& inUse = s->tiles()[0];
    EXPECT_TRUE(inUse->choosable) << "the formation in use stays choosable";
    ASSERT_FALSE(inUse->kept.complete());
    tapTile(s, 1);
    ASSERT_EQ(server().count("form.setform"), 1);
    auto sent = sentArgs("form.setform")[0];
    EXPECT_EQ(sent.get("fid").asInt(), 433);
    auto want = velmora::testFormFilter::computeNow(433).idList();
    // Element 10 is slot 11, the goalkeeper's.
    EXPECT_EQ(want[10], 0);
    EXPECT_EQ(idsOf(sent), want) << "eleven ids, 0 for the open slot";
    // The text says that the line-up has open slots and that one goalkeeper is missing.
    EXPECT_EQ(velmora::alert::showing(), std::vector<std::string>{"|cff10415d阵容有空位：\n缺少1名门将"});
    EXPECT_TRUE(inUse->currentShown());
    s->hide();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ids, want);

    // Refused: no message of open slots over the server's own.
    server().answer("form.setform", clubtest::json(R"({"err": 990002})"));
    // Lets the earlier message run out, or the check for no messages would still find it.
    advance(2.5);
    s = openForm();
    tapTile(s, 1);
    EXPECT_EQ(server().count("form.setform"), 2);
    EXPECT_TRUE(velmora::alert::showing().empty());
}

TEST_F(FormationScreens, ATacticRowsTextStandsOnItsPlateRightOfItsBadge) {
    auto s = std::dynamic_pointer_cast<ts::TacticsScreen>(velmora::uiManager::newUI(host, Value(), Value(ts::kName)));
    ASSERT_TRUE(s);
    s->show({});
    frames(20);
    ASSERT_EQ(s->tiles().size(), 4u);
    // The stage x range a member covers, `width` wide in its own units around its origin.
    auto span = [](const engine::Node::Ptr& n, double width) {
        // Maps both ends of the width through the node to the stage, so any scaling above it
        // counts. A node at stage x 300 with no scaling and width 210 covers 195 to 405.
        return std::pair{n->localToStage({-width / 2, 0}).x, n->localToStage({width / 2, 0}).x};
    };
    int wide = 0;
    for (const auto& tile : s->tiles())
        for (const auto& row : tile->rowWidgets()) {
            auto label = row->member(velmora::teamTiles::kTacticRowText);
            auto text = velmora::component::textOf(label);
            ASSERT_TRUE(text);
            auto [left, right] = span(label->getNode(), text->getSize()[0]);
            EXPECT_TRUE(row->shown("frame_framerolename_5")) << "the wide plate";
            EXPECT_FALSE(row->shown("frame_framerolename_1")) << "the footballer plate hidden under it";
            auto [plateLeft, plateRight] = span(row->member("bg_framerolename_5_plate")->getNode(), 210);
            // Starts at the plate's left edge, so the text is still held to the plate if no badge
            // is shown.
            double badgeRight = plateLeft;
            int badges = 0;
            for (const char* b : {"frame_framerolename_5_cf", "frame_framerolename_5_mf", "frame_framerolename_5_df"})
                if (row->shown(b)) {
                    // The badge's right edge becomes the left limit for the text.
                    badgeRight = span(row->member(b)->getNode(), 34).second;
                    ++badges;
                }
            EXPECT_EQ(badges, 1) << text->text();
            EXPECT_GE(left, badgeRight) << text->text();
            EXPECT_LE(right, plateRight) << text->text();
            // At 14 pixels, not shrunk to fit: a scaled-down row reads at 9 or 10 pixels.
            EXPECT_DOUBLE_EQ(label->getNode()->scaleX(), 1.0) << text->text();
            // Counts the long texts, so that the checks above cannot pass on short ones alone.
            if (text->getSize()[0] > 120) ++wide;
        }
    EXPECT_GT(wide, 0) << "the fixture holds a row with two properties";
}

TEST_F(FormationScreens, ATacticIsSentAtClosingOnlyWhenTheMarkChanged) {
    auto open = [&] {
        auto s =
            std::dynamic_pointer_cast<ts::TacticsScreen>(velmora::uiManager::newUI(host, Value(), Value(ts::kName)));
        EXPECT_TRUE(s);
        s->show({});
        // Runs a fixed number of frames instead of waiting for tiles, because the last case opens
        // a screen that gets none.
        frames(20);
        return s;
    };
    auto tapTactic = [&](const ts::TacticsScreenPtr& s, int i) {
        velmora::component::fireTap(s->tiles()[std::size_t(i - 1)]->selectors, "bt_frametactical_bg");
        frames(1);
    };
    auto s = open();
    ASSERT_EQ(s->tiles().size(), 4u);
    EXPECT_EQ(s->marked(), 2) << "1002 is in use";
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(s->tiles()[std::size_t(i - 1)]->marked(), i == 2);
        EXPECT_EQ(s->tiles()[std::size_t(i - 1)]->rows().size(), 3u);
        EXPECT_TRUE(s->tiles()[std::size_t(i - 1)]->shown("frame_frametactical_" + std::to_string(i)));
    }
    EXPECT_EQ(s->tiles()[0]->textOf("font_frametactical_lv"), "Lv.3");
    s->hide();
    // Gives a request time to reach the server, so that a count of 0 means that none was sent.
    frames(5);
    EXPECT_EQ(server().count("form.settactics"), 0) << "no tap";

    s = open();
    tapTactic(s, 3);
    tapTactic(s, 2);
    s->hide();
    frames(5);
    // The mark is compared at closing with the tactic in use, so going to 3 and back to 2 counts
    // as no change.
    EXPECT_EQ(server().count("form.settactics"), 0) << "back to the one in use";

    s = open();
    tapTactic(s, 4);
    EXPECT_TRUE(s->tiles()[3]->marked());
    EXPECT_FALSE(s->tiles()[1]->marked());
    EXPECT_EQ(server().count("form.settactics"), 0) << "a tap only marks";
    s->hide();
    ASSERT_EQ(requests("form.settactics", 1), 1);
    // Tile 4 is sent as id 1004.
    EXPECT_EQ(server().last("form.settactics")->body.get("tid").asInt(), 1004);

    // An error fetching the tactics: no tiles, nothing sent.
    server().answer("form.gettactics", clubtest::json(R"({"err": 990003})"));
    s = open();
    EXPECT_TRUE(s->tiles().empty());
    s->hide();
    frames(5);
    // The 1 is the request from the opening before; the failed one adds nothing.
    EXPECT_EQ(server().count("form.settactics"), 1);
}
