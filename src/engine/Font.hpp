#pragma once
// TrueType faces and their glyphs: FreeType renders a glyph of a face at a
// pixel size into an 8-bit alpha bitmap with its metrics. The client's text
// code lays glyphs out and puts the bitmaps into its own atlas textures.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::fonts {

// A face that cannot be read or is no font, or a size that cannot be set.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PixelSize {
    int width = 0;   // 0 takes the height
    int height = 0;  // 0 takes the width
    bool operator==(const PixelSize&) const = default;
};

// Line metrics at a pixel size; the descender is negative (below the baseline).
struct LineMetrics {
    double lineHeight = 0;
    double ascender = 0;
    double descender = 0;
};

// Glyph metrics in pixels, y upward from the baseline as FreeType gives them.
struct GlyphMetrics {
    double leftBearing = 0;  // pen to the left edge of the glyph
    double topBearing = 0;   // baseline to the top edge of the glyph
    double advance = 0;      // pen movement to the next glyph
    double width = 0;
    double height = 0;
};

// A rasterised glyph: rows of alpha bytes, top row first, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pen to the bitmap's left column
    int top = 0;   // baseline to the bitmap's top row (upward)
    std::vector<std::uint8_t> alpha;
    std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

struct Glyph {
    char32_t codePoint = 0;
    bool present = false;  // false: the face lacks it and the bitmap is FreeType's missing glyph
    GlyphMetrics metrics;
    Bitmap bitmap;
};

// Font units of the face's design grid.
struct BoundingBox {
    long minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// One face of a font file (the first of a collection). Several font objects
// may share one face; the face remembers the last pixel size set on it and
// only asks FreeType for a new size when it differs.
class Face {
public:
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // Reads a face from font bytes; `name` is used in messages. Throws Error.
    static std::shared_ptr<Face> fromBytes(std::string bytes, std::string name);
    // Opens a face of a local file, which FreeType reads (mapped) while the
    // face lives; `name` is used in messages. Throws Error.
    static std::shared_ptr<Face> fromFile(const std::filesystem::path& path, std::string name);

    const std::string& name() const { return name_; }
    std::string familyName() const;
    int unitsPerEm() const;
    BoundingBox boundingBox() const;
    bool hasGlyph(char32_t cp) const;
    bool hasKerning() const;

    LineMetrics lineMetrics(PixelSize size);
    GlyphMetrics glyphMetrics(char32_t cp, PixelSize size);
    Glyph render(char32_t cp, PixelSize size);
    // Extra horizontal pen movement between two glyphs, in pixels (0 without a kerning table).
    double kerning(char32_t left, char32_t right, PixelSize size);

    // How many times FreeType was asked for a new pixel size (the memo's work).
    std::uint64_t sizeChanges() const { return sizeChanges_; }

private:
    struct Impl;
    explicit Face(std::unique_ptr<Impl> impl, std::string name);
    void useSize(PixelSize size);
    void loadGlyph(char32_t cp, bool render);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    PixelSize current_;
    std::uint64_t sizeChanges_ = 0;
};

using FacePtr = std::shared_ptr<Face>;

// A face by URI through the resource path hook and engine::files ("res://",
// "data://"), kept in the face cache so that every font of the same file
// shares it. Throws Error.
FacePtr load(std::string_view uri);
// A face from a local file path (the system font, a font given by flag), cached too.
FacePtr loadFile(const std::filesystem::path& path);
// Why a font file cannot serve as the client's text font (FreeType cannot
// open it, set a pixel size on it or load a glyph of it), or nothing when it
// can. The face it opened stays cached.
std::optional<std::string> problemWith(const std::filesystem::path& path);
// Drops every cached face that nobody else holds.
void trimCache();
std::size_t cachedFaces();

// The system font file: the one set with setSystemFontPath, else the CJK
// font found in the standard font folders; empty when there is none.
std::filesystem::path systemFontPath();
void setSystemFontPath(std::filesystem::path path);
// The system font's face; throws Error naming what to install when there is none.
FacePtr systemFace();

// The standard font folders searched for the system font, in order.
std::vector<std::filesystem::path> fontDirectories();
// The first file called `fileName` under the folders (recursively, in order); empty when none.
std::filesystem::path findFontFile(std::string_view fileName, const std::vector<std::filesystem::path>& dirs);

}  // namespace engine::fonts
