#pragma once
// Interpolation, random helpers, a FIFO queue, a stack and a bouncing-fall
// updater.

#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Random.hpp"
#include "engine/Value.hpp"

namespace velmora::algorithm {

inline int signal(double a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }
// (floor(a / b), a - b * floor(a / b))
inline std::pair<double, double> divmod(double a, double b) {
    double q = std::floor(a / b);
    return {q, a - b * q};
}
// Draws a whole number 0 to 99; true when it is at least b - a (a percent
// chance when b is 100).
bool checkRandom(double a, double b = 100);
// Uniform in [a, b), from the engine's seeded generator or the one given.
double randomf(double a, double b);
double randomf(double a, double b, engine::Random& from);
// value plus a uniform draw in [-var, var).
double variance(double value, double var);
double variance(double value, double var, engine::Random& from);

// (1 - pos) * min + pos * max. For tables: per key of `min`, a missing min[k]
// counting 0 and a missing max[k] counting min[k]. Other values raise
// their type name + " Interval not supported.".
engine::Value linearInterval(double pos, const engine::Value& min, const engine::Value& max = {});
inline double linearInterval(double pos, double min, double max) { return (1 - pos) * min + pos * max; }

// Appends `value` unless some entry of `t` already has that value.
void uniqueInsert(const engine::Value& t, const engine::Value& value);

template <class T>
class Queue {
public:
    void push(T v) { items_.push_back(std::move(v)); }
    std::optional<T> pop() {
        if (items_.empty()) return std::nullopt;
        T v = std::move(items_.front());
        items_.pop_front();
        return v;
    }
    // n values in pop order (fewer when the queue runs out).
    std::vector<T> popValues(std::size_t n) {
        std::vector<T> out;
        for (std::size_t i = 0; i < n && !items_.empty(); ++i) out.push_back(*pop());
        return out;
    }
    std::optional<T> first() const { return items_.empty() ? std::nullopt : std::optional<T>(items_.front()); }
    std::optional<T> last() const { return items_.empty() ? std::nullopt : std::optional<T>(items_.back()); }
    bool isEmpty() const { return items_.empty(); }
    void clear() { items_.clear(); }

private:
    std::deque<T> items_;
};

template <class T>
class Stack {
public:
    void push(T v) { items_.push_back(std::move(v)); }
    template <class... A>
    void pushValues(A&&... values) {
        (push(T(std::forward<A>(values))), ...);
    }
    std::optional<T> pop() {
        if (items_.empty()) return std::nullopt;
        T v = std::move(items_.back());
        items_.pop_back();
        return v;
    }
    // Pops n values and gives them in the order they were pushed.
    std::vector<T> popValues(std::size_t n) {
        std::size_t k = std::min(n, items_.size());
        std::vector<T> out(std::make_move_iterator(items_.end() - static_cast<std::ptrdiff_t>(k)),
                           std::make_move_iterator(items_.end()));
        items_.resize(items_.size() - k);
        return out;
    }
    std::optional<T> top() const { return items_.empty() ? std::nullopt : std::optional<T>(items_.back()); }
    bool isEmpty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    std::size_t count() const { return items_.size(); }

private:
    std::vector<T> items_;
};

// A per-frame worker (time, delta) for a body that falls with y growing
// downward and bounces on y = ground, losing half its speed, until a bounce
// at a speed under 10. Each call ends with setPosition(x, y) when given.
std::function<void(double, double)> generateDropPositionWithGravity(
    double ground, double x, double y, double vx, double vy, double gy,
    std::function<void(double, double)> setPosition = {});
// The default setter: the fields "x" and "y" of a table.
std::function<void(double, double)> fieldSetter(engine::Value obj);

}  // namespace velmora::algorithm
