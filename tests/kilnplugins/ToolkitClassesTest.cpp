/*
 * Checks that toolkit classes can be looked up by registered name and built through their named
 * constructors, with the script-side arguments arriving in the C++ object inside. A table drives
 * the first test: requireClass finds the class, construct runs the named constructor on a vector
 * of Values, and the row's check unwraps the result with hosted::carried and reads it back. The
 * second test covers constructors that raise ScriptError and a class whose plain new yields an
 * object with nothing inside. Both run on the engine set up by EngineFixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Agent.hpp"
#include "engine/Engine.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/scale9.hpp"
#include "kilnplugins/spotlight.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "kilnplugins/wheelProgress.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
using velmora::KilnObject;
namespace hosted = velmora::hosted;

class ToolkitClassesTest : public testsupport::EngineFixture {};

// Each class by its registered name, made with one of its constructors; the
// check reads the carried object back, so arguments must have reached it.
TEST_F(ToolkitClassesTest, RequireClassGivesEachToolkitClassAndItsConstructorsMakeTheObject) {
    namespace p = velmora::presentations;
    // The check receives the wrapper object, so one table can hold unrelated classes. An ASSERT
    // inside a check returns from that lambda alone, and the loop then goes on with the next row.
    struct Case {
        const char* name;
        const char* ctor;
        std::vector<Value> args;
        std::function<void(const std::shared_ptr<KilnObject>&)> check;
    };
    // Built inside the test body because the CycledScroll row asks the running engine for its
    // root.
    const std::vector<Case> cases = {
        {"display.presentations.Rect",
         "new",
         {Value(10), Value(20), Value(30), Value(40)},
         [](auto& o) {
             auto r = hosted::carried<p::Rect>(o);
             ASSERT_TRUE(r);
             // The size comes from the third and fourth arguments. Nothing is passed for solid
             // here, so the next check shows its default, true; the newWithSize row passes false
             // explicitly.
             EXPECT_EQ(r->getSize(), (std::array<double, 2>{30, 40}));
             EXPECT_TRUE(r->solid());
         }},
        {"display.presentations.Rect",
         "newWithSize",
         {Value(8), Value(6), Value(false)},
         [](auto& o) {
             auto r = hosted::carried<p::Rect>(o);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->getSize(), (std::array<double, 2>{8, 6}));
             EXPECT_FALSE(r->solid());
         }},
        {"display.presentations.ProgressBar",
         "new",
         {Value(0.5)},
         [](auto& o) {
             auto b = hosted::carried<p::ProgressBar>(o);
             ASSERT_TRUE(b);
             EXPECT_EQ(b->getValue(), 0.5);
             EXPECT_EQ(b->getSize(), (std::array<double, 2>{64, 16}));  // the defaults
         }},
        {"display.presentations.ProgressBar1",
         "newWithTexture",
         {Value("bar.png"), Value::list({Value(0), Value(0), Value(10), Value(20)}), Value(1), Value(2), Value(10),
          Value(20)},
         [](auto& o) {
             auto b = hosted::carried<p::ProgressBar1>(o);
             ASSERT_TRUE(b);
             // Value 1 out of 2 keeps 20 × 1/2 = 10 of the 20 source pixels, so the top edge moves
             // down to 20 − 10 = 10.
             EXPECT_EQ(b->textureBox().t, 10);  // half of the source, from the bottom
         }},
        {"display.presentations.CycledScroll",
         "new",
         {Value(engine::Engine::get().root()), Value("scroll.png"), Value(50), Value(30)},
         [](auto& o) {
             auto s = hosted::carried<p::CycledScroll>(o);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->getSize(), (std::array<double, 2>{50, 30}));
         }},
        {"display.presentations.Scale9Sprite",
         "new",
         {Value("frame.png"), Value(32), Value(32), Value(100), Value(40), Value(10), Value(8), Value(22), Value(24)},
         [](auto& o) {
             auto n = hosted::carried<velmora::Scale9Sprite>(o);
             ASSERT_TRUE(n);
             // The frame is centred on its origin, so a width of 100 begins at −100 / 2 = −50. The
             // left column is 10 wide and therefore ends at −50 + 10 = −40.
             EXPECT_EQ(n->cells()[0].screen.l, -50);
             EXPECT_EQ(n->cells()[0].screen.r, -40);
             EXPECT_EQ(n->texture()->uri(), "frame.png");
         }},
        {"display.presentations.Scale9",
         "new",
         {Value("frame.png"), Value(32), Value(32), Value(100), Value(40)},
         [](auto& o) {
             auto n = hosted::carried<velmora::Scale9>(o);
             ASSERT_TRUE(n);
             EXPECT_EQ(n->texture()->uri(), "res://frame.png");  // made absolute
         }},
        {"display.presentations.BarProgress",
         "new",
         {Value("bar.png"), Value(200), Value(20), Value("up"), Value(0.25)},
         [](auto& o) {
             auto b = hosted::carried<velmora::BarProgress>(o);
             ASSERT_TRUE(b);
             // Has to be an ASSERT, since reading element 0 of an empty list on the next line
             // would be undefined behaviour.
             ASSERT_EQ(b->unitRects().size(), 1u);
             EXPECT_EQ(b->unitRects()[0].t, 0.5);
         }},
        {"display.presentations.WheelProgress",
         "new",
         {Value("wheel.png"), Value(132), Value(0.5)},
         [](auto& o) {
             auto w = hosted::carried<velmora::WheelProgress>(o);
             ASSERT_TRUE(w);
             EXPECT_EQ(w->getValue(), 0.5);
         }},
        {"display.presentations.SpotLightImage",
         "new",
         {Value("hole.png"), Value(100), Value(50)},
         [](auto& o) {
             auto s = hosted::carried<velmora::SpotLightImage>(o);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->file(), "res://hole.png");
         }},
        {"ui.Node",
         "new",
         {},
         [](auto& o) {
             auto n = hosted::carried<velmora::ui::Node>(o);
             ASSERT_TRUE(n);
             // Construction alone makes no display node.
             EXPECT_FALSE(n->displayNode());
         }},
        {"ui.TouchEvent",
         "new",
         {Value(2), Value(30), Value(40), Value(1.5)},
         [](auto& o) {
             auto e = hosted::carried<velmora::ui::TouchEvent>(o);
             ASSERT_TRUE(e);
             EXPECT_EQ(e->index, 2);
             // The type is not among the four arguments; "down" is what the constructor fills in.
             EXPECT_EQ(e->type, "down");
             EXPECT_EQ(e->time, 1.5);
         }},
        {"ui.Rect",
         "newWithRect",
         {Value(0), Value(0), Value(10), Value(5)},
         [](auto& o) {
             auto r = hosted::carried<velmora::ui::Rect>(o);
             ASSERT_TRUE(r);
             // Edges belong to the rectangle: its far corner (10, 5) is a hit, half a unit further
             // right is not.
             EXPECT_TRUE(r->test(10, 5));
             EXPECT_FALSE(r->test(10.5, 5));
         }},
        {"ui.Rect",
         "newWithSize",
         {Value(10), Value(4)},
         [](auto& o) {
             auto r = hosted::carried<velmora::ui::Rect>(o);
             ASSERT_TRUE(r);
             // Centred on the origin with y growing downward: left is −10 / 2 = −5 and bottom is 4
             // / 2 = 2.
             EXPECT_EQ(r->left, -5);
             EXPECT_EQ(r->bottom, 2);
         }},
        {"ui.Circle",
         "newWithPos",
         {Value(5), Value(5), Value(2)},
         [](auto& o) {
             auto c = hosted::carried<velmora::ui::Circle>(o);
             ASSERT_TRUE(c);
             // The squared distance from the centre (5, 5) is 1 + 1 = 2, below 2² = 4. For (7, 5)
             // it is exactly 4 and counts as a miss, unlike the edge of a ui.Rect.
             EXPECT_TRUE(c->test(6, 6));
             EXPECT_FALSE(c->test(7, 5));  // on the rim
         }},
        {"ui.Circle",
         "newWithRadius",
         {Value(3)},
         [](auto& o) { EXPECT_TRUE(hosted::carried<velmora::ui::Circle>(o)); }},
        {"ui.ScreenMask",
         "new",
         {},
         [](auto& o) {
             auto m = hosted::carried<velmora::ui::ScreenMask>(o);
             ASSERT_TRUE(m);
             // The mask has no bounds, so a point far off any screen is still a hit.
             EXPECT_TRUE(m->test(-1e6, 1e6));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.ctor);
        velmora::ClassPtr cls = velmora::requireClass(c.name);
        // A class that is not found ends the whole test here, unlike a failed check inside a row.
        ASSERT_TRUE(cls);
        EXPECT_EQ(cls->name(), c.name);
        // Asking for the base type suits every row, because the concrete type is recovered later
        // by carried.
        auto obj = velmora::construct<KilnObject>(cls, c.ctor, c.args);
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->type(), cls);
        c.check(obj);
    }
}

TEST_F(ToolkitClassesTest, ConstructorsRaiseAsTheChildCreatingOperationsDo) {
    auto bar = velmora::requireClass("display.presentations.ProgressBar");
    // The second argument, 0, is what makes the constructor raise; the table builds the same class
    // with 0.5 alone.
    std::vector<Value> zeroLength = {Value(1), Value(0)};
    EXPECT_THROW(bar->construct("new", zeroLength), velmora::ScriptError);
    auto scroll = velmora::requireClass("display.presentations.CycledScroll");
    // Nil stands where the table's row passes the engine's root.
    std::vector<Value> noAgent = {Value(), Value("scroll.png")};
    EXPECT_THROW(scroll->construct("new", noAgent), velmora::ScriptError);
    // A circle has no plain hit-shape constructor of its own: plain new gives an empty object.
    auto circle = velmora::construct<KilnObject>(velmora::requireClass("ui.Circle"), "new");
    // The object itself exists; what it lacks is a carried Circle, so callers must test the result
    // of carried and not the object.
    ASSERT_TRUE(circle);
    EXPECT_FALSE(hosted::carried<velmora::ui::Circle>(circle));
    // Looking up an absent name gives nil instead of raising, which lets the test tell a
    // constructor the class has from one it lacks.
    EXPECT_TRUE(velmora::requireClass("ui.Circle")->get("newWithPos").isFunction());
    EXPECT_TRUE(velmora::requireClass("ui.Circle")->get("newWithData").isNil());
}

}  // namespace
