/*
 * Drives the pitch component through a fixture that hangs a host node at (40, 20) under the centre
 * node. A test builds a court over that host, asks for its heads in a separate call and then reads
 * them back by slot number, counted from 1. Heads come either from a line-up matched by uuid
 * against the owned cards, or from small map entries that carry their own data. Expected places
 * are read from the formation tables that also fill the line-ups, so the tests hold relations and
 * not fixed coordinates.
 */
#include <gtest/gtest.h>

#include "CardFixtures.hpp"
#include "FrameworkFixture.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/formationPosComp.hpp"

namespace {

namespace component = velmora::component;
namespace formation = velmora::formation;
using cardfixtures::card;

// Eleven owned cards, uuid 101 to 111, of the lines of 433's slots.
std::vector<velmora::cards::CardPtr> elevenCards() {
    // The index ties card and slot together: types[k] gets uuid 101 + k and uuids() lists the same
    // numbers in the same order, so slot n holds uuid 100 + n. Slot 6, for example, holds types[5]
    // with uuid 106.
    const long long types[11] = {1110001, 3110016, 1110002, 2120001, 1120001, 1120002,
                                 1130001, 2130001, 1130002, 1130003, 1140001};
    std::vector<velmora::cards::CardPtr> out;
    for (int k = 0; k < 11; ++k) out.push_back(card(types[k], 101 + k));
    return out;
}

formation::LineUpPtr lineUp(std::vector<std::int64_t> ids, int fid = 433) {
    auto l = std::make_shared<formation::LineUp>();
    l->fid = fid;
    // The slots follow from fid, so a line-up for 442 stands in 442's places without the caller
    // passing them.
    l->pos = velmora::match::tables::get()->formationOf(fid).ui_Role_Pos;
    l->Ids = std::move(ids);
    return l;
}

std::vector<std::int64_t> uuids() {
    std::vector<std::int64_t> ids;
    for (int k = 0; k < 11; ++k) ids.push_back(101 + k);
    return ids;
}

class PitchWidget : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        host = engine::Node::create();
        host->setPosition(40, 20);
        centreNode()->addChild(host);
    }
    component::PitchPtr pitch(formation::LineUpPtr l, std::vector<velmora::cards::CardPtr> cards, int flag) {
        return component::createFormationPosComp(agent, host, l, std::move(cards), flag);
    }
    // Where a head stands, from the origin of the court's content frame.
    static std::pair<double, double> place(const component::HeadPtr& h) {
        // A head's node hangs inside a slot node, so its place is the sum of both positions;
        // either one alone would miss what the other holds.
        auto slot = h->ccb->getNode()->parent();
        auto a = slot->position(), b = h->ccb->getNode()->position();
        return {a.x + b.x, a.y + b.y};
    }
    engine::Node::Ptr host;
};

}  // namespace

TEST_F(PitchWidget, TheCourtSitsAtItsHostsOffsetAndEachHeadAtTwiceItsSlot) {
    for (int flag : {1, 3}) {
        auto p = pitch(lineUp(uuids()), elevenCards(), flag);
        EXPECT_EQ(p->ccb->getNode()->position().x, 40);
        EXPECT_EQ(p->ccb->getNode()->position().y, 20);
        EXPECT_EQ(p->headCount(), 0u) << "no heads before they are asked for";
        p->createTeamHeadModelOne();
        ASSERT_EQ(p->headCount(), 11u);
        const auto& slots = velmora::match::tables::get()->formationOf(433).ui_Role_Pos;
        for (int n = 1; n <= 11; ++n) {
            auto h = p->head(n);
            ASSERT_TRUE(h);
            EXPECT_EQ(h->data->uuid(), 100 + n);
            EXPECT_EQ(place(h), std::make_pair(2 * slots[n - 1].x, 2 * slots[n - 1].y)) << "slot " << n;
            EXPECT_EQ(h->moveTime, slots[n - 1].delay);
            EXPECT_EQ(h->textOf("font_people_2_name"), h->data->get("name").asString());
            // A light circle is a child of the selection background, so an empty child list means
            // that none was added.
            bool circle = !h->member("bg_people_2_s")->getNode()->children().empty();
            EXPECT_EQ(circle, flag == 1) << "light circles only in the management centre";
        }
        // Both passes share the host, so this court is taken off before the next one is built.
        p->remove();
    }
}

TEST_F(PitchWidget, AMissingCardLeavesItsSlotEmptyAndTheLaterHeadsInTheirOwnSlots) {
    auto ids = uuids();
    // Index 2 is slot 3. Uuid 999 lies outside 101 to 111, and the owned card 103 is now named by
    // no slot.
    ids[2] = 999;  // slot 3's footballer is not among the owned cards
    auto p = pitch(lineUp(ids), elevenCards(), 1);
    p->createTeamHeadModelOne();
    EXPECT_EQ(p->headCount(), 10u);
    EXPECT_EQ(p->head(3), nullptr);
    const auto& slots = velmora::match::tables::get()->formationOf(433).ui_Role_Pos;
    // Slot 4 is the first after the gap and slot 11 the last. If heads were numbered by creation,
    // head 4 would hold uuid 105 instead of 104.
    for (int n : {4, 11}) {
        ASSERT_TRUE(p->head(n));
        EXPECT_EQ(p->head(n)->data->uuid(), 100 + n);
        EXPECT_EQ(place(p->head(n)), std::make_pair(2 * slots[n - 1].x, 2 * slots[n - 1].y));
    }

    // updataItemIcon addresses the slot itself.
    for (int n = 1; n <= 11; ++n)
        if (auto h = p->head(n)) h->member("bg_people_2_s")->getNode()->setVisible(true);
    auto incoming = card(5110003, 500);
    p->updataItemIcon(4, incoming);
    EXPECT_EQ(p->head(4)->data, incoming);
    EXPECT_EQ(p->head(4)->textOf("font_people_2_name"), incoming->get("name").asString());
    EXPECT_EQ(p->head(5)->data->uuid(), 105) << "the next slot keeps its footballer";
    // Every background was switched on above, so finding each one off shows that the call clears
    // the selection on all heads, not just on slot 4.
    for (int n = 1; n <= 11; ++n) {
        if (auto h = p->head(n)) {
            EXPECT_FALSE(h->shown("bg_people_2_s")) << "slot " << n;
        }
    }
    p->updataItemIcon(3, incoming);
    EXPECT_EQ(p->head(3), nullptr) << "a slot without a head stays without";
}

TEST_F(PitchWidget, TheSlotsOwnCardChangesNothingButTheSelectionBackgrounds) {
    auto mine = elevenCards();
    auto p = pitch(lineUp(uuids()), mine, 1);
    p->createTeamHeadModelOne();
    auto before = p->head(6)->getCardNode();
    p->head(2)->member("bg_people_2_s")->getNode()->setVisible(true);
    // Type and uuid equal those of mine[5], but it is another object. The match therefore goes by
    // uuid, and the head keeps the record it had.
    p->updataItemIcon(6, card(1120002, 106));  // another record of the same uuid
    EXPECT_EQ(p->head(6)->data, mine[5]);
    EXPECT_EQ(p->head(6)->getCardNode(), before) << "not redrawn";
    EXPECT_FALSE(p->head(2)->shown("bg_people_2_s"));
}

TEST_F(PitchWidget, SmallMapEntriesGetOneHeadEachWithTheirNameAndPicture) {
    component::formationPosComp::SmallMap entries;
    const auto& slots = velmora::match::tables::get()->formationOf(442).ui_Role_Pos;
    for (int k = 0; k < 11; ++k) {
        formation::SmallMapEntry e;
        e.name = "球员" + std::to_string(k + 1);
        e.resId = 3110001 + k;
        // Quality and location are texts in an entry and numbers in the head's data: "3" is read
        // back as 3 below, and the last entry's "4" as 4.
        e.quality = "3";
        e.location = k == 10 ? "4" : "1";
        e.pos = slots[static_cast<std::size_t>(k)];
        entries.push_back(e);
    }
    // The card list is empty, so the heads can draw only on the entries.
    auto p = component::createFormationPosComp(agent, host, entries, {}, 3);
    p->createTeamHeadModelTwo();
    ASSERT_EQ(p->headCount(), 11u);
    for (int n = 1; n <= 11; ++n) {
        auto h = p->head(n);
        EXPECT_EQ(place(h), std::make_pair(2 * slots[n - 1].x, 2 * slots[n - 1].y));
        EXPECT_EQ(h->textOf("font_people_2_name"), "球员" + std::to_string(n));
        EXPECT_EQ(h->data->quality(), 3);
        EXPECT_TRUE(h->member("bg_people_2_s")->getNode()->children().empty()) << "no light circle";
        EXPECT_TRUE(h->getCardNode()) << "the small picture is drawn";
    }
    EXPECT_EQ(p->head(11)->data->location(), 4);
}

TEST_F(PitchWidget, EntryCallsBothCallbacksOnceAfterTheLastHeadAndAtOnceWithoutHeads) {
    auto p = pitch(lineUp(uuids()), elevenCards(), 3);
    p->createTeamHeadModelOne();
    std::vector<std::string> calls;
    p->startAni([&] { calls.push_back("first"); }, [&] { calls.push_back("second"); });
    // 0.85 s lies between the keeper's 0.3 s and the centre forward's 0.9 s, so one head is shown
    // while the end is still to come.
    advance(0.85);
    EXPECT_TRUE(calls.empty()) << "the centre forward enters after 0.9 s";
    EXPECT_TRUE(p->head(11)->shown("bg_people_2_role")) << "the keeper entered after 0.3 s";
    advance(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    advance(3);
    EXPECT_EQ(calls.size(), 2u) << "once";

    // Either callback may be absent.
    p->startAni({}, [&] { calls.push_back("only second"); });
    advance(3);
    EXPECT_EQ(calls.back(), "only second");

    // No owned card at all: no heads, and both callbacks at once.
    auto empty = pitch(lineUp(uuids()), {}, 3);
    empty->createTeamHeadModelOne();
    EXPECT_EQ(empty->headCount(), 0u);
    calls.clear();
    empty->startAni([&] { calls.push_back("first"); }, [&] { calls.push_back("second"); });
    // No time is advanced after startAni, so the callbacks must have run inside it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PitchWidget, ANewLineUpReplacesEveryHeadAndAnEntryUnderWayCountsForNothing) {
    auto p = pitch(lineUp(uuids()), elevenCards(), 1);
    p->createTeamHeadModelOne();
    // Holding the old head keeps the object alive after its replacement, so its node can be looked
    // at in the last check.
    auto old = p->head(1);
    int done = 0;
    p->startAni([&] { ++done; });
    auto ids = uuids();
    // Slot 1 now names uuid 102 and slot 2 uuid 101, so a head left over from the first line-up
    // would show the wrong card.
    std::swap(ids[0], ids[1]);
    p->changePosUpdata(lineUp(ids, 442));
    EXPECT_EQ(p->headCount(), 11u);
    EXPECT_NE(p->head(1), old);
    EXPECT_EQ(p->head(1)->data->uuid(), 102);
    EXPECT_EQ(p->head(2)->data->uuid(), 101);
    const auto& slots = velmora::match::tables::get()->formationOf(442).ui_Role_Pos;
    EXPECT_EQ(place(p->head(5)), std::make_pair(2 * slots[4].x, 2 * slots[4].y));
    advance(4);
    EXPECT_EQ(done, 0) << "the removed heads' entry ends nothing";
    // Either way of going is accepted: the head has dropped its node, or the node hangs under no
    // parent.
    EXPECT_TRUE(!old->ccb->getNode() || !old->ccb->getNode()->parent()) << "the old heads are gone";
}
