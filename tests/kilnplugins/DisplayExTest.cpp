/*
 * Fills the display list with different kinds of stages and runs frames to see what is drawn and
 * in what order. Test stages append their names to a shared list when rendered, so one frame
 * leaves one entry per listed stage, bottom first. The display list is global to display_ex and is
 * installed as the engine's draw hook on first use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace display_ex = velmora::display_ex;

class DisplayExTest : public testsupport::EngineFixture {
protected:
    std::vector<std::string> drawn;

    // Holds a reference to the fixture's list, so such a stage may be rendered only while the
    // fixture lives.
    struct Named : velmora::Drawable {
        Named(std::vector<std::string>& out, std::string name) : out(out), name(std::move(name)) {}
        void render() override { out.push_back(name); }
        std::vector<std::string>& out;
        std::string name;
    };
    velmora::DrawablePtr stage(const std::string& name) { return std::make_shared<Named>(drawn, name); }
};

TEST_F(DisplayExTest, StagesDrawInListOrderAndAReAddedStageGoesOnTop) {
    auto a = stage("a"), b = stage("b"), c = stage("c");
    display_ex::addStage(a);
    display_ex::addStage(b);
    // Taking "a" out and adding it again moves it from the bottom to the top: a, b becomes b, then
    // b, c, a.
    display_ex::removeStage(a);
    display_ex::addStage(c);
    display_ex::addStage(a);
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "c", "a"}));
    display_ex::clearStages();
    frames(1);
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(DisplayExTest, RecordWithRenderIsBoundOnceAndGainsRemove) {
    Value record = Value::table();
    record.set("name", "rec");
    record.set("render", Value::function([this](std::span<const Value> args) {
                   // The record itself is passed as the single argument, as a method's self. Any
                   // other call leaves "wrong args" in the list and fails the comparison below.
                   drawn.push_back(args.size() == 1 ? args[0].get("name").asString() : "wrong args");
                   return Value();
               }));
    display_ex::addStage(record);
    display_ex::addStage(stage("x"));
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"rec", "x"}));
    // addStage put this function into the record; called with the record as self, it takes out
    // that entry and leaves "x".
    record.get("remove").call({record});
    EXPECT_EQ(display_ex::stageCount(), 1u);
    display_ex::addStage(record);
    display_ex::removeStage(record);  // finds the same bound entry
    EXPECT_EQ(display_ex::stageCount(), 1u);
}

TEST_F(DisplayExTest, UncallableStageFailsTheAssertion) {
    Value record = Value::table();
    record.set("render", 5);
    // A table whose render is a number, a bare number and a string each fail the check before
    // anything is listed.
    for (const Value& bad : {record, Value(3), Value("stage")}) {
        try {
            display_ex::addStage(bad);
            FAIL() << "accepted " << bad.toString();
        } catch (const velmora::ScriptError& e) {
            EXPECT_STREQ(e.what(), "stage for display_ex must can be called.");
        }
    }
    EXPECT_EQ(display_ex::stageCount(), 0u);
}

TEST_F(DisplayExTest, RemovedEngineStageLeavesTheList) {
    auto bg = engine::BgColorStage::create(0.1, 0.2, 0.3);
    display_ex::addStage(bg);
    display_ex::addStage(stage("after"));
    EXPECT_EQ(display_ex::stageCount(), 2u);
    bg->remove();
    // The count is read after a frame, so the entry may leave the list as late as that drawing.
    frames(1);
    EXPECT_EQ(display_ex::stageCount(), 1u);
    EXPECT_EQ(drawn, (std::vector<std::string>{"after"}));
}

TEST_F(DisplayExTest, ListedEngineStagesStayAliveUntilTheListDropsThem) {
    std::weak_ptr<engine::Stage2D> weak;
    {
        auto stage = display_ex::newStage2D();  // the caller lets go at once
        weak = stage;
    }
    ASSERT_FALSE(weak.expired());
    // newStage2D lists the stage itself. That entry is the one owner left, so clearing the list
    // destroys the stage.
    EXPECT_EQ(display_ex::stageCount(), 1u);
    display_ex::clearStages();
    EXPECT_TRUE(weak.expired());
}

TEST_F(DisplayExTest, InstallingStartsAnEmptyListThatReplacesTheOldDrawing) {
    int old = 0;
    eng().setDrawHook([&] { ++old; });
    display_ex::addStage(stage("a"));  // installs the list on first use
    frames(1);
    // Adding the first stage replaced the engine's hook, so the earlier one is not called even
    // once.
    EXPECT_EQ(old, 0);
    // Installing again empties the list: the next frame adds no second "a".
    display_ex::install();
    frames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"a"}));
}

}  // namespace
