#pragma once
// Decoded pictures in 8-bit RGBA, top row first, and the PNG and JPEG codecs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA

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
