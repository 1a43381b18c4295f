#include "scripts/actions/timelines.hpp"

#include "engine/DataTables.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"

namespace velmora::timelines {

namespace {
// JSON data holds no cycles, so a plain walk copies it.
engine::Value copyOf(const engine::Value& v) {
    auto t = v.asTable();
    if (!t) return v;
    engine::Value copy = engine::Value::table();
    for (const auto& [k, e] : t->entries()) copy.set(k, copyOf(e));
    return copy;
}
}  // namespace

std::string uriOf(const std::string& name) { return engine::tables::uriOf(name); }

engine::Value load(const std::string& name) {
    engine::Value data = engine::tables::load(name);
    if (data.isTable()) return copyOf(data);
    if (!data.isNil()) engine::log::print("timeline " + name + " is not a table");
    return {};
}

std::function<void()> playOnce(const engine::Agent::Ptr& agent, const engine::Stage::Ptr& stage,
                               const std::string& name, const std::string& action, const SymbolNodes& nodes,
                               std::function<void()> done) {
    engine::Value data = load(name);
    if (!data.isTable()) return {};
    auto player = Action::create(agent, stage, data, ActionLayout{stage, nodes, engine::Value()});
    std::weak_ptr<Action> weak = player;
    player->playAction(action, [weak, done = std::move(done)] {
        if (auto p = weak.lock()) p->remove();
        if (done) done();
    });
    return [weak] {
        if (auto p = weak.lock()) p->remove();
    };
}

}  // namespace velmora::timelines
