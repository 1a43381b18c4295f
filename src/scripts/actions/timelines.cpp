#include "scripts/actions/timelines.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/action.hpp"

namespace velmora::timelines {

std::string uriOf(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '.') c = '/';
    return "res://" + path + ".json";
}

engine::Value load(const std::string& name) {
    std::string uri = uriOf(name);
    auto text = engine::files::read(engine::resolveResourcePath(uri));
    if (!text) {
        engine::log::print("Cannot open uri " + uri);
        return {};
    }
    try {
        engine::Value data = engine::json::parse(*text);
        if (data.isTable()) return data;
        engine::log::print("timeline " + name + " is not a table");
    } catch (const engine::json::Error& e) {
        engine::log::print("timeline " + name + ": " + e.what());
    }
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
