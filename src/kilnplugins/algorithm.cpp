/*
 * Supplies small numeric helpers: random draws, linear blending of numbers or tables, and a
 * per-frame falling motion. The random forms that take no generator draw from the engine's own
 * one, so each call moves its sequence on. fieldSetter makes a callback that fits the setPosition
 * argument of generateDropPositionWithGravity.
 */
#include "kilnplugins/algorithm.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::algorithm {

using engine::Value;

bool checkRandom(double a, double b) {
    auto draw = engine::Engine::get().random().range(0, 99);
    // With b at 100 and a at 30 the draw must reach 70, which 30 of the 100 values do.
    return static_cast<double>(draw) >= b - a;
}

double randomf(double a, double b) { return randomf(a, b, engine::Engine::get().random()); }

double randomf(double a, double b, engine::Random& from) { return a + from.real() * (b - a); }

double variance(double value, double var) { return variance(value, var, engine::Engine::get().random()); }

double variance(double value, double var, engine::Random& from) { return value + randomf(-var, var, from); }

Value linearInterval(double pos, const Value& min, const Value& max) {
    if (min.isNumber()) {
        double hi = max.isNil() ? min.asNumber() : max.asNumber();
        return Value(linearInterval(pos, min.asNumber(), hi));
    }
    if (!min.isTable()) raise(std::string(min.typeName()) + " Interval not supported.");
    Value out = Value::table();
    // Walks the keys of min alone, so a key found only in max is left out. At pos 0.25, 10 and 20
    // give 0.75 * 10 + 0.25 * 20 = 12.5.
    for (const auto& [k, v] : min.asTable()->entries()) {
        double lo = v.asNumber(0);
        Value m = max.get(k);
        double hi = m.isNil() ? lo : m.asNumber();
        out.set(k, Value((1 - pos) * lo + pos * hi));
    }
    return out;
}

void uniqueInsert(const Value& t, const Value& value) {
    if (!t.isTable()) return;
    for (const auto& [k, v] : t.asTable()->entries())
        if (v == value) return;
    t.push(value);
}

std::function<void(double, double)> generateDropPositionWithGravity(double ground, double x, double y, double vx,
                                                                    double vy, double gy,
                                                                    std::function<void(double, double)> setPosition) {
    struct Body {
        double x, y, vx, vy;
        bool stopped = false;
    };
    // Held by shared pointer, so copies of the returned function move one and the same body.
    auto b = std::make_shared<Body>(Body{x, y, vx, vy});
    return [b, ground, gy, setPosition = std::move(setPosition)](double, double delta) {
        if (b->stopped) return;
        b->x += b->vx * delta;
        b->y += b->vy * delta;
        b->vy += gy * delta;
        if (b->y > ground) {
            // Tests the speed before it is halved: a landing at 16 goes on at -8, while one at 8
            // stops the body, and that last call still reports its position.
            if (b->vy > -10 && b->vy < 10) b->stopped = true;
            b->vy = -b->vy / 2;
        }
        if (setPosition) setPosition(b->x, b->y);
    };
}

std::function<void(double, double)> fieldSetter(Value obj) {
    return [obj = std::move(obj)](double x, double y) {
        obj.set("x", Value(x));
        obj.set("y", Value(y));
    };
}

}  // namespace velmora::algorithm
