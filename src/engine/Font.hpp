#pragma once
// TrueType faces through FreeType: glyph metrics and 8-bit coverage bitmaps
// at a pixel size. The client lays text out and uploads the bitmaps into
// blank textures itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::fonts {

struct GlyphMetrics {
    int width = 0, height = 0;  // of the bitmap, pixels
    int left = 0;               // left bearing: pen to the bitmap's left edge
    int top = 0;                // top bearing: baseline up to the bitmap's top edge
    double advance = 0;         // horizontal pen advance
};

struct GlyphBitmap {
    GlyphMetrics metrics;
    std::vector<std::uint8_t> alpha;  // width × height, top row first, tightly packed
};

struct LineMetrics {
    double ascender = 0;   // above the baseline, positive
    double descender = 0;  // below the baseline, negative
    double height = 0;     // baseline to baseline
};

class Face {
public:
    // A font file by URI (through the resource path hook) or, for a system font, a local path.
    static std::shared_ptr<Face> open(const std::string& uriOrPath, int faceIndex = 0, std::string* error = nullptr);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const std::string& source() const { return source_; }
    // The rasteriser is told only when the size differs from the last one set.
    void setPixelSize(int width, int height);
    int sizeChanges() const { return sizeChanges_; }
    bool hasGlyph(std::uint32_t codepoint) const;
    std::optional<GlyphMetrics> measure(std::uint32_t codepoint);
    std::optional<GlyphBitmap> render(std::uint32_t codepoint);
    LineMetrics lineMetrics();

    struct Impl;

private:
    explicit Face(std::unique_ptr<Impl> impl, std::string source);
    std::unique_ptr<Impl> impl_;
    std::string source_;
    int pw_ = -1, ph_ = -1;
    int sizeChanges_ = 0;
};

// The desktop build's CJK system font: the one given with setSystemFontPath,
// else the one the build found; empty when there is none.
std::string systemFontPath();
void setSystemFontPath(std::string path);

}  // namespace engine::fonts
