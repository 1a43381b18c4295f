#include "engine/Keys.hpp"

#include <deque>
#include <mutex>
#include <string>

#include "engine/ValueInPlace.hpp"

namespace engine::keys {

namespace {

// Keys that live as long as the process, so that values refer to them
// without counting references. A few thousand at most (the keys a client
// meets are a small vocabulary); keys beyond that are counted as usual.
class LastingKeys {
public:
    static constexpr std::size_t kMost = 4096;

    // The lasting copy of the text, or null once there are kMost of them.
    static const std::string* add(std::string_view text) {
        static auto* self = new LastingKeys;  // never freed: values may refer to it at exit
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (self->keys_.size() >= kMost) return nullptr;
        return &self->keys_.emplace_back(text);
    }

private:
    std::mutex mutex_;
    std::deque<std::string> keys_;  // never moves an element
};

}  // namespace

void KeyCache::fill(Slot& slot, std::string_view text) {
    const std::string* lasting = LastingKeys::add(text);
    slot.key = lasting ? detail::InPlace::lasting(*lasting) : Value(text);
    slot.text = slot.key.asString();
}

KeyCache& cache() {
    thread_local KeyCache c;
    return c;
}

}  // namespace engine::keys
