#include "kilnplugins/loading.hpp"

#include <optional>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::loading {

namespace {
struct State {
    std::optional<std::vector<ResourcePtr>> batch;
};
State& state() { return engine::moduleState<State>(); }

std::optional<Resource::Kind> kindOf(const std::string& ext) {
    if (ext == "png" || ext == "bmp" || ext == "jpg") return Resource::Kind::Texture;
    if (ext == "wav" || ext == "ogg") return Resource::Kind::Audio;
    return std::nullopt;
}

// Every resource is made before any is kept, so a bad path changes nothing.
std::vector<ResourcePtr> makeResources(const std::vector<std::string>& paths) {
    std::vector<ResourcePtr> list;
    list.reserve(paths.size());
    for (const auto& p : paths) {
        std::string abs = uri::absolute(p);
        std::string ext = uri::extension(abs);
        if (!ext.empty()) ext.erase(0, 1);
        auto kind = kindOf(ext);
        if (!kind) fail("Unknown extension: " + ext);
        list.push_back(std::make_shared<Resource>(abs, *kind));
    }
    return list;
}

// From the next frame: one resource started at a time, waiting frame by
// frame while it loads; those that load at once pass in the same frame.
void run(std::vector<ResourcePtr> list, std::function<void()> callback, OnLoad onLoad) {
    auto root = engine::Engine::get().root();
    auto id = std::make_shared<engine::ListenerId>(0);
    auto next = std::make_shared<std::size_t>(0);
    *id = root->enterFrame.add([list = std::move(list), callback = std::move(callback), onLoad = std::move(onLoad), id,
                                next, weak = std::weak_ptr(root)](double, double) {
        while (*next < list.size()) {
            const auto& r = list[*next];
            r->start();
            if (!r->loaded()) return;
            ++*next;
            if (onLoad) onLoad(r);
        }
        if (auto a = weak.lock()) a->enterFrame.remove(*id);
        if (callback) callback();
    });
}
}  // namespace

void Resource::start() {
    if (started_) return;
    started_ = true;
    if (kind == Kind::Texture) {
        texture = engine::textures::load(uri);
        return;
    }
    try {
        sound = std::make_unique<engine::audio::SoundPool>();
        sound->load(uri);
    } catch (const engine::audio::Error& e) {
        engine::log::print(e.what());
    }
}

bool Resource::loaded() const {
    if (!started_) return false;
    if (kind == Kind::Audio) return true;
    // A picture that cannot be read ends Failed; the batch goes on without it.
    return texture->state() != engine::Texture::State::Loading;
}

void startLoad(const std::vector<std::string>& paths, std::function<void()> callback, OnLoad onLoad) {
    auto list = makeResources(paths);
    // Dropping the old batch first lets what nobody else holds go before the new one loads.
    state().batch = list;
    run(std::move(list), std::move(callback), std::move(onLoad));
}

void addLoad(const std::vector<std::string>& paths, std::function<void()> callback, OnLoad onLoad) {
    check(state().batch.has_value(), "addLoad must follow a startLoad");
    auto list = makeResources(paths);
    state().batch->insert(state().batch->end(), list.begin(), list.end());
    run(std::move(list), std::move(callback), std::move(onLoad));
}

const std::vector<ResourcePtr>& current() {
    static const std::vector<ResourcePtr> none;
    return state().batch ? *state().batch : none;
}

}  // namespace velmora::loading
