#pragma once
// The batch preloader: loads a list of images and sounds one after another
// across frames, on the engine's root agent so that it goes on across module
// switches, and holds the last list so that it stays in memory until the
// next list replaces it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Texture.hpp"

namespace velmora::loading {

// One image ("png", "bmp", "jpg") or sound ("wav", "ogg") of a batch.
class Resource {
public:
    enum class Kind { Texture, Audio };
    Resource(std::string uri, Kind kind) : uri(std::move(uri)), kind(kind) {}

    const std::string uri;  // absolute
    const Kind kind;
    // Starts the load once; a sound loads at once.
    void start();
    bool started() const { return started_; }
    // Loaded, or given up on (the reason is already logged).
    bool loaded() const;

    engine::Texture::Ptr texture;
    std::unique_ptr<engine::audio::SoundPool> sound;

private:
    bool started_ = false;
};
using ResourcePtr = std::shared_ptr<Resource>;
using OnLoad = std::function<void(const ResourcePtr&)>;

// Replaces the current batch with the resources of paths and, from the next
// frame, loads them in order: onLoad after each, callback after the last.
// An unknown extension fails with "Unknown extension: " + extension and
// leaves the current batch as it was.
void startLoad(const std::vector<std::string>& paths, std::function<void()> callback = {}, OnLoad onLoad = {});
// Appends to the current batch and loads only the new resources.
void addLoad(const std::vector<std::string>& paths, std::function<void()> callback = {}, OnLoad onLoad = {});

// The batch held since the last startLoad.
const std::vector<ResourcePtr>& current();

}  // namespace velmora::loading
