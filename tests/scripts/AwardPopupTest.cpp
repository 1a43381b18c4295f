/*
 * Runs the reward popup and its tiles against the engine, from a JSON record to the tap that
 * closes the popup. A record goes to `award::create`, which shows and applies nothing;
 * `initGetAwardInfo` then builds the tiles and credits the rewards once, and `playAwardAction`
 * runs the entrance and calls back when the close listener may be attached. The `AwardPopup` tests
 * look at tiles, owned cards and equipment, star bursts, claim buttons and hooks. The
 * `AwardAccount` tests log in through a scripted server first, because they compare the account's
 * level and currencies before and after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/actions/eightStarAction.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "support/EngineFixture.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
using engine::input::TouchPhase;
namespace award = velmora::createShowAward;
namespace component = velmora::component;
namespace cards = velmora::cards;
namespace equip = velmora::equip;
namespace stars = velmora::eightStarAction;
namespace userInfo = velmora::userInfo;

Value json(const char* text) { return engine::json::parse(text); }

// Gives each test its own agent and records the agents passed to the guide-resume hook, so a test
// can tell how often a closing popup resumed the guide and on which agent.
class AwardPopup : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        award::setGuideResume([this](const engine::Agent::Ptr& a) { resumedOn.push_back(a); });
    }
    // Every caller's sequence: new, fill, entrance, then the close listener.
    std::shared_ptr<award::CreateShowAward> show(const Value& record, std::function<void()> onClose = {}) {
        // The close listener is attached inside the entrance callback, which is why the popup
        // cannot be closed before the entrance ends. The callback holds the popup weakly, so it
        // does not itself keep the popup alive, and it does nothing if the popup has already gone.
        auto p = award::create(agent, nullptr, record);
        p->initGetAwardInfo();
        std::weak_ptr<award::CreateShowAward> weak = p;
        p->playAwardAction([weak, onClose] {
            if (auto q = weak.lock()) q->AddCloseListener(onClose);
        });
        return p;
    }
    // Sends a touch down and up at the node's origin, converted from local to stage to screen
    // coordinates. The frame run after each half lets the engine process the press before the
    // release arrives. The node must be on a stage, as its stage does the conversion.
    void tap(const engine::Node::Ptr& n) {
        auto at = n->stage()->worldToScreen(n->localToStage({0, 0}));
        engine::input::injectTouch(1, TouchPhase::Began, at.x, at.y);
        frames(1);
        engine::input::injectTouch(1, TouchPhase::Ended, at.x, at.y);
        frames(1);
    }
    static engine::Node::Ptr node(const component::GiftPtr& g, const char* name) {
        auto w = g->member(name);
        return w ? w->getNode() : nullptr;
    }
    // Looks the name up in the popup's symbols and gives null when the layout has no such widget,
    // so a caller has to check before using the node.
    static engine::Node::Ptr node(const award::CreateShowAward& p, const char* name) {
        auto it = p.symbols.find(name);
        return it == p.symbols.end() ? nullptr : it->second->getNode();
    }
    engine::Agent::Ptr agent;
    std::vector<engine::Agent::Ptr> resumedOn;
};

// Tile numbers start at 1. The first row is centred on its own width, up to five tiles, and later
// rows start at the same left edge instead of being centred again: with 7 tiles, number 6 is at x
// -160, under number 1. The last row is at y 0 and the row before it at -80.
TEST(RewardGrid, TilesSitEightyApartFiveToARowCentred) {
    struct Case {
        int n;
        std::vector<std::pair<double, double>> at;
    } cases[] = {
        {1, {{0, 0}}},
        {2, {{-40, 0}, {40, 0}}},
        {5, {{-160, 0}, {-80, 0}, {0, 0}, {80, 0}, {160, 0}}},
        {7, {{-160, -80}, {-80, -80}, {0, -80}, {80, -80}, {160, -80}, {-160, 0}, {-80, 0}}},
    };
    for (const auto& c : cases)
        for (int i = 1; i <= c.n; ++i)
            EXPECT_EQ(component::gridPosition(i, c.n), c.at[std::size_t(i - 1)]) << "tile " << i << " of " << c.n;
}

// One record key makes one tile, however many entries it holds: two items give one tile with both
// icons and the count 7 of the second, and two pieces of equipment give one tile showing the
// first. A single card or piece of equipment has neither count nor bar, while three cards show 3.
// Contract and medals have no icon or count here but keep the bar.
TEST_F(AwardPopup, EachKindDrawsItsIconAndCount) {
    struct Case {
        const char* record;
        std::vector<std::string> icons;
        std::string count;
        bool bar;                 // the bar under the count
        // Taken from the first digit of an equipment id with any minus sign skipped: "-4020002"
        // gives 4. The ids starting with 9 have no quality colour, so the background keeps the
        // default colour; the longest of them does not fit 64 bits, which is why it is written as
        // a string.
        std::optional<int> tint;  // quality colour of the icon background
    } cases[] = {
        {R"({"gold": 500})", {"icon_reward_012.png"}, "500", true, {}},
        {R"({"gold": 500.0})", {"icon_reward_012.png"}, "500", true, {}},
        {R"({"exp": 1200.5})", {"icon_reward_002.png"}, "1200.5", true, {}},
        {R"({"crystal": 20})", {"icon_reward_001.png"}, "20", true, {}},
        {R"({"energy": 5})", {"icon_reward_010.png"}, "5", true, {}},
        {R"({"cards": [{"id": 3110016, "uuid": 1}]})", {"icon_reward_011.png"}, "", false, {}},
        {R"({"cards": [{"id": 3110016, "uuid": 1}, {"id": 3110016, "uuid": 2}, {"id": 3110016, "uuid": 3}]})",
         {"icon_reward_011.png"},
         "3",
         true,
         {}},
        {R"({"equips": [{"id": 4020002, "uuid": 7, "attrs": [2, 9], "belong": 0}, 3010001]})",
         {"4020002"},
         "",
         false,
         4},
        {R"({"equips": [5030003]})", {"5030003"}, "", false, 5},
        // Ids no sheet has still get their quality from the first digit, at the ends of the range too.
        {R"({"equips": [-9223372036854775808]})", {}, "", false, {}},
        {R"({"equips": ["-4020002"]})", {}, "", false, 4},
        {R"({"equips": ["-99999999999999999999"]})", {}, "", false, {}},
        {R"({"items": {"1001": 3, "2001": 7}})", {"1001", "2001"}, "7", true, {}},
        {R"({"contract": 2})", {}, "", true, {}},
        {R"({"medals": 9})", {}, "", true, {}},
    };
    for (const auto& c : cases) {
        // The popup is filled but its entrance is not played, so the tile frames checked below are
        // still hidden.
        auto p = award::create(agent, nullptr, json(c.record));
        p->initGetAwardInfo();
        ASSERT_EQ(p->gifts().size(), 1u) << c.record;
        auto g = p->gifts()[0];
        EXPECT_EQ(g->iconFrames(), c.icons) << c.record;
        EXPECT_EQ(g->countText(), c.count) << c.record;
        EXPECT_EQ(node(g, "bg_framelottery_blackbar")->visible(), c.bar) << c.record;
        EXPECT_EQ(node(g, "frame_framesignin_signingift")->children().size(), c.icons.size()) << c.record;
        EXPECT_FALSE(node(g, "frame_framesignin")->visible()) << "hidden in the popup until its effect shows it";
        auto colour = node(g, "bg_framelottery_icon")->maskColor();
        if (c.tint) {
            EXPECT_EQ(colour, *component::qualityColor(*c.tint)) << c.record;
        } else {
            EXPECT_EQ(colour, engine::Color{}) << c.record;
        }
    }
    // Colour channels are stored as fractions of 255 with full alpha, and a quality outside the
    // table gives an empty optional rather than a fallback colour. Dereferencing the result is
    // therefore only valid for a known quality.
    EXPECT_EQ(*component::qualityColor(2), (engine::Color{109 / 255.0f, 216 / 255.0f, 75 / 255.0f, 1}));
    EXPECT_FALSE(component::qualityColor(7));
}

// Ties the grid to the real tiles: both hang under the popup's tile holder at the positions for
// two, and each keeps its record key in `index`, which is how a tile is matched to its kind of
// reward.
TEST_F(AwardPopup, TwoKindsMakeTwoTilesAtMinusFortyAndForty) {
    auto p = award::create(agent, nullptr, json(R"({"gold": 500, "crystal": 20})"));
    EXPECT_TRUE(p->gifts().empty()) << "the popup shows nothing before it is filled";
    p->initGetAwardInfo();
    auto tiles = p->gifts();
    ASSERT_EQ(tiles.size(), 2u);
    auto frame = node(*p, award::kTiles);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(tiles[i]->rootNode->parent(), frame);
        EXPECT_EQ(tiles[i]->rootNode->position().x, i == 0 ? -40 : 40);
        EXPECT_EQ(tiles[i]->rootNode->position().y, 0);
    }
    EXPECT_EQ(tiles[0]->index, Value("gold"));
    EXPECT_EQ(tiles[1]->index, Value("crystal"));
}

TEST_F(AwardPopup, CardsAndEquipmentJoinTheOwnedStoresOnceWhenFilled) {
    // The equipment's uuid is the string "77" on purpose, since the card with uuid 12 refers to it
    // as the number 77 and the two must meet. The item's attributes are 1 and 3 and its prototype
    // is worth 20, so the wearer gains 20 on `str` and its `sho` goes from 40 to 60.
    Value record = json(R"({"equips": [{"id": 3010001, "uuid": "77", "attrs": [1, 3], "belong": 0}],
                            "cards": [{"id": 5110003, "uuid": 11, "str": 100},
                                      {"id": 3110016, "uuid": 12, "equips": [77, 0, 0, 0], "sho": 40},
                                      {"id": 7000001, "uuid": 13}]})");
    auto p = award::create(agent, nullptr, record);
    EXPECT_EQ(cards::count(), 0u) << "construction applies nothing";
    p->initGetAwardInfo();
    EXPECT_TRUE(p->applied());
    EXPECT_EQ(cards::count(), 3u);
    for (long long uuid : {11, 12, 13}) EXPECT_TRUE(cards::getCards(uuid)) << uuid;
    auto item = equip::getEquipData(77);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, 3010001);
    EXPECT_EQ(item->uuid, 77) << "made a number";
    EXPECT_EQ(item->prototype->propertyValue, 20) << "from the prototype";
    auto worn = cards::getCards(12);
    EXPECT_EQ(worn->get("str").asNumber(), worn->derived("str").asNumber() + 20)
        << "the item worn adds to both of its attributes";
    EXPECT_EQ(worn->get("sho").asNumber(), 60) << "on top of the record's own value";
    Value haved = velmora::options::cards().get("havedCards");
    // Three cards join the store, but the record of first sightings gets one entry, for 5110003;
    // the cards whose ids start with 3 and 7 are not noted there.
    ASSERT_TRUE(haved.isTable());
    EXPECT_EQ(haved.length(), 1u) << "only the quality-5 footballer is a first sighting";

    // Neither a second fill nor the closing applies it again.
    cards::clear();
    // The store was emptied first because adding the same uuids again could leave the count at 3
    // and hide a second application; from empty, a card coming back would show. The tile count of
    // 2, one for cards and one for equipment, also shows that refilling replaces the tiles instead
    // of adding to them.
    p->initGetAwardInfo();
    EXPECT_EQ(p->gifts().size(), 2u);
    advance(1);
    p->AddCloseListener();
    p->close();
    EXPECT_EQ(cards::count(), 0u);
}

// Showing and applying are judged separately. The cards tile counts all 4 entries although only
// the one with a numeric id and a uuid reaches the store, and the gold tile keeps its icon with an
// empty count because "lots" is no amount. Each of the five keys still gets its tile, so one bad
// value does not cost the player the view of the others.
TEST_F(AwardPopup, ABadRecordShowsWhatItCanAndSkipsTheRest) {
    auto p = award::create(agent, nullptr, json(R"({"gold": "lots", "cards": [4110001, {"id": 3110016, "uuid": 9},
        {"id": "x", "uuid": 10}, {"uuid": 11}], "equips": [3010001, {"id": 9999999, "uuid": 5}, "junk"],
        "items": [1, 2], "energy": [3]})"));
    p->initGetAwardInfo();
    ASSERT_EQ(p->gifts().size(), 5u);
    EXPECT_EQ(p->gifts()[0]->iconFrames(), std::vector<std::string>{"icon_reward_012.png"});
    EXPECT_EQ(p->gifts()[0]->countText(), "");
    EXPECT_EQ(p->gifts()[1]->countText(), "4");
    EXPECT_EQ(cards::count(), 1u) << "only the full card record";
    EXPECT_TRUE(cards::getCards(9));
    EXPECT_FALSE(equip::getEquipData(5)) << "an unknown equipment type";
    EXPECT_TRUE(logContains("CreateShowAward: skipped gold, not an amount: lots"));
    EXPECT_TRUE(logContains("CreateShowAward: skipped an entry of cards that is not a full record: 4110001"));
    EXPECT_TRUE(logContains("CreateShowAward: skipped an entry of equips that is not a full record: 3010001"));

    // A record that is not a table gives no tiles, yet the entrance must still report its end:
    // callers attach the close listener in that callback, and without it an empty popup could
    // never be closed.
    for (const char* bad : {"null", "\"gold\"", "12"}) {
        auto q = award::create(agent, nullptr, json(bad));
        q->initGetAwardInfo();
        EXPECT_TRUE(q->gifts().empty()) << bad;
        bool ended = false;
        q->playAwardAction([&] { ended = true; });
        advance(1);
        EXPECT_TRUE(ended) << bad;
    }
}

// Follows one popup through its states: a tap during the entrance is ignored, a tap after it
// closes the popup, and a second tap does nothing. Closing hides the stage, ends the bursts of all
// three tiles, resumes the guide once on the popup's own agent and takes the popup off the list of
// those showing.
TEST_F(AwardPopup, TheCloseButtonAnswersOnlyAfterTheEntranceAndClosesOnce) {
    int closed = 0;
    auto p = show(json(R"({"gold": 500, "crystal": 20, "energy": 3})"), [&] { ++closed; });
    auto close = node(*p, award::kClose);
    ASSERT_TRUE(close);
    advance(0.1);
    EXPECT_EQ(close->alpha(), 0) << "the button fades in with the entrance";
    tap(close);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(p->isShown());
    EXPECT_FALSE(p->closable());

    advance(0.8);
    ASSERT_TRUE(p->closable());
    EXPECT_EQ(close->alpha(), 1);
    EXPECT_EQ(close->position().y, 100);
    auto tiles = p->gifts();
    for (auto& g : tiles) EXPECT_FALSE(stars::removed(g->obj)) << "the star bursts run on";
    // Fetched while the burst still runs and held across the close, so that the node can be asked
    // for its parent after the burst has let go of it.
    auto starsOfFirst = stars::layoutOf(tiles[0]->obj)->getNode();

    tap(close);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(p->stage()->visible()) << "hidden, not removed";
    for (auto& g : tiles) EXPECT_TRUE(stars::removed(g->obj));
    EXPECT_FALSE(starsOfFirst->parent()) << "the burst took its layout away";
    ASSERT_EQ(resumedOn.size(), 1u);
    EXPECT_EQ(resumedOn[0], p->rtAgent);
    EXPECT_TRUE(award::showing().empty());

    tap(close);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(resumedOn.size(), 1u);
}

// Button listeners go with the full-screen module, or with the popup or
// tile that listens when it goes first: nothing of theirs stays behind.
TEST_F(AwardPopup, ButtonListenersGoWithTheirWidgetOrTheModule) {
    velmora::director::load(Value::function([](std::span<const Value>) { return Value(); }));
    auto module = velmora::director::currentRuntimeAgent();
    ASSERT_TRUE(module);
    agent = module->newAgent();
    std::size_t before = module->destroyed.size();

    auto p = show(json(R"({"gold": 5})"));
    advance(1);
    ASSERT_TRUE(p->closable());
    auto holder = p->symbols.at(award::kTiles);
    auto g = component::createOneGift(agent, holder, Value(100), 0, 0, Value("gold"));
    // Day 2 of day 2, unclaimed, is the state in which a tile offers its claim button. The popup's
    // close button and this tile's button then account for the two extra entries in the module's
    // `destroyed` list, and removing each owner's agent has to take its entry out again.
    g->setIsGetGift(2, 2, 0);
    g->addGetGiftListener([] {});
    EXPECT_EQ(module->destroyed.size(), before + 2);
    g->rtAgent->remove();
    p->rtAgent->remove();
    EXPECT_EQ(module->destroyed.size(), before) << "the module keeps nothing of a popup or tile that went";
}

// The effects begin with the fill, without the entrance being played. Starts are due at 0, 0.1 and
// 0.2 seconds, so the checks at 0.12 and 0.22 fall between them. `removed` is also true for a
// burst that has not started yet, which is what the waiting tiles show.
TEST_F(AwardPopup, TilesStartTheirEffectsATenthOfASecondApart) {
    auto p = award::create(agent, nullptr, json(R"({"gold": 1, "crystal": 2, "energy": 3})"));
    p->initGetAwardInfo();
    auto tiles = p->gifts();
    EXPECT_FALSE(stars::removed(tiles[0]->obj)) << "the first at once";
    EXPECT_TRUE(stars::removed(tiles[1]->obj));
    advance(0.12);
    EXPECT_FALSE(stars::removed(tiles[1]->obj));
    EXPECT_TRUE(stars::removed(tiles[2]->obj));
    advance(0.1);
    EXPECT_FALSE(stars::removed(tiles[2]->obj));
}

// A pass takes 25 / 12, about 2.08 seconds, so two have ended after 4.5 seconds and the third
// would end at 6.25. Running on to 7.5 seconds after the removal would therefore show a third pass
// if the burst were still alive. Removing a null burst has to be accepted too.
TEST_F(AwardPopup, TheStarBurstRepeatsUntilRemoved) {
    auto p = award::create(agent, nullptr, json(R"({"gold": 1})"));
    auto holder = p->symbols.at(award::kTiles);
    int passes = 0;
    auto burst = stars::starsActionStart(agent, holder, [&] { ++passes; });
    ASSERT_TRUE(burst);
    auto root = stars::layoutOf(burst)->getNode();
    EXPECT_EQ(root->parent(), holder->getNode()) << "its own layout, under the caller's widget";
    advance(4.5);
    EXPECT_EQ(passes, 2) << "a pass lasts 25 frames at 12 a second";
    stars::removestarsAction(burst);
    EXPECT_TRUE(stars::removed(burst));
    EXPECT_FALSE(root->parent());
    advance(3);
    EXPECT_EQ(passes, 2);
    stars::removestarsAction(nullptr);
}

TEST_F(AwardPopup, ASignInTileMarksTodayAndIsClaimedOnce) {
    // An empty record is enough here, as the popup only lends its tile holder as a parent for
    // tiles made by hand.
    auto p = award::create(agent, nullptr, Value());
    auto holder = p->symbols.at(award::kTiles);
    struct Case {
        long long day, today;
        // A claimed tile shows the get mark whatever its day, and an unclaimed one shows the today
        // mark only when its day is today. A missed day and a day to come show neither mark and
        // offer no button.
        int claimed;
        bool todayMark, getMark;
    } cases[] = {{3, 3, 0, true, false},
                 {3, 3, 1, false, true},
                 {2, 3, 1, false, true},
                 {2, 3, 0, false, false},
                 {4, 3, 0, false, false}};
    for (const auto& c : cases) {
        auto g = component::createOneGift(agent, holder, Value(100), 0, 0, Value("gold"));
        g->initOneSignInGift();
        EXPECT_TRUE(node(g, "bg_framelottery_signin")->visible());
        g->setIsGetGift(c.day, c.today, c.claimed);
        EXPECT_EQ(node(g, "bg_framelottery_today")->visible(), c.todayMark) << c.day << " " << c.claimed;
        EXPECT_EQ(node(g, "bg_framelottery_get")->visible(), c.getMark) << c.day << " " << c.claimed;
        int calls = 0;
        g->addGetGiftListener([&] { ++calls; });
        EXPECT_EQ(node(g, "frame_framesignin_reward")->visible(), c.todayMark) << "offered only today, unclaimed";
        g->remvoe();
    }

    auto g = component::createOneGift(agent, holder, Value(100), 0, 0, Value("gold"));
    g->initOneSignInGift();
    g->setIsGetGift(5, 5, 0);
    int calls = 0;
    g->addGetGiftListener([&] { ++calls; });
    auto button = node(g, "bt_framesignin");
    // The tap calls the listener and also updates the tile itself: `isGet` becomes 1, the today
    // mark gives way to the get mark and the button's frame hides. `tapClaim` below goes past the
    // hidden widget, so it is the claimed state, not just visibility, that stops a second call.
    tap(button);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g->isGet, 1);
    EXPECT_FALSE(node(g, "bg_framelottery_today")->visible());
    EXPECT_TRUE(node(g, "bg_framelottery_get")->visible());
    EXPECT_FALSE(node(g, "frame_framesignin_reward")->visible());
    g->tapClaim();
    EXPECT_EQ(calls, 1) << "claimed once";

    // Claimed by the screen while its button was offered: a tap claims nothing more.
    auto other = component::createOneGift(agent, holder, Value(100), 0, 0, Value("gold"));
    other->initOneSignInGift();
    other->setIsGetGift(5, 5, 0);
    int otherCalls = 0;
    other->addGetGiftListener([&] { ++otherCalls; });
    // `getOneGift` puts the tile in its claimed state without calling the listener, for a screen
    // that makes the claim by itself.
    other->getOneGift();
    EXPECT_EQ(other->isGet, 1);
    EXPECT_FALSE(node(other, "bg_framelottery_today")->visible());
    EXPECT_TRUE(node(other, "bg_framelottery_get")->visible());
    tap(node(other, "bt_framesignin"));
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(AwardPopup, TheTipButtonGoesToTheTooltipHook) {
    auto p = award::create(agent, nullptr, json(R"({"items": {"1002": 4}})"));
    p->initGetAwardInfo();
    auto g = p->gifts()[0];
    std::vector<std::pair<Value, Value>> opened;
    // The hook receives the tile's own agent, the value stored under the record key and the key
    // itself, here the inner table with 1002 and the name "items".
    component::setTipsOpener([&](const engine::Agent::Ptr& a, const Value& v, const Value& k) {
        EXPECT_EQ(a, g->rtAgent);
        opened.emplace_back(v, k);
    });
    g->tapTips();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first.get("1002"), Value(4));
    EXPECT_EQ(opened[0].second, Value("items"));
    // The opener refers to local variables of this test, and the hook is shared by all tiles, so
    // it has to be emptied before they go out of scope.
    component::setTipsOpener({});
}

// With an account loaded from the server, as after login.
class AwardAccount : public testsupport::NetFixture {
protected:
    // Logs in, then loads a known account: level 1, 1000 gold, 50 crystals, 10 energy. Replies
    // arrive through callbacks, so each step waits in `runUntil` before the next one begins; the
    // callbacks also write to locals of this function, which must still exist when they run.
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("session.json"));
        server().answer("user.getNewLevelInfo", json(R"({"retval": {}})"));
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        server().answer("user.getinfo", json(R"({"retval": {"userid": 1, "lv": 1, "nexp": 0, "gold": 1000,
            "crystal": 50, "energy": {"count": 10, "max": 60}}})"));
        bool done = false;
        userInfo::updateUserInfo([&](const velmora::Error&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        ASSERT_TRUE(userInfo::record().isTable());
        agent = eng().root()->newAgent();
    }
    // The four values a record can change, compared as a whole so that an unexpected side effect
    // on one of them fails the case as well.
    struct Account {
        long long lv, gold, crystal, energy;
        bool operator==(const Account&) const = default;
    };
    static Account account() {
        return {userInfo::getLV(), userInfo::getGold(), userInfo::getCrystal(), userInfo::getEnergyCount()};
    }
    engine::Agent::Ptr agent;
};

TEST_F(AwardAccount, TheRecordReachesTheAccountOnceWhenFilled) {
    // The packaged level table needs 100 to leave level 1 and 164 to leave level 2;
    // each level-up grants 15 energy, 20 crystals and 20000 gold.
    struct Case {
        const char* record;
        // Worked from the starting account: 264 experience is 100 + 164, two level-ups, so gold is
        // 1000 + 2 * 20000 = 41000, crystals 50 + 40 = 90 and energy 10 + 30 = 40. One point less
        // stops at level 2. In the last case the 500 gold adds to one level-up's 20000, giving
        // 21500. Items and contract leave all four values alone.
        Account after;
    } cases[] = {
        {R"({"gold": 500, "crystal": 20})", {1, 1500, 70, 10}},
        {R"({"energy": 5})", {1, 1000, 50, 15}},
        {R"({"exp": 264})", {3, 41000, 90, 40}},
        {R"({"exp": 263})", {2, 21000, 70, 25}},
        {R"({"items": {"1001": 3}, "contract": 4})", {1, 1000, 50, 10}},
        {R"({"gold": 500, "exp": 100, "cards": [{"id": 3110016, "uuid": 3}]})", {2, 21500, 70, 25}},
    };
    for (const auto& c : cases) {
        server().answer("user.getinfo", json(R"({"retval": {"userid": 1, "lv": 1, "nexp": 0, "gold": 1000,
            "crystal": 50, "energy": {"count": 10, "max": 60}}})"));
        // Each case starts from the freshly loaded account, since the gains of the previous one
        // would otherwise carry over into its totals.
        userInfo::clear();
        bool done = false;
        userInfo::updateUserInfo([&](const velmora::Error&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        Account before = account();
        auto p = award::create(agent, nullptr, json(c.record));
        EXPECT_EQ(account(), before) << "construction applies nothing: " << c.record;
        p->initGetAwardInfo();
        EXPECT_EQ(account(), c.after) << c.record;
        // From here on nothing may change the account: a second fill, the entrance and the close
        // all have to leave the totals of the first fill as they are.
        p->initGetAwardInfo();
        p->playAwardAction([p] { p->AddCloseListener(); });
        advance(1);
        p->close();
        EXPECT_FALSE(p->isShown());
        EXPECT_EQ(account(), c.after) << "applied once: " << c.record;
    }
}

}  // namespace
