/*
 * Loads effect timelines from JSON files and connects them to the timeline player. load() turns a
 * dotted name into a resource path and gives either a table or nil, and playOnce() builds a
 * self-removing player on top of it. The sprite maker, once installed, lets the player create
 * sheet animations for its layers, each on a node and agent of its own.
 */
#include "scripts/actions/timelines.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/animation.hpp"
#include "scripts/aniCacher.hpp"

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
        // Only parse errors are turned into nil here; other exceptions pass to the caller.
        engine::log::print("timeline " + name + ": " + e.what());
    }
    return {};
}

namespace {
// A sheet animation on its own child node and agent, so that pausing it
// pauses nothing else and hiding it leaves the layer's node as it is.
class SheetSprite : public LayerSprite {
public:
    SheetSprite(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, Animation::Ptr ani)
        : agent_(agent->newAgent()), ani_(std::move(ani)) {
        child_ = engine::Node::create();
        node->addChild(child_);
    }
    void play(const std::string& act) override {
        // An unknown set is logged and whatever the child node showed before stays.
        if (!ani_->checkAction(act)) {
            engine::log::print("timeline sprite: no set " + act);
            return;
        }
        sprite_ = animation::newSpriteWith(agent_, ani_, SpriteAction(act));
        child_->setPresentation(sprite_);
    }
    void pause() override { agent_->pause(); }
    void resume() override { agent_->resume(); }
    void show() override { child_->show(); }
    void hide() override { child_->hide(); }

private:
    engine::Agent::Ptr agent_;
    Animation::Ptr ani_;
    engine::Node::Ptr child_;
    std::shared_ptr<AniSprite> sprite_;
};
}  // namespace

void installSpriteMaker() {
    action::setSpriteMaker([](const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, const std::string& plist,
                              const std::string&, double fps) -> std::shared_ptr<LayerSprite> {
        try {
            // The rate is cut to a whole number, so 12.5 frames a second asks the cache for 12. A
            // sheet that throws while loading costs the layer its sprite, not the whole timeline.
            return std::make_shared<SheetSprite>(agent, node, aniCacher::getAni(plist, int(fps), 1));
        } catch (const std::exception& e) {
            engine::log::print("timeline sprite: " + plist + ": " + e.what());
            return nullptr;
        }
    });
}

std::function<void()> playOnce(const engine::Agent::Ptr& agent, const engine::Stage::Ptr& stage,
                               const std::string& name, const std::string& action, const SymbolNodes& nodes,
                               std::function<void()> done) {
    engine::Value data = load(name);
    // Callers must test the returned function before calling it, since calling an empty
    // std::function throws.
    if (!data.isTable()) return {};
    auto player = Action::create(agent, stage, data, ActionLayout{stage, nodes, engine::Value()});
    std::weak_ptr<Action> weak = player;
    player->playAction(action, [weak, done = std::move(done)] {
        // The player is removed before done runs, so done can start another play on the same
        // nodes. Both closures hold the player weakly and do not prolong its life.
        if (auto p = weak.lock()) p->remove();
        if (done) done();
    });
    return [weak] {
        if (auto p = weak.lock()) p->remove();
    };
}

}  // namespace velmora::timelines
