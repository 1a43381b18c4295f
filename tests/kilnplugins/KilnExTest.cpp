/*
 * Checks the script-style class system: classes are defined by name, extended, found through
 * modules and used to make C++ objects. Constructor names are put together from "new" and an
 * initialiser's name, and the lookup climbs the base chain. The registrars below add their modules
 * at static initialisation, and a module body runs when requireClass first needs it. The lifetime
 * test relies on strong references: a module switch drops the registry's own, after which a class
 * lives as long as a handle or an object holds it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
using velmora::ClassPtr;
using velmora::ClassSpec;
using velmora::KilnObject;

// Counts initialiser runs, so a test can tell a plain new, which runs none, from newWithData.
struct Widget : KilnObject {
    std::string label;
    int inits = 0;
};

Value initWidget(Widget& w, std::span<const Value> args) {
    ++w.inits;
    w.label = args.empty() ? "" : args[0].asString();
    // An empty Value is not truthy, so the constructor hands back the object itself.
    return {};
}

int moduleRuns = 0;

// Class modules: one returns its class, one returns nothing but registers
// the class under its own name, one returns a plain table, one raises.
const engine::modules::Registrar regWidget("test.Widget", [](std::span<const Value>) {
    ++moduleRuns;
    return Value(
        velmora::defineType("test.Widget", {.make = velmora::makeObject<Widget>,
                                            .initialisers = {{"WithData", velmora::initialiser<Widget>(initWidget)}}}));
});
const engine::modules::Registrar regQuiet("test.Quiet", [](std::span<const Value>) {
    velmora::defineType("test.Quiet");
    return Value();
});
const engine::modules::Registrar regTable("test.Table", [](std::span<const Value>) {
    velmora::defineType("test.Table");
    return Value::table();
});
// The return type is spelled out because the body has no return statement, and the lambda would
// otherwise be deduced as returning void.
const engine::modules::Registrar regBroken("test.Broken",
                                           [](std::span<const Value>) -> Value { velmora::raise("broken module"); });

// Adds no members, but being a C++ type of its own lets the typed construct tell a Label from a
// Widget.
struct Label : Widget {};
const velmora::ClassModule regLabel("test.ModLabel", "test.Widget",
                                    [] { return ClassSpec{.make = velmora::makeObject<Label>}; });

class KilnExTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        moduleRuns = 0;
    }
    // Catches ScriptError alone, so other exceptions pass through to the test. The text "no error"
    // makes a call that did not throw show up as a plain mismatch.
    static std::string errorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const velmora::ScriptError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(KilnExTest, ConstructorsComeFromInitialisersOfTheChain) {
    ClassPtr widget = velmora::requireClass("test.Widget");
    ClassPtr label = velmora::extendType("test.Label", "test.Widget");

    // A subclass without initialisers of its own has its base's constructors.
    Value made = label->get("newWithData").call({Value("hello")});
    auto obj = made.as<Widget>();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->type(), label);
    EXPECT_EQ(obj->label, "hello");
    EXPECT_EQ(obj->toString(), "Object test.Label");
    EXPECT_TRUE(obj->isA(*widget));

    // Plain new of a class with no __init__ gives an empty object; an
    // initialiser-less name looks up as nil.
    auto plain = widget->get("new").call().as<Widget>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->inits, 0);
    EXPECT_TRUE(widget->get("newWithPlist").isNil());
    EXPECT_TRUE(widget->get("new_data").isNil());
    EXPECT_EQ(velmora::asClass(widget->get("type")), velmora::rootClass());

    EXPECT_TRUE(label->isDerived(*label));
    EXPECT_TRUE(label->isDerived(*widget));
    EXPECT_FALSE(widget->isDerived(*label));
}

TEST_F(KilnExTest, InitialiserResultReplacesTheObjectOnlyWhenTruthy) {
    Value other = Value::table();
    ClassPtr cls = velmora::defineType(
        "test.Picky", {.initialisers = {{"", [](KilnObject&, std::span<const Value>) { return Value(false); }},
                                        {"Other", [other](KilnObject&, std::span<const Value>) { return other; }}}});
    EXPECT_NE(cls->get("new").call().as<KilnObject>(), nullptr);
    EXPECT_EQ(cls->get("newOther").call(), other);
}

TEST_F(KilnExTest, StaticFieldOverridesTheConstructorLookup) {
    ClassPtr cls = velmora::defineType(
        "test.NoPlainNew", {.statics = {{"new", Value::function([](std::span<const Value>) -> Value {
                                             velmora::raise("Use newWith/newWithPlist/newWithData instead!");
                                         })}}});
    EXPECT_EQ(errorOf([&] { cls->construct("new"); }), "Use newWith/newWithPlist/newWithData instead!");
}

TEST_F(KilnExTest, CallingAnObjectUsesCallOfItsChainOrRaises) {
    ClassPtr base = velmora::defineType("test.Callable");
    base->addMethod("__call", Value::function([](std::span<const Value> args) {
                        return Value(static_cast<long long>(args.size()));
                    }));
    ClassPtr sub = velmora::extendType("test.SubCallable", base);
    auto obj = sub->construct("new").as<KilnObject>();
    EXPECT_TRUE(velmora::isCallable(Value(obj)));
    EXPECT_EQ(obj->call(engine::Values{1, 2}), Value(3));  // self first, then the arguments

    ClassPtr mute = velmora::defineType("test.Mute");
    auto m = mute->construct("new").as<KilnObject>();
    EXPECT_FALSE(velmora::isCallable(Value(m)));
    EXPECT_EQ(errorOf([&] { m->call({}); }), "Object test.Mute do not have a __call method while be called.");
}

TEST_F(KilnExTest, RequireClassRunsTheModuleOnceBetweenSwitches) {
    ClassPtr a = velmora::requireClass("test.Widget");
    ClassPtr b = velmora::requireClass("test.Widget");
    EXPECT_EQ(a, b);
    EXPECT_EQ(moduleRuns, 1);

    // The switch drops the registry's strong references. The next lookup finds the same class
    // because a and b still hold it, and the module does not run again.
    velmora::director::load(Value::function([](std::span<const Value>) { return Value("M"); }));
    // Still held here, so still alive after the switch emptied the strong map.
    EXPECT_EQ(velmora::requireClass("test.Widget"), a);
    EXPECT_EQ(moduleRuns, 1);

    // From here the object is the last holder, once both handles are reset. Releasing it ends the
    // class, so the next requireClass runs the module body a second time.
    auto obj = a->construct("newWithData", engine::Values{"keep"}).as<Widget>();
    a.reset();
    b.reset();
    velmora::director::load(Value::function([](std::span<const Value>) { return Value("N"); }));
    EXPECT_TRUE(velmora::classAlive("test.Widget"));  // the object keeps its class
    obj.reset();
    EXPECT_FALSE(velmora::classAlive("test.Widget"));
    ClassPtr fresh = velmora::requireClass("test.Widget");
    EXPECT_EQ(moduleRuns, 2);
    EXPECT_EQ(fresh->name(), "test.Widget");
}

TEST_F(KilnExTest, RequireClassErrorsKeepTheirMessages) {
    // Returning nothing is fine when the module registered a class under that name.
    EXPECT_EQ(velmora::requireClass("test.Quiet")->name(), "test.Quiet");
    // A class of this name is registered here too, but the module returned something that is not a
    // class, and that result counts. Returning nothing, as test.Quiet does, falls back to the
    // registered name.
    EXPECT_EQ(errorOf([] { velmora::requireClass("test.Table"); }), "Module test.Table does not provide a class");
    EXPECT_EQ(errorOf([] { velmora::requireClass("test.Broken"); }), "broken module");
    // NotFound is not caught by errorOf, so it is checked by type.
    EXPECT_THROW(velmora::requireClass("test.Missing"), engine::modules::NotFound);
    EXPECT_EQ(errorOf([] { velmora::defineType(""); }), "assertion failed!");
}

TEST_F(KilnExTest, OneClassIsFoundUnderItsNameAndItsModulePath) {
    // The module path and the class name differ on purpose. The path has to be required first,
    // since that run is what defines "Thing".
    engine::modules::add("test.path.Thing", [](std::span<const Value>) { return Value(velmora::defineType("Thing")); });
    ClassPtr byPath = velmora::requireClass("test.path.Thing");
    EXPECT_EQ(velmora::requireClass("Thing"), byPath);
    EXPECT_EQ(velmora::requireClass("Class"), velmora::rootClass());
}

TEST_F(KilnExTest, ClassModuleDefinesTheClassOnItsBaseWhenRequired) {
    ClassPtr cls = velmora::requireClass("test.ModLabel");
    EXPECT_EQ(cls->super(), velmora::requireClass("test.Widget"));
    auto label = velmora::construct<Label>(cls, "newWithData", engine::Values{"typed"});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->label, "typed");
    // An object of the wrong C++ type gives null here and does not throw, so callers must check
    // the result.
    EXPECT_EQ(velmora::construct<Label>(velmora::requireClass("test.Widget"), "new"),
              nullptr);  // a Widget, not a Label
}

TEST_F(KilnExTest, LaterDefinitionReplacesTheEntry) {
    ClassPtr first = velmora::defineType("test.Twice");
    ClassPtr second = velmora::defineType("test.Twice");
    // The name now leads to the second class, while the first stays a separate, valid class for
    // whoever still holds it.
    EXPECT_EQ(velmora::requireClass("test.Twice"), second);
    EXPECT_NE(first, second);
}

}  // namespace
