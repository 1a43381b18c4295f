#pragma once
// Decoded pictures in 8-bit RGBA, top row first, and the PNG and JPEG codecs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Leaves new bytes as they are: a decoder writes every one of them, and
// zeroing a large picture first cost as much as inflating it.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Image {
    int width = 0, height = 0;
    // width * height * 4, RGBA; resize() leaves the new bytes unset
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

namespace image {

// Decodes PNG or JPEG by its signature; an error text on failure.
std::optional<Image> decode(std::string_view bytes, std::string* error = nullptr);
// The pixel size from the header alone (what decode would make of a whole,
// sound file); none when the header is not one decode takes.
struct Size {
    int width = 0, height = 0;
};
std::optional<Size> size(std::string_view bytes);
std::optional<std::string> encodePng(const Image& img);
// Writes a PNG to a URI ("data://...") or, without a scheme, a local path.
bool writePng(const Image& img, const std::string& where);

}  // namespace image
}  // namespace engine
