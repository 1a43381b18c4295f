/*
 * Implements named classes with single inheritance and the registry that finds them by name.
 * requireClass first tries the registry's weak map and otherwise runs the module of that name,
 * whose code can enter its class through extendType. Constructing goes from a key such as
 * "newWithData" to the nearest initialiser for "WithData" in the base chain, then to newObject,
 * which makes the object, sets its class and runs the initialiser. The registry's strong map keeps
 * classes alive until the director next enters a module; after that a class lives only while
 * something else holds it.
 */
#include "kilnplugins/kiln_ex.hpp"

#include <cctype>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora {

using engine::Value;

namespace {
struct Registry {
    std::map<std::string, ClassPtr, std::less<>> strong;
    std::map<std::string, std::weak_ptr<ClassInfo>, std::less<>> weak;
    engine::ListenerId hook = 0;

    Registry() {
        // The root needs only a weak entry, because rootClass() holds it in a static and clearing
        // the strong map cannot end it.
        weak["Class"] = rootClass();
        hook = director::enterModule().add([](const Value&, const engine::Agent::Ptr&) { releaseUnusedClasses(); });
    }
    // Takes the listener off again, so that it does not outlast the registry that added it.
    ~Registry() { director::enterModule().remove(hook); }
};

Registry& registry() {
    director::enterModule();  // first, so the director's state is reset after ours
    return engine::moduleState<Registry>();
}

void enter(const std::string& name, const ClassPtr& cls) {
    auto& r = registry();
    r.strong[name] = cls;
    r.weak[name] = cls;
}

ClassPtr live(std::string_view name) {
    auto& r = registry();
    auto it = r.weak.find(name);
    if (it == r.weak.end()) return nullptr;
    auto cls = it->second.lock();
    // An expired entry is erased here, so a dead class looks the same as a name never entered.
    if (!cls) r.weak.erase(it);
    return cls;
}

// The suffix of a constructor name ("new" + letters and digits), or nullopt.
std::optional<std::string_view> constructorSuffix(std::string_view key) {
    // "new" gives an empty suffix, "newWithData" gives "WithData", and "new_x" gives nullopt
    // because of the underscore.
    if (key.substr(0, 3) != "new") return std::nullopt;
    std::string_view suffix = key.substr(3);
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    return suffix;
}
}  // namespace

// ---- KilnObject ----

std::string KilnObject::typeName() const { return class_ ? class_->name() : "KilnObject"; }

std::string KilnObject::toString() const { return "Object " + typeName(); }

bool KilnObject::callable() const { return class_ && class_->findMethod("__call").isFunction(); }

Value KilnObject::call(std::span<const Value> args) {
    Value method = class_ ? class_->findMethod("__call") : Value();
    if (!method.isFunction()) raise("Object " + typeName() + " do not have a __call method while be called.");
    engine::Values full;
    full.reserve(args.size() + 1);
    // The object itself goes in as the first argument; shared_from_this() needs it to be owned by
    // a shared_ptr already.
    full.emplace_back(shared_from_this());
    full.insert(full.end(), args.begin(), args.end());
    return method.call(full);
}

bool KilnObject::isA(const ClassInfo& cls) const { return class_ && class_->isDerived(cls); }

// ---- ClassInfo ----

ClassInfo::ClassInfo(std::string name, ClassPtr base, ClassSpec members)
    : name_(std::move(name)), base_(std::move(base)), make_(std::move(members.make)) {
    for (auto& [k, v] : members.initialisers) initialisers_.emplace(k, std::move(v));
    for (auto& [k, v] : members.methods) methods_.emplace(k, std::move(v));
    for (auto& [k, v] : members.statics) statics_.emplace(k, std::move(v));
}

bool ClassInfo::isDerived(const ClassInfo& cls) const {
    // Compares addresses, not names: a class made by a second run of the same module is a
    // different class.
    for (const ClassInfo* c = this; c; c = c->base_.get())
        if (c == &cls) return true;
    return false;
}

Value ClassInfo::findMethod(std::string_view name) const {
    // Starts at the class itself, so the nearest definition hides those of its ancestors.
    for (const ClassInfo* c = this; c; c = c->base_.get()) {
        auto it = c->methods_.find(name);
        if (it != c->methods_.end()) return it->second;
    }
    return {};
}

const Initialiser* ClassInfo::findInitialiser(std::string_view suffix) const {
    for (const ClassInfo* c = this; c; c = c->base_.get()) {
        auto it = c->initialisers_.find(suffix);
        if (it != c->initialisers_.end()) return &it->second;
    }
    return nullptr;
}

std::shared_ptr<KilnObject> ClassInfo::makeEmpty() const {
    // A class without a maker gets its nearest ancestor's C++ type, which inherited typed
    // initialisers rely on when they cast self.
    for (const ClassInfo* c = this; c; c = c->base_.get())
        if (c->make_) return c->make_();
    return std::make_shared<KilnObject>();
}

Value ClassInfo::newObject(const Initialiser* init, std::span<const Value> args) const {
    auto obj = makeEmpty();
    // Set before the initialiser runs, so that the initialiser can already use the object's type
    // and dynamic methods.
    obj->class_ = std::const_pointer_cast<ClassInfo>(shared_from_this());
    if (init) {
        Value r = (*init)(*obj, args);
        // Any truthy result replaces obj, which is then freed unless the initialiser stored it
        // elsewhere.
        if (r.truthy()) return r;
    }
    return Value(obj);
}

Value ClassInfo::get(std::string_view key) const {
    // Statics come first, so one called "name" or "new" hides the built-in member. Only this
    // class's own statics are searched, not those of its bases.
    auto st = statics_.find(key);
    if (st != statics_.end()) return st->second;
    if (key == "name") return Value(name_);
    if (key == "super") return base_ ? Value(base_) : Value();
    if (auto suffix = constructorSuffix(key)) {
        const Initialiser* init = findInitialiser(*suffix);
        // Plain "new" works even without an initialiser; any other suffix needs one somewhere in
        // the chain.
        if (init || suffix->empty()) {
            // The function value may outlive this call, so it holds the class by shared_ptr and
            // owns a copy of the suffix, which is only a view into key.
            auto self = shared_from_this();
            std::string s(*suffix);
            // Made afresh at each lookup; it looks the initialiser up when called.
            return Value::function(
                [self, s](std::span<const Value> args) { return self->newObject(self->findInitialiser(s), args); });
        }
    }
    if (key == "type") return Value(rootClass());
    if (key == "isDerived") {
        return Value::function([](std::span<const Value> args) {
            // A missing argument or a value that is not a class becomes null and makes the answer
            // false.
            auto cls = args.size() > 0 ? asClass(args[0]) : nullptr;
            auto super = args.size() > 1 ? asClass(args[1]) : nullptr;
            return Value(cls && super && cls->isDerived(*super));
        });
    }
    return {};
}

Value ClassInfo::construct(std::string_view key, std::span<const Value> args) const {
    // What calling get(key) would call, without making the function value.
    if (statics_.find(key) == statics_.end()) {
        if (auto suffix = constructorSuffix(key)) {
            const Initialiser* init = findInitialiser(*suffix);
            if (init || suffix->empty()) return newObject(init, args);
        }
    }
    // Reached when a static has this key or no constructor matches it. construct("name") without
    // such a static, for instance, gets a text here and raises.
    Value ctor = get(key);
    if (!ctor.isFunction()) raise("Class " + name_ + " has no constructor " + std::string(key));
    return ctor.call(args);
}

// ---- registry ----

const ClassPtr& rootClass() {
    static const ClassPtr root = std::make_shared<ClassInfo>("Class", nullptr, ClassSpec{});
    return root;
}

ClassPtr asClass(const Value& v) { return v.as<ClassInfo>(); }

bool isCallable(const Value& v) {
    if (v.isFunction()) return true;
    auto obj = v.as<KilnObject>();
    return obj && obj->callable();
}

Value callValue(const Value& v, std::span<const Value> args) {
    // An object answers through its own call(), which by default raises when its chain has no
    // "__call"; other values are called directly.
    if (auto obj = v.as<KilnObject>()) return obj->call(args);
    return v.call(args);
}

ClassPtr extendType(const std::string& name, ClassPtr base, ClassSpec members) {
    check(!name.empty(), "assertion failed!");
    auto cls = std::make_shared<ClassInfo>(name, std::move(base), std::move(members));
    // Objects of an earlier class of this name keep that class through their own pointer; only
    // later lookups see the new one.
    enter(name, cls);
    return cls;
}

ClassPtr extendType(const std::string& name, const std::string& baseName, ClassSpec members) {
    // Resolving the base may run its module, and an error there leaves the new class unregistered.
    return extendType(name, requireClass(baseName), std::move(members));
}

ClassPtr requireClass(const std::string& name) {
    if (auto cls = live(name)) {
        // Holds the class again if the strong map was cleared since it was last asked for.
        registry().strong.emplace(name, cls);
        return cls;
    }
    Value result = engine::modules::run(name);
    // A module may return its class, or return nil or false after entering one under this name. A
    // truthy result that is not a class raises, even if a class was entered.
    ClassPtr candidate = result.truthy() ? asClass(result) : live(name);
    if (!candidate) raise("Module " + name + " does not provide a class");
    // Entered under the requested name, which can differ from the class's own name.
    enter(name, candidate);
    return candidate;
}

ClassModule::ClassModule(const char* name, const char* baseName, std::function<ClassSpec()> members) {
    // Copied because the registered function runs later, when the caller's pointers may be gone; a
    // null base name becomes empty.
    std::string cls(name), base(baseName ? baseName : "");
    engine::modules::add(cls, [cls, base, members = std::move(members)](std::span<const Value>) {
        // An empty base name gives a class with no base at all, not one derived from the root
        // class.
        ClassPtr super = base.empty() ? ClassPtr() : requireClass(base);
        return Value(extendType(cls, std::move(super), members()));
    });
}

// Classes still held by objects, subclasses or values stay findable through the weak map; the rest
// are destroyed, and their modules run again when next required.
void releaseUnusedClasses() { registry().strong.clear(); }

bool classAlive(const std::string& name) { return live(name) != nullptr; }

}  // namespace velmora
