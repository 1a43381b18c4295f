// The earlier line-up tools beside the management centre: the auto line-up
// formFilter, the footballer property panel, the position-change screen
// teamadmin with the small pitch formationPosInfo, the member picker and the
// empty stadium tab. Against the scripted server with
// tests/fixtures/lineuptools.json (sixteen footballers, a 4-3-3 line-up of
// uuids 4001 to 4011) over the club fixture and the superseded screens' script.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClubFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/footballerinfo.hpp"
#include "scripts/ui/managecenter/formFilter.hpp"
#include "scripts/ui/managecenter/formationPosInfo.hpp"
#include "scripts/ui/managecenter/teamadmin.hpp"
#include "scripts/ui/stadiumcenter/stadium_myTrick.hpp"
#include "scripts/ui/traincenter/selectmember.hpp"
#include "scripts/uiManager.hpp"
#include "settings/formation/formationInfo.hpp"

namespace {

using engine::Value;
namespace ff = velmora::formFilter;
namespace ui = velmora::uiManager;
namespace comp = velmora::component;

class LineUpTools : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        if (HasFatalFailure()) return;
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        velmora::userInfo::setLV(double(30 - velmora::userInfo::getLV()));  // leadership 88
        // The club's pieces first: the superseded script answers an empty list.
        velmora::equip::clear();
        ASSERT_FALSE(settle(
            [](auto done) { velmora::equip::getList([done](const velmora::Error& e, const auto&) { done(e); }); }));
        server().loadScript(fixture("superseded.json"));
        server().loadScript(fixture("lineuptools.json"));
        loadCards();
        agent = eng().root()->newAgent();
        // What the equipment and detail screens are asked to show, in order.
        for (const char* name : {"teamerequipment", "roledetail"}) {
            std::string n = name;
            ui::setScreenModule(*ui::moduleOf(n),
                                [this, n](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                    auto r = std::make_shared<Recording>();
                                    r->opened = &opened;
                                    r->name = n;
                                    return r;
                                });
        }
    }
    void TearDown() override {
        engine::audio::useBackend(nullptr);
        ClubTest::TearDown();
    }
    void loadCards() {
        velmora::formation::clear();
        ASSERT_FALSE(settle([](auto done) { velmora::cards::updateCardList(done); }));
        ASSERT_FALSE(settle([](auto done) {
            velmora::formation::getFormationInfo([done](const velmora::Error& e, const auto&) { done(e); });
        }));
    }
    struct Recording : ui::Screen {
        std::vector<std::string>* opened = nullptr;
        std::string name;
        void show(const engine::Values& args) override {
            std::string what = name;
            if (!args.empty() && args[0].isNumber()) what += " " + std::to_string(args[0].asInt());
            opened->push_back(what);
        }
        void onHide(const engine::Values&) override {}
    };
    engine::Node::Ptr onStage() {
        auto n = engine::Node::create();
        velmora::display_ex::newStage2D()->addChild(n);
        return n;
    }
    velmora::cards::CardPtr card(std::int64_t uuid) {
        auto c = velmora::cards::getCards(uuid);
        EXPECT_TRUE(c) << uuid;
        return c;
    }
    std::shared_ptr<engine::audio::NullBackend> sound;
    engine::Agent::Ptr agent;
    std::vector<std::string> opened;
};

// ---- the auto line-up ----

std::string cardList(const std::vector<std::tuple<std::int64_t, std::int64_t, int, int>>& cards) {
    std::string out = R"({"retval": [)";
    for (const auto& [id, uuid, lv, lead] : cards) {
        if (out.back() != '[') out += ",";
        out += R"({"id": )" + std::to_string(id) + R"(, "uuid": )" + std::to_string(uuid) + R"(, "lv": )" +
               std::to_string(lv) + R"(, "leadernum": )" + std::to_string(lead) + R"(, "equips": [0, 0, 0, 0]})";
    }
    return out + "]}";
}

ff::Result reset(int fid, bool* possible = nullptr) {
    ff::Result got;
    bool called = false, ok = false;
    ff::resetForm(fid, [&](bool p, const ff::Result& r) {
        called = true;
        ok = p;
        got = r;
    });
    EXPECT_TRUE(called);
    if (possible) *possible = ok;
    return got;
}

TEST_F(LineUpTools, TheFormationInUseStartsFromTheLineUpAndIsPossibleAboveTheLimit) {
    // Level 1 allows 30, less than the line-up's 35 by leadernum: the formation
    // in use is possible all the same. Its qualities cost 25, so only a card of
    // leadernum 5 or less may come on: forward 4013 for 4001, the first entry;
    // 4001 (now off) may not come back for 4002 as he is in the held line-up.
    velmora::userInfo::setLV(double(1 - velmora::userInfo::getLV()));
    bool possible = false;
    auto r = reset(433, &possible);
    EXPECT_TRUE(possible);
    EXPECT_EQ(r.formationId, 433);
    auto expected = velmora::formation::getFormIds();
    expected[0] = 4013;
    EXPECT_EQ(r.ids, expected);
}

TEST_F(LineUpTools, AFormationTheLinesCannotFillIsNotPossible) {
    // Three defenders (the two cards of footballer 2130001 count once), three
    // forwards, four midfielders (the quality-5 card takes the quality-1
    // card's place), one goalkeeper.
    server().answer("card.getlist", clubtest::json(cardList({{1110002, 1, 1, 2},
                                                             {1110003, 2, 1, 2},
                                                             {1120001, 3, 1, 2},
                                                             {4120001, 4, 1, 6},
                                                             {4120002, 5, 1, 6},
                                                             {1130001, 6, 1, 2},
                                                             {1130002, 7, 1, 2},
                                                             {2130001, 8, 1, 3},
                                                             {2130001, 9, 4, 3},
                                                             {1140001, 10, 1, 5},
                                                             {2110001, 11, 1, 3},
                                                             {5120001, 12, 1, 8},
                                                             {4120003, 13, 1, 6}})));
    loadCards();
    struct Case {
        int fid;
        bool possible;
    };
    for (const Case& c : {Case{442, false}, Case{532, false}, Case{352, false}, Case{343, true}}) {
        bool possible = !c.possible;
        auto r = reset(c.fid, &possible);
        EXPECT_EQ(possible, c.possible) << c.fid;
        EXPECT_EQ(r.formationId, c.fid);
        EXPECT_EQ(r.ids.empty(), !c.possible) << c.fid;
        if (!c.possible) continue;
        ASSERT_EQ(r.ids.size(), 11u);
        EXPECT_EQ(r.ids[10], 10);
        EXPECT_NE(std::find(r.ids.begin(), r.ids.end(), 9), r.ids.end());  // the stronger copy
        EXPECT_EQ(std::find(r.ids.begin(), r.ids.end(), 8), r.ids.end());
    }
}

TEST_F(LineUpTools, TheStartMustFitTheLimitAndTheAnswerUsesMoreLeadership) {
    // 4-5-1 off the pitch: one forward, five midfielders, four defenders, a
    // goalkeeper, 46 by leadernum. The first forward is a weak quality-4 card;
    // the second, stronger, is the only one who can come on.
    auto build = [](int secondForwardId, int secondLv) {
        return cardList({{4110001, 1, 1, 6},
                         {secondForwardId, 2, secondLv, 1},
                         {1120001, 3, 1, 2},
                         {4120001, 4, 1, 6},
                         {4120002, 5, 1, 6},
                         {4120003, 6, 1, 6},
                         {4120004, 7, 1, 6},
                         {1130001, 8, 1, 2},
                         {1130002, 9, 1, 2},
                         {1130003, 10, 1, 2},
                         {2130001, 11, 1, 3},
                         {1140001, 12, 1, 5}});
    };
    struct Case {
        const char* what;
        int secondId, secondLv;
        int level;
        bool possible;
        std::int64_t forward;  // in slot 1 of the answer
    };
    const Case cases[] = {
        // A quality-1 forward would lower the leadership used (1 for 7): the start stays.
        {"cheaper stronger forward", 1110002, 60, 30, true, 1},
        // A quality-5 forward uses more (11): the improvement is the answer.
        {"dearer stronger forward", 5110004, 40, 30, true, 2},
        // The start's 46 above the limit of level 1, 30.
        {"start above the limit", 1110002, 1, 1, false, 0},
        // Exactly at the limit of level 9, 46, is allowed.
        {"start at the limit", 1110002, 60, 9, true, 1},
    };
    for (const Case& c : cases) {
        server().answer("card.getlist", clubtest::json(build(c.secondId, c.secondLv)));
        loadCards();
        velmora::userInfo::setLV(double(c.level - velmora::userInfo::getLV()));
        bool possible = !c.possible;
        auto r = reset(451, &possible);
        EXPECT_EQ(possible, c.possible) << c.what;
        if (!c.possible) {
            EXPECT_TRUE(r.ids.empty()) << c.what;
            continue;
        }
        ASSERT_GT(card(2)->att(), card(1)->att()) << c.what;
        std::vector<std::int64_t> expected{c.forward, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        EXPECT_EQ(r.ids, expected) << c.what;
    }
}

TEST_F(LineUpTools, QualityThreeCostsFourAndTheLinesKeepOneCardPerFootballer) {
    EXPECT_EQ(ff::cost(3), 4);
    EXPECT_EQ(ff::cost(4), 7);
    EXPECT_EQ(ff::cost(6), 16);
    EXPECT_EQ(ff::cost(0), 0);
    // Forwards: the level-1 copy of footballer 1110002 is weaker and stays out.
    // Midfielders: the quality-5 card takes the quality-1 card's place; a later
    // quality-1 card of that footballer is a new entry.
    server().answer("card.getlist", clubtest::json(cardList({{1110002, 1, 10, 2},
                                                             {2110001, 2, 1, 3},
                                                             {1110002, 3, 1, 2},
                                                             {1120001, 4, 1, 2},
                                                             {5120001, 5, 1, 8},
                                                             {1120001, 6, 30, 2},
                                                             {1110002, 7, 20, 2}})));
    loadCards();
    auto lines = ff::lineLists(velmora::cards::getMyCards());
    auto uuids = [](const std::vector<velmora::cards::CardPtr>& l) {
        std::vector<std::int64_t> out;
        for (const auto& c : l) out.push_back(c->uuid());
        return out;
    };
    // The level-20 copy is stronger: it takes the level-10 copy's place, at the end.
    EXPECT_EQ(uuids(lines[0]), (std::vector<std::int64_t>{2, 7}));
    EXPECT_EQ(uuids(lines[1]), (std::vector<std::int64_t>{5, 6}));
    EXPECT_TRUE(lines[2].empty());
    EXPECT_TRUE(lines[3].empty());
}

// ---- the property panel ----

TEST_F(LineUpTools, ThePanelShowsTheCardAndItsPiecesInTheirSlots) {
    auto holder = onStage();
    auto panel = comp::newFootballerInfo(agent, holder, card(4012), 10, 20);
    EXPECT_EQ(panel->index, 4012);
    EXPECT_EQ(panel->getPosition(), (std::pair<double, double>{10, 20}));
    // Pieces only in slots 2 and 4.
    ASSERT_EQ(panel->equipSprites.size(), 4u);
    EXPECT_FALSE(panel->equipSprites[0]);
    EXPECT_TRUE(panel->equipSprites[1]);
    EXPECT_FALSE(panel->equipSprites[2]);
    EXPECT_TRUE(panel->equipSprites[3]);
    EXPECT_EQ(panel->equipSprites[1]->parent(), panel->node("frame_roleproperly_2"));
    EXPECT_EQ(panel->equipSprites[3]->parent(), panel->node("frame_roleproperly_4"));
    EXPECT_DOUBLE_EQ(panel->equipSprites[1]->scaleX(), 0.7);
    const auto& c = *card(4012);
    EXPECT_EQ(panel->textOf("font_roleproperly_skill"), "精准射门");
    EXPECT_EQ(panel->textOf("font_roleproperly_1"), engine::numberText(c.number("spe")));
    EXPECT_EQ(panel->textOf("font_roleproperly_10"), engine::numberText(c.number("bal")));
    EXPECT_EQ(panel->textOf("font_roleproperly_lv"), "8/" + engine::numberText(c.maxLv()));
    EXPECT_EQ(panel->textOf("font_roleproperly_visibility"), "巨星");
    EXPECT_EQ(panel->textOf("font_roleproperly_leadership"), "6");
    EXPECT_TRUE(panel->shown("bg_roleproperly_cf"));
    EXPECT_FALSE(panel->shown("bg_roleproperly_gk"));
    EXPECT_TRUE(panel->shown("bg_roleproperly_star_2"));
    EXPECT_FALSE(panel->shown("bg_roleproperly_star_3"));
    // A new filling drops the pieces of the card before.
    panel->setFootballerInfo(card(4016));
    EXPECT_EQ(std::count_if(panel->equipSprites.begin(), panel->equipSprites.end(), [](auto& s) { return bool(s); }),
              0);
    EXPECT_TRUE(panel->shown("bg_roleproperly_gk"));
    EXPECT_FALSE(panel->shown("bg_roleproperly_cf"));
    EXPECT_EQ(panel->node("frame_roleproperly_2")->children().size(), 0u);
}

TEST_F(LineUpTools, AfterTwoFillingsOneTapOpensTheEquipmentScreenOnceForTheCardShown) {
    auto holder = onStage();
    auto panel = comp::newFootballerInfo(agent, holder, card(4012));
    panel->setFootballerInfo(card(4013));
    panel->setFootballerInfo(card(4014));
    for (int k = 1; k <= 4; ++k) {
        opened.clear();
        ASSERT_TRUE(panel->tap("bt_roleproperly_" + std::to_string(k)));
        frames(2);
        EXPECT_EQ(opened, std::vector<std::string>{"teamerequipment 4014"}) << k;
    }
}

TEST_F(LineUpTools, ThePanelButtonFiresItsEventOrOpensTheDetail) {
    auto holder = onStage();
    auto panel = comp::newFootballerInfo(agent, holder, card(4012));
    std::vector<std::int64_t> fired;
    panel->evChangPos.add([&](std::int64_t u) { fired.push_back(u); });
    panel->addListener();
    ASSERT_TRUE(panel->tap("bt_roleproperly_button"));
    EXPECT_EQ(fired, std::vector<std::int64_t>{4012});
    auto other = comp::newFootballerInfo(agent, holder, card(4013));
    other->btSelectListener();
    ASSERT_TRUE(other->tap("bt_roleproperly_button"));
    runUntil([&] { return !opened.empty(); }, 20);
    EXPECT_EQ(opened, std::vector<std::string>{"roledetail"});
}

// ---- the position-change screen ----

TEST_F(LineUpTools, TheScreenListsTheReplacementsAndAChangeReopensItForTheNewcomer) {
    // Not in the screen table: the manager refuses it by name.
    try {
        ui::newUI(agent, Value::table(), Value("teamadmin"));
        ADD_FAILURE() << "teamadmin opened through the screen manager";
    } catch (const velmora::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("uiManager:无法找到对应的模块名称:teamadmin"), std::string::npos)
            << e.what();
    }
    auto s = velmora::teamadmin::TeamAdminScreen::make(agent);
    s->show({Value(4001)});
    EXPECT_TRUE(s->shownNow());
    ASSERT_TRUE(s->chosen);
    EXPECT_EQ(s->chosen->uuid(), 4001);
    EXPECT_EQ(s->slot, 1);
    ASSERT_TRUE(s->pitch);
    EXPECT_EQ(s->pitch->headCount(), 11u);
    ASSERT_TRUE(s->panel);
    EXPECT_EQ(s->panel->index, 4001);
    auto listed = [&] {
        std::vector<std::int64_t> out;
        for (const auto& p : s->list) out.push_back(p->index);
        return out;
    };
    // The forwards off the pitch, in the owned order.
    auto forwardsOff = [](std::int64_t chosen) {
        std::vector<std::int64_t> out;
        auto ids = velmora::formation::getFormIds();
        for (const auto& c : velmora::cards::getMyCards())
            if (c->location() == 1 && c->uuid() != chosen && std::find(ids.begin(), ids.end(), c->uuid()) == ids.end())
                out.push_back(c->uuid());
        return out;
    };
    EXPECT_EQ(listed(), forwardsOff(4001));
    ASSERT_EQ(s->list.size(), 2u);
    EXPECT_DOUBLE_EQ(s->scroll->contentHeight, 550);
    EXPECT_EQ(s->list[1]->getPosition(), (std::pair<double, double>{0, 220}));
    // The first replacement comes on in slot 1 (0 on the wire).
    std::int64_t in = s->list[0]->index;
    ASSERT_TRUE(s->list[0]->tap("bt_roleproperly_button"));
    ASSERT_TRUE(runUntil([&] { return s->chosen && s->chosen->uuid() == in; }));
    const auto* sent = server().last("form.changePos");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->body.get("pos"), Value(0));
    EXPECT_EQ(sent->body.get("cid"), Value(in));
    EXPECT_TRUE(s->shownNow());
    EXPECT_EQ(s->slot, 1);
    EXPECT_EQ(velmora::formation::getFormIds()[0], in);
    EXPECT_EQ(listed(), forwardsOff(in));
    EXPECT_NE(std::find(listed().begin(), listed().end(), 4001), listed().end());
}

TEST_F(LineUpTools, AFailedChangeKeepsTheScreenAndAHeadReopensItForHisFootballer) {
    auto s = velmora::teamadmin::TeamAdminScreen::make(agent);
    int closed = 0;
    s->show({Value(4007), Value::function([&](std::span<const Value>) {
                 ++closed;
                 return Value();
             })});
    ASSERT_EQ(s->list.size(), 1u);  // the one defender off the pitch
    EXPECT_EQ(s->list[0]->index, 4015);
    server().answer("form.changePos",
                    clubtest::fixtureJson("superseded.json").get("cases").get("form.changePos error"));
    ASSERT_TRUE(s->list[0]->tap("bt_roleproperly_button"));
    runUntil([&] { return server().count("form.changePos") > 0; });
    frames(10);
    EXPECT_EQ(s->chosen->uuid(), 4007);
    EXPECT_EQ(velmora::formation::getFormIds()[6], 4007);
    // A head: the screen shows that head's footballer, the slot his.
    auto head = s->pitch->head(5);
    ASSERT_TRUE(head);
    ASSERT_TRUE(comp::fireTap(head->selectors, "bt_people_2_role"));
    EXPECT_EQ(s->chosen->uuid(), 4005);
    EXPECT_EQ(s->slot, 5);
    EXPECT_EQ(s->panel->index, 4005);
    EXPECT_EQ(s->list.size(), 1u);  // the quality-5 midfielder off the pitch
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(s->press("bt_adminteam_close"));
    EXPECT_FALSE(s->shownNow());
    EXPECT_EQ(closed, 1);
}

TEST_F(LineUpTools, TheSmallPitchMarksEachPlaceByItsLine) {
    auto host = onStage();
    velmora::formationPosInfo::FormationPosInfo pitch(agent, host, 1);
    EXPECT_EQ(pitch.index(), 1);
    EXPECT_TRUE(pitch.markers().empty());
    struct Case {
        int index;
        std::vector<int> lines;
    };
    // 4-3-3 and 3-5-2 as the formation table orders their places.
    const auto& table = velmora::formationInfo::table();
    for (int index : {1, 3, 8}) {
        pitch.setFormation(index);
        std::vector<int> expected;
        for (const auto& m : table[std::size_t(index - 1)].role) expected.push_back(m.code / 10);
        EXPECT_EQ(pitch.lines(), expected) << index;
        ASSERT_EQ(pitch.markers().size(), 11u);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), 4), 1) << index;
        const auto& first = table[std::size_t(index - 1)].role[0];
        EXPECT_DOUBLE_EQ(pitch.markers()[0]->position().x, first.x);
        EXPECT_TRUE(pitch.markers()[0]->presentation()) << index;
    }
    EXPECT_EQ(velmora::formationPosInfo::markerImage(1), "res://res/ui/Resources/bg_formation_cf.png");
    EXPECT_EQ(velmora::formationPosInfo::markerImage(4), "res://res/ui/Resources/bg_formation_gk.png");
    // Markers are replaced, not added to; a bad index leaves them.
    auto content = pitch.symbols.at("frame_framecourt_role_content")->getNode();
    std::size_t before = content->children().size();
    pitch.setFormation(2);
    EXPECT_EQ(content->children().size(), before);
    pitch.setFormation(9);
    EXPECT_EQ(pitch.index(), 2);
}

// ---- the member picker and the empty tab ----

TEST_F(LineUpTools, ThePickerGridsEachFilterSixARowAndHandsThePickedCard) {
    std::vector<velmora::cards::CardPtr> picked;
    auto s = ui::newUI(agent, Value::table(), Value("selectmember"));
    auto picker = velmora::selectmember::current();
    ASSERT_TRUE(picker);
    s->show({Value::function([&](std::span<const Value> a) {
        if (!a.empty())
            if (auto held = a[0].as<comp::CardValue>()) picked.push_back(held->card);
        return Value();
    })});
    frames(2);
    auto all = velmora::selectmember::orderedCards();
    ASSERT_EQ(all.size(), 16u);
    for (std::size_t k = 1; k < all.size(); ++k) EXPECT_GE(all[k - 1]->quality(), all[k]->quality());
    struct Case {
        int filter;  // 5: all, as at the start
        std::size_t count;
    };
    const char* names[] = {"", "cf", "mf", "df", "gk"};
    for (const Case& c : {Case{5, 16}, Case{1, 5}, Case{2, 4}, Case{3, 5}, Case{4, 2}}) {
        if (c.filter != 5) {
            // The switch's tap as the group hears it.
            auto sw = std::dynamic_pointer_cast<velmora::gameui::ButtonSwitch>(
                picker->member(std::string("bt_selectteamer_") + names[c.filter]));
            ASSERT_TRUE(sw) << c.filter;
            sw->evOn->fire(sw->getNode(), nullptr, sw);
        }
        EXPECT_EQ(picker->filter, c.filter);
        EXPECT_EQ(picker->tiles.size(), c.count) << c.filter;
        EXPECT_DOUBLE_EQ(picker->scroll->contentHeight, double((c.count + 5) / 6) * 220) << c.filter;
        for (std::size_t k = 0; k < picker->tiles.size(); ++k) {
            const auto& t = picker->tiles[k];
            if (c.filter != 5) {
                EXPECT_EQ(t->cardData->location(), c.filter);
            }
            auto p = t->ccb->getNode()->position();
            EXPECT_DOUBLE_EQ(p.x, double(k % 6) * 155) << c.filter << " " << k;
            EXPECT_DOUBLE_EQ(p.y, double(k / 6) * 220) << c.filter << " " << k;
        }
    }
    ASSERT_FALSE(picker->tiles.empty());
    ASSERT_TRUE(comp::fireTap(picker->tiles[1]->selectors, "bt_role_button"));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], picker->tiles[1]->cardData);
    // A card-list change while shown shows every card again; after hide it is not heard.
    velmora::cards::evChangCardList().fire();
    EXPECT_EQ(picker->filter, 5);
    EXPECT_EQ(picker->tiles.size(), 16u);
    picker->showGrid(4);
    s->hide();
    velmora::cards::evChangCardList().fire();
    EXPECT_EQ(picker->filter, 4);
}

TEST_F(LineUpTools, TheEmptyStadiumTabBuildsNothing) {
    auto host = velmora::teamadmin::TeamAdminScreen::make(agent);
    std::size_t before = host->layout.root->getNode()->children().size(), agents = agent->children().size();
    velmora::stadium_myTrick::run(agent, host->layout.symbols, host->layout.selectors, 4);
    EXPECT_EQ(host->layout.root->getNode()->children().size(), before);
    EXPECT_EQ(agent->children().size(), agents);
}

}  // namespace
