/*
 * Draws cards through a presenter and follows the reveal in simulated time: the effect's frames,
 * the buttons that stay inert until it ends, the closing and the callback. A test puts owned cards
 * in place, asks for a single or ten-card result, advances the clock and taps members of the
 * latest open result. The number of display stages tells whether layouts are open or gone, and
 * recorded detail screens tell which card was opened. Ended and closed are separate states,
 * because a result stays on screen after its effect until it is tapped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardFixtures.hpp"
#include "FrameworkFixture.hpp"
#include "SDKLoginHelper.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/dealcenteraction.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace ui = velmora::uiManager;
namespace cards = velmora::cards;
using engine::Value;
using velmora::DealCenterAction;

// The draw screen's reveal over the fixture layouts, with "roledetail"
// recorded and the build a sharing one, so that offers show as buttons.
class CardDrawRevealTest : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        engine::platform::setOsName("android");
        velmora::SDKLoginHelper::setChannel("QiHoo360");
        ui::setScreenModule(*ui::moduleOf("roledetail"),
                            [this](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                auto s = std::make_shared<Detail>();
                                s->owner = this;
                                return s;
                            });
        // Created after the system name, channel and detail screen are set, so a draw runs with
        // them in place.
        presenter = velmora::dealcenteraction::create(agent);
    }
    struct Detail : ui::Screen {
        CardDrawRevealTest* owner = nullptr;
        void show(const engine::Values& args) override {
            // A screen opened without arguments or without a uuid records -1, so it can't pass for
            // a real card.
            owner->details.push_back(args.empty() ? -1 : args[0].get("uuid").asInt(-1));
        }
        void onHide(const engine::Values&) override {}
    };
    // An owned card of that uuid and quality.
    static void own(long long uuid, int quality) {
        // The cards share one id and differ by uuid and quality, so a draw must look its card up
        // by uuid.
        cards::insertMyCard(engine::json::parse(R"({"id": 1110001, "uuid": )" + std::to_string(uuid) +
                                                R"(, "quality": )" + std::to_string(quality) + "}"));
    }
    static Value records(const std::vector<long long>& uuids) {
        Value list = Value::table();
        for (auto u : uuids) {
            Value r = Value::table();
            r.set("uuid", u);
            list.push(r);
        }
        return list;
    }
    // A member of the latest open result.
    engine::Node::Ptr member(const std::string& name) const {
        // Looks in the newest result, since earlier ones may still be open underneath. A name that
        // is missing, or present with no object, gives null.
        const auto& open = presenter->results();
        if (open.empty()) return nullptr;
        auto it = open.back()->layout.symbols.find(name);
        return it == open.back()->layout.symbols.end() || !it->second ? nullptr : it->second->getNode();
    }
    std::size_t sounds(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& s : played()) n += s.find(part) != std::string::npos;
        return n;
    }
    velmora::DealCenterActionPtr presenter;
    std::vector<long long> details;
};

TEST(CardDrawTables, MachinesAndQualities) {
    namespace dc = velmora::dealcenter;
    EXPECT_STREQ(dc::machineTimeline(1), "settings.actions.greenegg_effect");
    EXPECT_STREQ(dc::machineTimeline(2), "settings.actions.blueegg_effect");
    EXPECT_STREQ(dc::machineTimeline(3), dc::machineTimeline(4)) << "machines 3 and 4 share the yellow egg";
    EXPECT_EQ(dc::machineTimeline(0), nullptr);
    EXPECT_EQ(dc::machineTimeline(5), nullptr);
    // Qualities outside 1 to 5 take the nearest end: -3 and 0 are white, 6 is yellow.
    const std::pair<int, const char*> qualities[] = {{-3, "white"}, {0, "white"},  {1, "white"},  {2, "green"},
                                                     {3, "blue"},   {4, "purple"}, {5, "yellow"}, {6, "yellow"}};
    for (const auto& [q, name] : qualities) EXPECT_STREQ(dc::qualityName(q), name) << q;
}

TEST_F(CardDrawRevealTest, TheSingleDrawPlaysTheMachinesCapsuleInTheCardsQuality) {
    // bg_toy_<quality> is the capsule of that quality's action; coloregg starts at the machine.
    struct Case {
        int machine, quality;
        const char* capsule;
        double x;
    } cases[] = {{1, 2, "bg_toy_green", 136},  {2, 2, "bg_toy_green", 365},  {3, 4, "bg_toy_purple", 590},
                 {4, 4, "bg_toy_purple", 590}, {1, 5, "bg_toy_yellow", 136}, {2, 6, "bg_toy_yellow", 365}};
    long long uuid = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.machine) + " " + std::to_string(c.quality));
        own(++uuid, c.quality);
        presenter->LotterResult(uuid, c.machine);
        // The timeline runs at twelve frames a second. 1.5 frames in, the egg stands at its
        // machine's x; after three more, at frame 4.5, the capsule flies. Half frames keep the
        // checks off a frame boundary.
        advance(1.5 / 12);
        auto egg = member("coloregg");
        ASSERT_TRUE(egg);
        EXPECT_TRUE(egg->visible());
        EXPECT_NEAR(egg->position().x, c.x, 1);
        advance(3.0 / 12);
        auto capsule = member(c.capsule);
        ASSERT_TRUE(capsule);
        EXPECT_TRUE(capsule->visible()) << "the quality's capsule flies";
    }
}

TEST_F(CardDrawRevealTest, TheSingleResultIsInertUntilItsEffectEndsThenLeavesOnce) {
    for (bool byCard : {false, true}) {
        SCOPED_TRACE(byCard ? "by the card" : "by the close button");
        own(7, 3);
        // Stages are counted relative to this value, as the number before the draw isn't assumed
        // to be zero.
        std::size_t stages = velmora::display_ex::stageCount();
        int done = 0;
        presenter->LotterResult(7, 1, [&] { ++done; });
        EXPECT_EQ(velmora::display_ex::stageCount(), stages + 1) << "the result on a stage of its own";
        advance(1.3);  // the card is in, the effect not yet ended (frame 18)
        auto result = presenter->results().back();
        auto close = member("bt_dealcenter_close");
        auto holder = member("frame_dealcenter_action_role");
        ASSERT_TRUE(close && holder);
        std::size_t taps = sounds("train_5");
        tap(holder);
        EXPECT_EQ(sounds("train_5"), taps + 1) << "the card still sounds";
        // An early tap must neither finish the effect nor close the result, or the callback would
        // run before the card had been seen.
        tap(close);
        EXPECT_FALSE(result->ended);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(velmora::display_ex::stageCount(), stages + 1);
        advance(5);
        ASSERT_TRUE(result->ended);
        tap(byCard ? holder : close);
        frames(3);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(velmora::display_ex::stageCount(), stages) << "the result is gone";
        EXPECT_EQ(details, byCard ? std::vector<long long>{7} : std::vector<long long>{});
        frames(3);
        EXPECT_EQ(done, 1) << "the callback runs once";
        EXPECT_TRUE(result->closed);
        details.clear();
    }
}

TEST_F(CardDrawRevealTest, ASingleDrawWithoutItsEffectCanStillBeClosed) {
    // An unreadable downloaded capsule file, and a machine outside the table.
    cardfixtures::useDownloads();
    cardfixtures::download("actions/greenegg_effect.json", "not json {");
    own(8, 2);
    // Machine 1 has its effect file replaced by unreadable text; machine 9 has no timeline at all.
    // Both count as ended so that the close button works; otherwise the player would be stuck on
    // the result.
    for (int machine : {1, 9}) {
        SCOPED_TRACE(machine);
        int done = 0;
        presenter->LotterResult(8, machine, [&] { ++done; });
        frames(2);
        ASSERT_TRUE(presenter->results().back()->ended) << "counted as ended";
        tap(member("bt_dealcenter_close"));
        EXPECT_EQ(done, 1);
    }
}

TEST_F(CardDrawRevealTest, TheTenCardDrawOffersOneShareAndClosesBothLayoutsThenResumesTheTutorial) {
    struct Case {
        std::vector<int> qualities;
        // The first list holds two cards of quality 5 and yet gets one offer; the second tops out
        // at 4 and gets none.
        std::size_t offers;
    } cases[] = {{{3, 5, 1, 2, 5, 3, 3, 4, 2, 1}, 1}, {{4, 4, 1, 2, 3, 3, 3, 4, 2, 1}, 0}};
    long long next = 200;
    for (const auto& c : cases) {
        std::vector<long long> uuids;
        // The comma joins both calls in the loop body, so a card is owned before its uuid joins
        // the list.
        for (int q : c.qualities) own(++next, q), uuids.push_back(next);
        std::size_t stages = velmora::display_ex::stageCount();
        std::size_t guides = velmora::guideManager::calls().size();
        int done = 0;
        // The light layout opens first and the cards over it, which makes two stages; closing the
        // cards has to take both away.
        presenter->tendealLightResult();
        presenter->tendealcardResult(records(uuids), [&] {
            ++done;
            EXPECT_EQ(velmora::guideManager::calls().size(), guides) << "the callback before the tutorial";
        });
        EXPECT_EQ(velmora::display_ex::stageCount(), stages + 2);
        EXPECT_EQ(member("frame_tencards_share")->children().size(), c.offers);
        advance(1);
        tap(member("bt_tencards_close"));
        EXPECT_EQ(done, 0) << "inert until slot 10 has landed";
        advance(3);
        ASSERT_TRUE(presenter->results().back()->ended);
        for (int k = 1; k <= 10; ++k) EXPECT_TRUE(member("frame_tencards_role_" + std::to_string(k))->visible()) << k;
        // A slot's card opens its detail while the result stays.
        tap(member("frame_tencards_role_2"));
        frames(3);
        // Slots count from 1 and the list from 0, so slot 2 shows uuids[1].
        EXPECT_EQ(details, std::vector<long long>{uuids[1]});
        EXPECT_EQ(velmora::display_ex::stageCount(), stages + 2);
        tap(member("bt_tencards_close"));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(velmora::display_ex::stageCount(), stages) << "both layouts are gone";
        ASSERT_EQ(velmora::guideManager::calls().size(), guides + 1);
        EXPECT_EQ(velmora::guideManager::calls().back().op, "resume");
        details.clear();
    }
}

TEST_F(CardDrawRevealTest, AShortTenCardListAndAPresenterWhoseScreenGoesLeaveNothingOpen) {
    own(301, 2);
    int done = 0;
    // One record fills slot 1 and leaves nine empty. The end must follow the last slot that is
    // filled, since waiting for slot 10 would leave the close button inert.
    presenter->tendealcardResult(records({301}), [&] { ++done; });
    advance(2);
    tap(member("bt_tencards_close"));
    EXPECT_EQ(done, 1) << "closable after its only slot";

    std::size_t stages = velmora::display_ex::stageCount();
    presenter->tendealLightResult();
    presenter->LotterResult(301, 2);
    EXPECT_EQ(velmora::display_ex::stageCount(), stages + 2);
    // Removing the agent plays the part of a screen that goes away without a close. Both open
    // layouts must go with it, or they would stay over whatever comes next.
    presenter->agent()->remove();
    frames(1);
    EXPECT_EQ(velmora::display_ex::stageCount(), stages) << "the layouts go with the agent";
}

TEST_F(CardDrawRevealTest, WithoutItsLayoutsADrawGoesOnAtOnce) {
    own(9, 2);
    useOwnResFolder();  // no layout documents there
    std::size_t stages = velmora::display_ex::stageCount();
    std::size_t guides = velmora::guideManager::calls().size();
    int done = 0;
    // With no layout nothing can be tapped, so the draw calls back within the call itself; no
    // frame passes before the check.
    presenter->LotterResult(9, 1, [&] { ++done; });
    EXPECT_EQ(done, 1);
    presenter->tendealLightResult();
    presenter->tendealcardResult(records({9}), [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(velmora::guideManager::calls().size(), guides + 1) << "the tutorial resumes as after a close";
    EXPECT_EQ(velmora::display_ex::stageCount(), stages);
    EXPECT_TRUE(logContains("card draw:"));
}

}  // namespace
