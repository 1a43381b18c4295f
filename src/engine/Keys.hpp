#pragma once
// Short keys shared between the values that readers make: one string for
// every "id" of every message and every "name" of every layout document.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/Value.hpp"

namespace engine::keys {

inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline std::uint64_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Up to 32 bytes read a word at a time (overlapping words for the ends).
inline std::size_t shortHash(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = load8(p);
        b = load8(p + n - 8);
        if (n > 16) {
            a ^= load8(p + 8) * 0x9e3779b97f4a7c15ull;
            b ^= load8(p + n - 16) * 0xc2b2ae3d27d4eb4full;
        }
    } else if (n >= 4) {
        a = load4(p);
        b = load4(p + n - 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<unsigned char>(p[n - 1]) << 16;
    }
    std::uint64_t h = (a ^ 0xa0761d6478bd642full) * (b ^ n ^ 0xe7037ed1a0b428dbull);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Texts of up to 32 bytes compared a word at a time.
[[gnu::always_inline]] inline bool sameShortText(std::string_view a, std::string_view b) {
    std::size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    if (n >= 8) {
        if (n > 16 && (load8(p + 8) != load8(q + 8) || load8(p + n - 16) != load8(q + n - 16))) return false;
        return load8(p) == load8(q) && load8(p + n - 8) == load8(q + n - 8);
    }
    if (n >= 4) return load4(p) == load4(q) && load4(p + n - 4) == load4(q + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

// Short keys are shared between messages: one string for every "id".
// Each slot remembers the last object that took its key, which finds
// duplicate keys without comparing an object's keys with each other.
class KeyCache {
public:
    static constexpr std::size_t kSlots = 2048;
    static constexpr std::size_t kProbes = 4;
    static constexpr std::size_t kLongest = 32;

    // The shared key for the text. `duplicate` when `object` took the same
    // key before; `unsure` when the key is not cached or evicts a key that
    // `object` took, so that duplicates must be looked for by content.
    Value take(std::string_view text, std::uint64_t object, bool& duplicate, bool& unsure) {
        if (text.size() > kLongest) {
            unsure = true;
            return Value(text);
        }
        std::size_t first = shortHash(text);
        Slot* free = nullptr;
        for (std::size_t i = 0; i < kProbes; ++i) {
            Slot& s = slots_[(first + i) & (kSlots - 1)];
            if (s.text.data() == nullptr) {
                if (!free) free = &s;
                continue;
            }
            if (sameShortText(s.text, text)) {
                if (s.object == object) duplicate = true;
                s.object = object;
                return s.key;
            }
        }
        if (!free) {
            free = &slots_[first & (kSlots - 1)];  // the oldest guess: the first probe
            if (free->object == object) unsure = true;
        }
        fill(*free, text);
        free->object = object;
        return free->key;
    }

    // The shared key for the text (a fresh string beyond kLongest bytes).
    Value shared(std::string_view text) {
        bool duplicate = false, unsure = false;
        return take(text, 0, duplicate, unsure);
    }

    std::uint64_t nextObject() { return ++objects_; }

private:
    struct Slot {
        Value key;
        std::string_view text;     // the key's bytes; no data while the slot is empty
        std::uint64_t object = 0;  // last object that took this key
    };

    // The slot's key made anew for the text: a lasting string while there is room for one.
    static void fill(Slot& slot, std::string_view text);

    Slot slots_[kSlots];
    std::uint64_t objects_ = 1;  // 0 is no object
};

// The thread's cache.
KeyCache& cache();

}  // namespace engine::keys
