/*
 * Keeps the ordered stage list and draws it from the engine's draw hook. Every stage is held as an
 * entry compared by identity, which is how adding again moves it and removing finds it. A record
 * is represented by a function bound to it and stored in the record. Entries whose engine stage
 * was removed are dropped just before the list is counted, cut, tested for its top or drawn.
 */
#include "kilnplugins/display_ex.hpp"

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::display_ex {

namespace {
// A listed stage: a C++ drawable, a callable value or an engine stage.
using Entry = std::variant<DrawablePtr, engine::Value, engine::Stage::Ptr>;

struct State {
    std::vector<Entry> stages;
    bool installed = false;
};
State& state() { return engine::moduleState<State>(); }

const char* const kBindingKey = "__stageEntry";

// install() also empties the list, so it has to run before the first entry goes in and not again
// on later adds.
void ensureInstalled() {
    if (!state().installed) install();
}

bool same(const Entry& a, const Entry& b) {
    // std::get throws on the wrong alternative, so the kinds must match before the contents are
    // compared.
    if (a.index() != b.index()) return false;
    if (a.index() == 0) return std::get<0>(a) == std::get<0>(b);
    if (a.index() == 1) return std::get<1>(a) == std::get<1>(b);
    return std::get<2>(a) == std::get<2>(b);
}

bool gone(const Entry& e) { return e.index() == 2 && std::get<2>(e)->isRemoved(); }

void dropRemoved() {
    auto& list = state().stages;
    list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
}

void draw(const Entry& e) {
    switch (e.index()) {
        case 0: std::get<0>(e)->render(); break;
        case 1: std::get<1>(e).call(); break;
        default: (*std::get<2>(e))(); break;
    }
}

void append(Entry e) {
    ensureInstalled();
    auto& list = state().stages;
    // Erasing before pushing keeps entries unique: adding A to [A, B, C] gives [B, C, A].
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& x) { return same(x, e); }), list.end());
    list.push_back(std::move(e));
}

void take(const Entry& e) {
    auto& list = state().stages;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& x) { return same(x, e); }), list.end());
}

// The entry that stands for a dynamic stage; nil when it cannot be drawn.
engine::Value entryFor(const engine::Value& stage) {
    if (stage.isFunction()) return stage;
    if (!stage.isTable()) return {};
    engine::Value bound = stage.get(kBindingKey);
    // A record bound earlier keeps its first function, so replacing its "render" field later does
    // not change what is drawn.
    if (bound.isFunction()) return bound;
    engine::Value render = stage.get("render");
    if (!render.isFunction()) return {};
    // The bound function is stored in the record itself, so a strong reference here would be a
    // cycle that keeps the record alive.
    std::weak_ptr<engine::Table> record = stage.asTable();
    bound = engine::Value::function([record, render](std::span<const engine::Value>) {
        if (auto t = record.lock()) render.call({engine::Value(t)});
        return engine::Value();
    });
    stage.set(kBindingKey, bound);
    return bound;
}
}  // namespace

void install() {
    state().stages.clear();
    state().installed = true;
    engine::Engine::get().setDrawHook([] { drawStages(); });
}

void addStage(const DrawablePtr& stage) {
    check(stage != nullptr, "stage for display_ex must can be called.");
    append(stage);
}

void addStage(const engine::Value& stage) {
    engine::Value entry = entryFor(stage);
    check(entry.isFunction(), "stage for display_ex must can be called.");
    // A record that brings its own "remove" function keeps it.
    if (stage.isTable() && !stage.get("remove").isFunction()) {
        std::weak_ptr<engine::Table> record = stage.asTable();
        stage.set("remove", engine::Value::function([record](std::span<const engine::Value>) {
                      if (auto t = record.lock()) removeStage(engine::Value(t));
                      return engine::Value();
                  }));
    }
    append(entry);
}

void removeStage(const DrawablePtr& stage) { take(stage); }

void removeStage(const engine::Value& stage) {
    // A record that was never bound yields nil here, and nothing is taken out.
    engine::Value entry = stage.isTable() ? stage.get(kBindingKey) : stage;
    if (entry.isFunction()) take(entry);
}

void removeAllStages() { state().stages.clear(); }

std::size_t stageCount() {
    dropRemoved();
    return state().stages.size();
}

void removeStagesAbove(std::size_t count) {
    dropRemoved();
    auto& list = state().stages;
    if (list.size() <= count) return;
    // Removing an engine stage can run listeners that edit the list, so the tail is copied and cut
    // off before any remove(). With count 1, [A, B, C] becomes [A], and B and C are handled from
    // the copy.
    std::vector<Entry> above(list.begin() + static_cast<std::ptrdiff_t>(count), list.end());
    list.resize(count);
    for (auto& e : above)
        if (e.index() == 2) std::get<2>(e)->remove();
}

bool isTop(const DrawablePtr& stage) {
    dropRemoved();
    auto& list = state().stages;
    return stage && !list.empty() && list.back().index() == 0 && std::get<0>(list.back()) == stage;
}

// A stage added during drawing first appears in the next pass; one taken off the list meanwhile is
// still called in this one.
void drawStages() {
    dropRemoved();
    auto snapshot = state().stages;  // a stage may add or remove stages while drawing
    for (const auto& e : snapshot) draw(e);
}

}  // namespace velmora::display_ex
