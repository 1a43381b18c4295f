#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "scripts/actions/trainActions.hpp"
#include "scripts/uiManager.hpp"

namespace {

namespace ui = velmora::uiManager;
using engine::Value;

// "successback" recorded: what it was shown with, and its callback to fire.
class TrainFlashTest : public testsupport::FrameworkFixture {
protected:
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
        bool doneAtOnce;
    } cases[] = {
        {"break", velmora::teamerbreakaction::create, "teamerbreak", false},
        {"scoop", velmora::teamerscoopaction::create, "teamerscoop", true},
        {"train", velmora::teamertrainAction::create, "teamertrain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    std::size_t stages = velmora::display_ex::stageCount();
    own->remove();
    advance(2);
    EXPECT_EQ(velmora::display_ex::stageCount(), stages - 1) << "the flash's stage goes with it";
    EXPECT_EQ(shownKind, "");
    EXPECT_EQ(done, 0);
}

}  // namespace
