/*
 * Drives the equipment screen through its buttons, tiles, slots and rows against a scripted
 * server, and reads back the worn pieces, the listed rows, the tray and the requests sent. The
 * usual path is to open the strip, tap a footballer, which fills the slots and lowers the tray,
 * then tap a slot, which takes off what is there and lists the free pieces of that kind, and
 * finally tap a row to put one on. Slots count from 1 on the screen and from 0 in requests and
 * vectors. The tray moves under an input lock, so a step has to settle before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SquadFixture.hpp"
#include "scripts/actions/upgradeActions.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/ui/traincenter/teamerequipment.hpp"

namespace {

using engine::Value;
namespace te = velmora::teamerequipment;
namespace gm = velmora::guideManager;

constexpr std::int64_t kWearer = 5001;  // boots 6002 in slot 1, jersey 6001 in slot 2
constexpr std::int64_t kBare = 5002;    // wears nothing
constexpr std::int64_t kStale = 5003;   // wears 6003, which the store still marks free

class EquipmentScreen : public squadtest::SquadTest {
protected:
    // Set in the constructor because gtest runs `SetUp` only after it, so the script's name is in
    // place by then.
    EquipmentScreen() { script = "equipment.json"; }
    // May return null after a failed expectation, as only fatal checks stop a test, so callers
    // assert on the result before using it.
    std::shared_ptr<te::TeamerEquipmentScreen> openScreen(engine::Values args = {}) {
        open("teamerequipment", std::move(args));
        auto s = te::current();
        EXPECT_TRUE(s);
        return s;
    }
    // The tray's move and its lock have ended.
    void settleTray() {
        advance(0.4);
        settleRequests(40);
    }
    // Needs the strip's tiles to be built already. A fatal failure in here ends only this helper,
    // so callers wrap it in `ASSERT_NO_FATAL_FAILURE` to stop the test as well.
    void tapFootballer(const std::shared_ptr<te::TeamerEquipmentScreen>& s, std::int64_t uuid) {
        for (const auto& tile : s->tiles)
            if (tile->cardData->uuid() == uuid) {
                ASSERT_TRUE(velmora::component::fireTap(tile->selectors, "bt_role_button"));
                settleTray();
                return;
            }
        FAIL() << "no tile for " << uuid;
    }
    void tapSlot(const std::shared_ptr<te::TeamerEquipmentScreen>& s, int n) {
        ASSERT_TRUE(s->slots);
        // The group is addressed by button name, with n counted from 1: slot 2 is
        // `bt_switch_trainequip_2`.
        s->slots->select(Value("bt_switch_trainequip_" + std::to_string(n)));
        settleTray();
    }
    // Gives 0 both for a slot without a row and for a row without data, so 0 means that nothing is
    // shown there.
    static std::int64_t wornIn(const std::shared_ptr<te::TeamerEquipmentScreen>& s, int n) {
        auto& row = s->worn[static_cast<std::size_t>(n - 1)];
        return row && row->data ? row->data->uuid : 0;
    }
    static std::vector<std::int64_t> listed(const std::shared_ptr<te::TeamerEquipmentScreen>& s) {
        std::vector<std::int64_t> out;
        for (const auto& r : s->rows) out.push_back(r->data->uuid);
        return out;
    }
    double trayY(const std::shared_ptr<te::TeamerEquipmentScreen>& s) const {
        return s->layout.node("frame_trainequip_down")->position().y;
    }
};

TEST_F(EquipmentScreen, TheFootballerButtonOpensTheStripUnderTheLockAndATileShowsWhatHeWears) {
    auto s = openScreen();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->trayUp);
    EXPECT_EQ(s->footballers.size(), 4u) << "the training card is left out";
    EXPECT_EQ(s->footballers.front()->uuid(), kBare) << "line-up first, best quality first";
    EXPECT_EQ(s->footballers[1]->uuid(), kWearer);
    ASSERT_TRUE(s->press("bt_trainequip_role_0"));
    // Has to be checked before `settleTray`, which lets the move and its lock run out.
    EXPECT_TRUE(velmora::tipbox::locked()) << "input locked while the tray moves";
    settleTray();
    EXPECT_FALSE(velmora::tipbox::locked());
    EXPECT_TRUE(s->trayUp);
    EXPECT_DOUBLE_EQ(trayY(s), te::kTrayUpY);
    EXPECT_DOUBLE_EQ(s->layout.node("frame_trainequip_up")->position().y, te::kMaskUpY);
    ASSERT_EQ(s->tiles.size(), 4u);
    // Tiles stand one pitch apart from 0, so the second is at exactly one pitch.
    EXPECT_DOUBLE_EQ(s->tiles[1]->ccb->getNode()->position().x, te::kCardPitch);
    EXPECT_EQ(s->scroller->pins(), (std::vector<double>{0, 0})) << "four tiles fit";
    ASSERT_NO_FATAL_FAILURE(tapFootballer(s, kWearer));
    EXPECT_EQ(s->chosen->uuid(), kWearer);
    EXPECT_FALSE(s->memberShown("frame_trainequip_role_0"));
    EXPECT_EQ(wornIn(s, 1), 6002);
    EXPECT_EQ(wornIn(s, 2), 6001);
    // A slot's empty background is hidden while a piece covers it: slot 1 holds the boots, slot 3
    // holds nothing.
    EXPECT_FALSE(s->memberShown("frame_trainequip_equipbg_1"));
    EXPECT_TRUE(s->memberShown("frame_trainequip_equipbg_3"));
    EXPECT_FALSE(s->trayUp) << "choosing toggles the tray down";
    EXPECT_DOUBLE_EQ(trayY(s), 0);
}

TEST_F(EquipmentScreen, AnEmptySlotSendsNothingAndAnEmptyKindShowsItsNotice) {
    auto s = openScreen();
    ASSERT_TRUE(s);
    tapSlot(s, 3);
    EXPECT_FALSE(s->trayUp) << "no footballer chosen: nothing happens";
    s->press("bt_trainequip_role_0");
    settleTray();
    ASSERT_NO_FATAL_FAILURE(tapFootballer(s, kBare));
    tapSlot(s, 4);
    EXPECT_EQ(server().count("equip.unequip"), 0);
    // 6003 is worn by another footballer, yet it is listed: the list goes by the owner marked in
    // the store, not by the slots of the cards.
    EXPECT_EQ(listed(s), (std::vector<std::int64_t>{6003, 6201})) << "the free gloves, in the store's order";
    EXPECT_FALSE(s->noticeShown());
    EXPECT_TRUE(s->trayUp);
    EXPECT_FALSE(s->slots->getSelection()) << "the group keeps no selection";
    s->press("bt_trainequip_up");
    settleTray();
    tapSlot(s, 3);
    // An empty slot of a kind with no free piece still selects that kind, but shows the notice in
    // place of rows.
    EXPECT_TRUE(s->rows.empty()) << "no free shin guards";
    EXPECT_TRUE(s->noticeShown());
    EXPECT_EQ(server().count("equip.unequip"), 0);
}

TEST_F(EquipmentScreen, AnOccupiedSlotTakesItsPieceOffListsItAndARowPutsAnotherOn) {
    auto s = openScreen();
    ASSERT_TRUE(s);
    s->press("bt_trainequip_role_0");
    settleTray();
    ASSERT_NO_FATAL_FAILURE(tapFootballer(s, kWearer));
    tapSlot(s, 2);
    ASSERT_EQ(server().count("equip.unequip"), 1);
    auto sent = server().last("equip.unequip")->body;
    EXPECT_EQ(sent.get("cid").asInt(), kWearer);
    // Slot 2 on the screen is position 1 in the request.
    EXPECT_EQ(sent.get("pos").asInt(), 1);
    ASSERT_EQ(s->rows.size(), 12u) << "eleven free jerseys and the one just taken off";
    EXPECT_EQ(listed(s).front(), 6001);
    // Row k stands at k - 1 pitches, so the twelfth is at 11.
    EXPECT_DOUBLE_EQ(s->rows[11]->rootNode->getNode()->position().x, 11 * te::kEquipPitch);
    // Pins a row apart, the last one bringing the twelfth row fully into view.
    const auto& pins = s->scroller->pins();
    ASSERT_GE(pins.size(), 3u);
    // The loop leaves out the last pin, whose place comes from the end of the content and not from
    // a whole number of pitches.
    for (std::size_t k = 1; k + 1 < pins.size(); ++k) EXPECT_DOUBLE_EQ(pins[k] - pins[k - 1], te::kEquipPitch);
    EXPECT_DOUBLE_EQ(pins.back(), 12 * te::kEquipPitch - (te::kContentWidth - 13));
    EXPECT_EQ(wornIn(s, 2), 0);
    EXPECT_TRUE(s->trayUp);
    // A row tap puts the piece on: placed with the flash, the tray down, the list without it.
    ASSERT_TRUE(s->rows[1]->tap());
    // Row 0 is 6001, the jersey just taken off, so this tap puts on 6101. The wait ends as soon as
    // the piece is placed, so that the flash is checked before more time passes.
    ASSERT_TRUE(runUntil([&] { return wornIn(s, 2) != 0; }));
    EXPECT_TRUE(velmora::onEquipAction::slot()) << "the flash plays for a piece still marked free";
    auto equipped = server().last("equip.equip");
    ASSERT_TRUE(equipped);
    EXPECT_EQ(equipped->body.get("cid").asInt(), kWearer);
    EXPECT_EQ(equipped->body.get("eid").asInt(), 6101);
    EXPECT_EQ(wornIn(s, 2), 6101);
    settleTray();
    EXPECT_FALSE(s->trayUp);
    // Twelve rows less the one put on; 6001 stays listed, as it is free now.
    EXPECT_EQ(s->rows.size(), 11u);
    for (auto uuid : listed(s)) EXPECT_NE(uuid, 6101);
}

TEST_F(EquipmentScreen, AFailedEquipPlacesNothingAndAFailedUnequipRestoresTheSlot) {
    server().answer("equip.equip", clubtest::json(R"({"err": 3301})"));
    server().answer("equip.unequip", clubtest::json(R"({"err": 3302})"));
    auto s = openScreen();
    ASSERT_TRUE(s);
    s->press("bt_trainequip_role_0");
    settleTray();
    ASSERT_NO_FATAL_FAILURE(tapFootballer(s, kWearer));
    // The slot is occupied, so the unequip is sent first, and its error both puts the boots back
    // and keeps the list from opening.
    tapSlot(s, 1);
    EXPECT_EQ(server().count("equip.unequip"), 1);
    EXPECT_EQ(wornIn(s, 1), 6002) << "the boots are back in their slot";
    EXPECT_FALSE(s->memberShown("frame_trainequip_equipbg_1"));
    EXPECT_FALSE(s->trayUp) << "and no list opened";
    EXPECT_EQ(s->stripKind, 0);
    // An empty slot lists at once; its equip fails.
    tapSlot(s, 4);
    // Slot 4 is empty, so its list needs no request and opens even though unequip is scripted to
    // fail.
    ASSERT_FALSE(s->rows.empty());
    ASSERT_TRUE(s->rows.front()->tap());
    settleTray();
    EXPECT_EQ(server().count("equip.equip"), 1);
    EXPECT_EQ(wornIn(s, 4), 0) << "nothing placed";
    EXPECT_TRUE(s->trayUp) << "the tray stays";
    // Element 3 is slot 4: the card itself is unchanged too, not just the view.
    EXPECT_EQ(velmora::cards::getCards(kWearer)->equips()[3], 0);
}

TEST_F(EquipmentScreen, ShownWithACardItShowsHimWithoutMovingTheTray) {
    velmora::uiManager::showUI(agent, Value::table(), Value("teamerequipment"), {Value(kStale)});
    // The footballer comes in as a show argument, and the wait covers both the screen appearing
    // and its choice being made.
    ASSERT_TRUE(runUntil([] { return te::current() && te::current()->chosen; }));
    auto s = te::current();
    // Read before `settleTray` advances the clock.
    EXPECT_TRUE(velmora::onEquipAction::slot()) << "a worn piece the store still marks free flashes";
    settleTray();
    EXPECT_EQ(s->chosen->uuid(), kStale);
    EXPECT_FALSE(s->memberShown("frame_trainequip_role_0"));
    EXPECT_EQ(wornIn(s, 4), 6003);
    EXPECT_FALSE(s->trayUp);
    EXPECT_EQ(s->tiles.size(), 4u) << "the strip is built below";
    s->press("bt_trainequip_role_0");
    settleTray();
    EXPECT_TRUE(s->trayUp) << "the first tap opens the strip";
    // With the tray up, the same button clears the footballer from the view instead of opening the
    // strip.
    s->press("bt_trainequip_role_0");
    settleTray();
    EXPECT_TRUE(s->memberShown("frame_trainequip_role_0")) << "the second clears the view";
    EXPECT_EQ(wornIn(s, 4), 0);
    ASSERT_TRUE(s->chosen) << "but the footballer stays chosen";
    tapSlot(s, 4);
    // The view shows slot 4 as empty, yet an unequip goes out: whether a slot is occupied is
    // judged by the chosen footballer, not by what is displayed.
    EXPECT_EQ(server().count("equip.unequip"), 1) << "slots still act on him";
}

TEST_F(EquipmentScreen, ClosingFiresTheEquipmentChangeAndTheHooksRunInTheLessonsOrder) {
    int changed = 0;
    velmora::equip::evEquipChange().add([&] { ++changed; });
    auto s = openScreen();
    ASSERT_TRUE(s);
    s->press("bt_trainequip_role_0");
    settleTray();
    std::vector<std::string> done;
    // Runs a guide hook by name with a default `Next` and settles after it. The `ASSERT_TRUE`
    // leaves only this lambda, so the test goes on after a missing hook, and the count of `done`
    // at the end shows the gap.
    auto run = [&](const char* name, gm::Args args) {
        auto hook = gm::getFunc(name);
        ASSERT_TRUE(hook) << name;
        hook(gm::Next(), args);
        done.push_back(name);
        settleTray();
    };
    run("guideSelectCardsEquip", {});
    ASSERT_TRUE(s->chosen);
    EXPECT_EQ(s->chosen->uuid(), kBare) << "the first tile";
    // Accepts either a strip already emptied or one whose first tile is marked as selected.
    EXPECT_TRUE(s->tiles.empty() || s->tiles.front()->selectState);
    run("guideEquipGroup", {Value(2)});
    EXPECT_EQ(server().count("equip.unequip"), 0) << "his jersey slot is empty";
    EXPECT_EQ(s->stripKind, 2);
    run("guideEquip", {});
    ASSERT_TRUE(server().last("equip.equip"));
    // The bare footballer's jersey list starts at 6101, because 6001 is on the other footballer
    // and so not free.
    EXPECT_EQ(server().last("equip.equip")->body.get("eid").asInt(), 6101) << "the first row";
    EXPECT_EQ(wornIn(s, 2), 6101);
    EXPECT_EQ(done.size(), 3u);
    // Putting a piece on does not fire the event; it comes once, when the screen closes.
    EXPECT_EQ(changed, 0);
    ASSERT_TRUE(s->press("bt_trainequip_close"));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(s->shownNow());
    EXPECT_FALSE(s->gold);
}

}  // namespace
