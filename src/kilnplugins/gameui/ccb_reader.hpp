#pragma once
// What both layout converters share: walking a document's nodes safely and
// reading typed properties with errors that say where the document is wrong.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/layoutData.hpp"

namespace velmora::ccb_reader {

// Nodes deeper than this, or more of them, mean a broken document (shared
// subtrees in a binary document could otherwise multiply without end).
inline constexpr std::size_t kMaxDepth = 200;
inline constexpr std::size_t kMaxNodes = 100000;

class Walk {
public:
    explicit Walk(std::string where) : where_(std::move(where)) {}

    // Enters a node table; fails on a non-table, a cycle or the limits.
    void enter(const engine::Value& node, std::size_t index);
    void leave(const engine::Value& node);

    [[noreturn]] void fail(const std::string& what) const;
    std::string where() const;

private:
    std::string where_;
    std::vector<std::size_t> path_;
    std::unordered_set<const engine::Table*> open_;
    std::size_t nodes_ = 0;
};

using Frame = std::pair<std::string, std::string>;  // sheet, frame name

class Props {
public:
    Props(const Walk& walk, std::string cls) : walk_(walk), cls_(std::move(cls)) {}

    void set(const std::string& name, engine::Value v) { values_[name] = std::move(v); }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    engine::Value raw(const std::string& name) const;

    std::optional<double> num(const std::string& name) const;
    double needNum(const std::string& name) const;
    std::optional<bool> flag(const std::string& name) const;
    std::optional<std::string> text(const std::string& name) const;
    std::string needText(const std::string& name) const;
    // A list of at least `count` numbers; elements past those may be missing.
    std::optional<std::vector<double>> nums(const std::string& name, std::size_t count) const;
    std::vector<double> needNums(const std::string& name, std::size_t count) const;
    // Element i (from 0) of a list, when it is a number.
    std::optional<double> numAt(const std::string& name, std::size_t i) const;
    std::optional<std::vector<bool>> flags(const std::string& name, std::size_t count) const;
    // [sheet, frame], both texts.
    std::optional<Frame> frame(const std::string& name) const;
    Frame needFrame(const std::string& name) const;
    // [[r, g, b, a], [r, g, b, a]]
    std::optional<std::pair<layout::Color, layout::Color>> colorPair(const std::string& name) const;

    [[noreturn]] void bad(const std::string& name, const std::string& what) const;

private:
    const Walk& walk_;
    std::string cls_;
    std::unordered_map<std::string, engine::Value> values_;
};

// The texture of a sheet or font: its path with the extension replaced by ".png".
std::string pngOf(const std::string& path);

// A value of a document key, checked.
std::optional<double> docNum(const engine::Value& table, const char* key, const Walk& walk);

}  // namespace velmora::ccb_reader
