#pragma once
// Classes of the class system whose objects carry one C++ object of the
// toolkit (a presentation, a touch node, a hit shape), so that layouts and
// requireClass can make them by registered name. The constructors take the
// arguments as the child-creating operations do; a missing or non-number
// argument takes that operation's default.

#include <optional>
#include <span>
#include <string>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace velmora {

template <class T>
class Hosted : public KilnObject {
public:
    std::shared_ptr<T> object;
};

namespace hosted {

using Args = std::span<const engine::Value>;

inline std::optional<double> optNumber(Args a, std::size_t i) {
    if (i < a.size() && a[i].isNumber()) return a[i].asNumber();
    return std::nullopt;
}
inline double number(Args a, std::size_t i, double fallback = 0) { return optNumber(a, i).value_or(fallback); }
inline std::string text(Args a, std::size_t i, const std::string& fallback = "") {
    return i < a.size() && a[i].isString() ? a[i].asString() : fallback;
}
inline bool flag(Args a, std::size_t i, bool fallback) {
    return i < a.size() && !a[i].isNil() ? a[i].truthy() : fallback;
}

// A constructor that makes the carried object from the arguments.
template <class T, class Make>
Initialiser make(Make m) {
    return [m = std::move(m)](KilnObject& self, Args args) -> engine::Value {
        dynamic_cast<Hosted<T>&>(self).object = m(args);
        return {};
    };
}

template <class T>
ClassSpec classOf(std::map<std::string, Initialiser> initialisers) {
    return ClassSpec{.make = makeObject<Hosted<T>>, .initialisers = std::move(initialisers)};
}

// The object carried by a class-system object made by one of these constructors.
template <class T>
std::shared_ptr<T> carried(const std::shared_ptr<KilnObject>& o) {
    auto h = std::dynamic_pointer_cast<Hosted<T>>(o);
    return h ? h->object : nullptr;
}

}  // namespace hosted
}  // namespace velmora
