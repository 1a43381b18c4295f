#pragma once
// The class system: named classes with single inheritance, constructors
// derived from initialisers ("__init__" + suffix gives "new" + suffix), and
// a registry from which any module obtains a class by its registered name.
//
// A C++ class of the system derives from KilnObject and is defined by the
// top-level code of the module of the same dotted name, which returns the
// class, so that requireClass finds it; ClassModule registers such a module:
//
//   static velmora::ClassModule reg("gameui.Label", "gameui.Widget", [] {
//       return velmora::ClassSpec{.make = velmora::makeObject<Label>,
//                                 .initialisers = {{"WithData", velmora::initialiser<Label>(initLabel)}}};
//   });
//   auto label = velmora::construct<Label>(velmora::requireClass("gameui.Label"), "newWithData", args);

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/Value.hpp"

namespace velmora {

inline constexpr int kKilnExVersion = 10002;

class ClassInfo;
class KilnObject;
using ClassPtr = std::shared_ptr<ClassInfo>;

// Runs on a fresh object of the class with the constructor's arguments; a
// truthy result replaces the object as what the constructor returns.
using Initialiser = std::function<engine::Value(KilnObject& self, std::span<const engine::Value> args)>;
// Makes an empty object of the class's C++ type.
using Maker = std::function<std::shared_ptr<KilnObject>()>;

// What a class is made of, besides its name and base.
struct ClassSpec {
    Maker make{};                                       // none: the base's (or a plain KilnObject)
    std::map<std::string, Initialiser> initialisers{};  // by suffix: "" for new, "WithData" for newWithData
    std::map<std::string, engine::Value> methods{};     // dynamic methods, called with (self, args...)
    std::map<std::string, engine::Value> statics{};     // class-level fields; a function here overrides a constructor
};

// The object of every class.
class KilnObject : public engine::Object, public std::enable_shared_from_this<KilnObject> {
public:
    // The class; null for an object made outside the class system.
    const ClassPtr& type() const { return class_; }
    std::string typeName() const override;
    // "Object " + the class's name.
    virtual std::string toString() const;
    // Calling the object: the "__call" method of its class chain with
    // (self, args...). Raises when the chain has none.
    virtual engine::Value call(std::span<const engine::Value> args);
    // Whether call() does something; a class that overrides call() overrides this too.
    virtual bool callable() const;
    bool isA(const ClassInfo& cls) const;

private:
    friend class ClassInfo;
    ClassPtr class_;
};

class ClassInfo : public engine::Object, public std::enable_shared_from_this<ClassInfo> {
public:
    ClassInfo(std::string name, ClassPtr base, ClassSpec members);
    std::string typeName() const override { return "Class"; }

    const std::string& name() const { return name_; }
    const ClassPtr& super() const { return base_; }
    // True when `cls` is this class or one of its ancestors.
    bool isDerived(const ClassInfo& cls) const;

    // The method of that name in this class's chain, else nil.
    engine::Value findMethod(std::string_view name) const;
    // Visible at once to every object of this class and of its subclasses.
    void addMethod(const std::string& name, engine::Value fn) { methods_[name] = std::move(fn); }
    const Initialiser* findInitialiser(std::string_view suffix) const;

    // A member of the class object: a static field, a constructor ("new" +
    // letters and digits, when "__init__" + the same suffix is in the chain
    // or the suffix is empty), "name", or "type" (the root class); else nil.
    // A constructor is a plain function of the constructor's arguments.
    engine::Value get(std::string_view key) const;
    void setStatic(const std::string& key, engine::Value v) { statics_[key] = std::move(v); }
    // Calls the constructor `key` ("new", "newWithData", ...); raises when the class has none.
    engine::Value construct(std::string_view key, std::span<const engine::Value> args = {}) const;

private:
    engine::Value newObject(const Initialiser* init, std::span<const engine::Value> args) const;
    std::shared_ptr<KilnObject> makeEmpty() const;

    std::string name_;
    ClassPtr base_;
    Maker make_;
    std::map<std::string, Initialiser, std::less<>> initialisers_;
    std::map<std::string, engine::Value, std::less<>> methods_;
    std::map<std::string, engine::Value, std::less<>> statics_;
};

// A constructor made from a typed initialiser.
template <class T, class F>
Initialiser initialiser(F f) {
    return [f = std::move(f)](KilnObject& self, std::span<const engine::Value> args) -> engine::Value {
        return f(dynamic_cast<T&>(self), args);
    };
}
template <class T>
std::shared_ptr<KilnObject> makeObject() {
    return std::make_shared<T>();
}

// The root class, registered as "Class".
const ClassPtr& rootClass();
// The class held by a value (nil or another value gives null).
ClassPtr asClass(const engine::Value& v);
// A function, or an object whose class chain provides "__call".
bool isCallable(const engine::Value& v);
// Calls a function value or a callable class object.
engine::Value callValue(const engine::Value& v, std::span<const engine::Value> args);

// Defines a class and enters it under `name` into both maps (replacing an
// earlier class of that name). A missing name fails the assertion.
ClassPtr extendType(const std::string& name, ClassPtr base, ClassSpec members = {});
// The base given by its registered name, resolved with requireClass first.
ClassPtr extendType(const std::string& name, const std::string& baseName, ClassSpec members = {});
inline ClassPtr defineType(const std::string& name, ClassSpec members = {}) {
    return extendType(name, ClassPtr(), std::move(members));
}

// The class registered or provided under `name`; runs the module of that
// name afresh when no live class has that name. Raises "Module " + name +
// " does not provide a class" when the module gives no class; errors of
// the module (not found, raised) pass to the caller.
ClassPtr requireClass(const std::string& name);
// Registers the module `name` whose top-level code defines the class `name`
// (on the class `baseName`, resolved with requireClass, unless empty) from
// the class that `members` describes, and returns it. Each run makes a new class.
struct ClassModule {
    ClassModule(const char* name, const char* baseName, std::function<ClassSpec()> members);
};

// Calls a constructor and gives the object as T (null when the constructor
// gave something else, as an initialiser may).
template <class T>
std::shared_ptr<T> construct(const ClassPtr& cls, std::string_view ctor, std::span<const engine::Value> args = {}) {
    return cls->construct(ctor, args).template as<T>();
}

// Empties the strong map; runs at every director enterModule.
void releaseUnusedClasses();
// Whether a class of that name is alive in the registry (for diagnostics and tests).
bool classAlive(const std::string& name);

}  // namespace velmora
