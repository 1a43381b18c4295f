/*
 * Plays the training flashes and checks what they hand over when they end. A recording screen
 * stands in for "successback": the presenter plays its cue and its flash on a separate stage, then
 * opens that screen with the cards, a kind and perhaps a callback, which the test fires by hand.
 * Awakening goes another way and shows a panel of its own, closable after its effect. Stage and
 * sound counts are taken before each step and compared afterwards, so what is measured is the
 * change and not the total.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "SDKLoginHelper.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/trainActions.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace ui = velmora::uiManager;
using engine::Value;

// "successback" recorded: what it was shown with, and its callback to fire.
class TrainFlashTest : public testsupport::FrameworkFixture {
protected:
    // The base set-up runs first, and the module is replaced before a presenter is made, so a
    // flash that opens the result screen gets the recording one.
    void SetUp() override {
        FrameworkFixture::SetUp();
        ui::setScreenModule(*ui::moduleOf("successback"),
                            [this](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                auto s = std::make_shared<Recording>();
                                s->owner = this;
                                return s;
                            });
    }
    struct Recording : ui::Screen {
        TrainFlashTest* owner = nullptr;
        // The arguments are the card before, the card after, the kind and the callback, in that
        // order. A missing one is recorded as empty or nil, which the tests read as not passed.
        void show(const engine::Values& args) override {
            owner->shownKind = args.size() > 2 ? args[2].asString() : "";
            owner->shownBefore = args.size() > 0 ? args[0] : Value();
            owner->callback = args.size() > 3 ? args[3] : Value();
        }
        void onHide(const engine::Values&) override {}
    };
    std::string shownKind;
    Value shownBefore;
    Value callback;
};

TEST_F(TrainFlashTest, EachFlashPlaysItsCueThenHandsOverWithItsKindAndItsCallbackRule) {
    struct Case {
        const char* name;
        std::function<velmora::TrainFlashPtr(const engine::Agent::Ptr&)> make;
        const char* kind;
        // True where the presenter runs the caller's callback itself at the hand-over and gives
        // the screen none; false where the screen receives it and decides when it runs.
        bool doneAtOnce;
    } cases[] = {
        {"break", velmora::teamerbreakaction::create, "teamerbreak", false},
        {"scoop", velmora::teamerscoopaction::create, "teamerscoop", true},
        {"train", velmora::teamertrainAction::create, "teamertrain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded values outlive a case, so without this reset the check that the result
        // waits for the flash would see the kind left by the case before.
        shownKind.clear();
        callback = Value();
        std::size_t heard = played().size();
        auto presenter = c.make(agent);
        std::size_t stages = velmora::display_ex::stageCount();
        int done = 0;
        Value before = Value::table();
        before.set("lv", 3);
        presenter->run(before, Value(7), [&] { ++done; });
        auto sounds = played();
        // Comparing everything heard since the start of the case, not just the last sound, also
        // catches a second cue.
        EXPECT_EQ(std::vector<std::string>(sounds.begin() + long(heard), sounds.end()),
                  std::vector<std::string>{"res://res/sound/sound/sound_train_1.ogg"})
            << "the cue first";
        EXPECT_EQ(velmora::display_ex::stageCount(), stages + 1) << "the flash on a stage of its own";
        frames(2);
        EXPECT_EQ(shownKind, "") << "the result waits for the flash";
        advance(1.5);
        EXPECT_EQ(shownKind, c.kind);
        EXPECT_EQ(shownBefore.get("lv").asNumber(0), 3) << "the cards go on unchanged";
        EXPECT_EQ(velmora::display_ex::stageCount(), stages) << "the flash layout is gone";
        EXPECT_EQ(done, c.doneAtOnce ? 1 : 0);
        EXPECT_EQ(callback.isNil(), c.doneAtOnce) << "the screen calls back when its effect ends";
        // Stands for the result screen ending its effect. For "scoop" the callback is nil and the
        // count is already 1, so both routes must end with exactly one run.
        if (!callback.isNil()) callback.call();
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TrainFlashTest, AFlashWhoseAgentEndsHandsOverNothing) {
    auto own = agent->newAgent();
    auto presenter = velmora::teamerbreakaction::create(own);
    int done = 0;
    presenter->run(Value(), Value(), [&] { ++done; });
    frames(3);
    // Counted while the flash is up, so its stage is included and the count must fall by one when
    // the agent goes.
    std::size_t stages = velmora::display_ex::stageCount();
    own->remove();
    // Longer than the 1.5 seconds in which a flash hands over in the test above, so a hand-over
    // that outlived its agent would show.
    advance(2);
    EXPECT_EQ(velmora::display_ex::stageCount(), stages - 1) << "the flash's stage goes with it";
    EXPECT_EQ(shownKind, "");
    EXPECT_EQ(done, 0);
}

TEST_F(TrainFlashTest, AwakeningShowsItsPanelClosableOnceItsEffectHasEnded) {
    engine::platform::setOsName("android");
    velmora::SDKLoginHelper::setChannel("QiHoo360");
    // The card must be in the store because the panel's first card is the owned one, found by uuid
    // 5. The snapshot carries a resId and no uuid, so its name has to come from the card type.
    velmora::cards::insertMyCard(engine::json::parse(R"({"id": 2110001, "uuid": 5})"));
    Value before = engine::json::parse(R"({"resId": 2110001, "quality": 2})");
    Value after = engine::json::parse(R"({"id": 2110001, "uuid": 5})");
    auto presenter = velmora::teamerawakeAction::create(agent);
    std::size_t stages = velmora::display_ex::stageCount();
    std::size_t heard = played().size();
    int closed = 0;
    presenter->showEffect(before, after, [&] { ++closed; });
    EXPECT_EQ(played().at(heard), "res://res/sound/sound/sound_train_1.ogg");
    EXPECT_FALSE(presenter->panel()) << "the flash first";
    advance(1.5);
    ASSERT_TRUE(presenter->panel());
    EXPECT_EQ(shownKind, "") << "awakening opens no result screen";
    EXPECT_EQ(velmora::display_ex::stageCount(), stages + 1) << "the flash gone, the panel on its own stage";
    const auto& panel = *presenter->panel();
    for (const char* member : {"role_1", "role_2", "frame_train_action_awake_share"})
        EXPECT_EQ(panel.at(member)->getNode()->children().size(), 1u) << member;
    // Each card's name band carries its name: the owned card's, and the snapshot's by its type.
    auto owned = velmora::cards::getCards(5);
    ASSERT_TRUE(owned);
    auto named = velmora::initCardPrototype::nameOf(2110001);
    ASSERT_TRUE(named && !named->empty());
    ASSERT_FALSE(velmora::component::cardName(*owned).empty());
    for (auto [member, name] :
         {std::pair{"role_1", velmora::component::cardName(*owned)}, std::pair{"role_2", *named}}) {
        // Collects the texts directly under the card's node; comparing the whole list shows that
        // the name is there once and that no other text sits beside it.
        std::vector<std::string> texts;
        for (const auto& child : panel.at(member)->getNode()->children().front()->children())
            if (auto t = std::dynamic_pointer_cast<velmora::Text>(child->presentation())) texts.push_back(t->text());
        EXPECT_EQ(texts, std::vector<std::string>{name}) << member;
    }
    auto close = panel.at("bt_awakenaction_close")->getNode();
    // The same button is tapped twice: now, with the effect still running, and again 2.5 seconds
    // later, when it closes the panel, runs the callback once and frees the stage.
    tap(close);
    EXPECT_EQ(closed, 0) << "inert while the effect runs";
    EXPECT_TRUE(presenter->panel());
    advance(2.5);
    tap(close);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(presenter->panel());
    EXPECT_EQ(velmora::display_ex::stageCount(), stages);
}

}  // namespace
