#include "kilnplugins/resourceManager.hpp"

#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/updateManager.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::resourceManager {

namespace {
struct Counted {
    engine::Texture::Ptr texture;
    int count;
    double kb;
};
struct State {
    engine::Agent::Ptr agent = engine::Engine::get().root()->newAgent();
    // Textures in the order they were first counted, so that ties release the oldest.
    std::vector<Counted> counts;
    double totalKB = 0;
    double maxKB = kMaxKB;
    // Decided once: a run that started without updating never asks the updater.
    bool askUpdater = !globals().NO_UPDATE;
};
State& state() { return engine::moduleState<State>(); }

Counted* find(const engine::Texture::Ptr& t) {
    for (auto& c : state().counts)
        if (c.texture == t) return &c;
    return nullptr;
}

void release(std::size_t index) {
    State& s = state();
    Counted c = s.counts[index];
    engine::log::print("主动释放内存:\t" + c.texture->uri() + "\t" + std::to_string(c.count) + "\t" +
                       numberText(engine::Value(c.kb)));
    c.texture->unload();
    s.counts.erase(s.counts.begin() + static_cast<std::ptrdiff_t>(index));
    s.totalKB -= c.kb;
}

// Releases the least requested texture other than `fresh`, which its caller
// has only just been handed and is about to draw.
void releaseOverBudget(const engine::Texture::Ptr& fresh) {
    State& s = state();
    std::size_t best = s.counts.size();
    for (std::size_t i = 0; i < s.counts.size(); ++i) {
        if (s.counts[i].texture == fresh) continue;
        if (best == s.counts.size() || s.counts[i].count < s.counts[best].count) best = i;
    }
    if (best == s.counts.size()) {
        engine::log::print("texture budget exceeded, nothing to release besides " + fresh->uri());
        return;
    }
    release(best);
}

void countRequest(const engine::Texture::Ptr& t) {
    if (Counted* c = find(t)) {
        ++c->count;
        return;
    }
    State& s = state();
    double kb = static_cast<double>(t->byteSize()) / 1024.0;
    s.counts.push_back(Counted{t, 1, kb});
    s.totalKB += kb;
    if (s.totalKB >= s.maxKB) releaseOverBudget(t);
}

bool finished(const engine::Texture& t) { return t.state() != engine::Texture::State::Loading; }

void handOver(const engine::Texture::Ptr& t, const OnLoad& onLoad) {
    onLoad(t);
    // A picture that could not be read holds nothing to count.
    if (t->ready()) countRequest(t);
}

void load(const std::string& path, OnLoad onLoad) {
    auto t = engine::textures::load(uri::absolute(path));
    if (!onLoad) return;
    if (finished(*t)) {
        handOver(t, onLoad);
        return;
    }
    auto agent = state().agent;
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = agent->enterFrame.add([t, id, onLoad = std::move(onLoad), weak = std::weak_ptr(agent)](double, double) {
        if (!finished(*t)) return;
        if (auto a = weak.lock()) a->enterFrame.remove(*id);
        handOver(t, onLoad);
    });
}

// Whether the local update index lists the path; until the shared updater
// has loaded its index nothing counts as listed.
bool listed(const std::string& rel) {
    bool ask = state().askUpdater;  // the module's first use decides it
    if (globals().NO_UPDATE || !ask) return true;
    return updateManager::checkFileUpdated(rel).isInteger();
}
}  // namespace

void addToImageLoadChain(const std::string& path, OnLoad onLoad) {
    std::string rel = uri::reluri(uri::absolute(path));
    if (listed(rel)) return load(path, std::move(onLoad));
    updateManager::addToUpdateChain(rel, [path, onLoad = std::move(onLoad)] { load(path, onLoad); });
}

void addToPlistLoadChain(const std::string& path, OnLoad onLoad) {
    std::string rel = uri::reluri(uri::absolute(path));
    if (listed(rel)) return load(path, std::move(onLoad));
    updateManager::addToUpdateChain(rel);
    updateManager::addToUpdateChain(uri::splitext(rel).first + ".plist",
                                    [path, onLoad = std::move(onLoad)] { load(path, onLoad); });
}

void releaseRes(const std::string& path) { engine::textures::load(uri::absolute(path))->unload(); }

double totalKB() { return state().totalKB; }
int count(const engine::Texture::Ptr& texture) {
    const Counted* c = find(texture);
    return c ? c->count : 0;
}
std::size_t counted() { return state().counts.size(); }
void setMaxKB(double kb) { state().maxKB = kb; }

}  // namespace velmora::resourceManager
