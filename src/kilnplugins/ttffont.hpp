#pragma once
// TrueType text: one face at one pixel size with a glyph atlas of its own.
// Glyphs are measured when a text is laid out and rasterised into the atlas
// when first drawn; once the atlas is full, a new glyph takes the cell of the
// glyph rasterised longest ago. Layout reads the colour markup "|cAARRGGBB"
// (colours the rest of the text) and "||" (one bar).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Font.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/textFont.hpp"

namespace velmora::ttffont {

struct Args {
    std::string uri;                             // resource URI of a TrueType file or collection (new)
    std::optional<int> pixelWidth, pixelHeight;  // each defaults to the other
    int textureWidth = 1024, textureHeight = 1024;
    int paddingx = 0, paddingy = 0;  // added to every atlas cell
};

struct GlyphRecord {
    char32_t codePoint = 0;
    engine::fonts::GlyphMetrics metrics;
    std::optional<std::array<int, 2>> cell;  // top-left in the atlas while the glyph holds one
    int width = 0, height = 0;               // of the rasterised bitmap
    bool broken = false;                     // the face could not give it: drawn as nothing
    GlyphRecord* newer = nullptr;            // rasterisation list, newest first
    GlyphRecord* older = nullptr;
};

class Font : public TextFont {
public:
    // Raises "Argument uri is empty" and "Pixel size not given.".
    static std::shared_ptr<Font> create(const Args& args);
    // The same, with the face read from a file-system path instead of `uri`.
    static std::shared_ptr<Font> createFromFile(const std::filesystem::path& path, const Args& args);

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() override;

    // Line height, ascender, descender (negative) at the font's size; read once.
    const engine::fonts::LineMetrics& getLineHeight();
    TextProgramPtr generateRenderer(std::string_view text, std::optional<double> lineHeight = {},
                                    std::optional<double> maxWidth = {}) override;

    // Measured, not rasterised.
    GlyphRecord& getCharInfo(char32_t cp);
    // Draws the glyph's cell with its top-left at (x, y), rasterising it first when it holds no cell.
    GlyphRecord& renderChar(engine::Canvas& c, GlyphRecord& g, double x = 0, double y = 0);
    // Rasterises at once.
    void cacheChar(char32_t cp);

    engine::fonts::PixelSize pixelSize() const { return size_; }
    const engine::Texture::Ptr& texture() const { return texture_; }
    // Atlas geometry, known from the first rasterised glyph (0 before).
    int cellWidth() const { return cellW_; }
    int cellHeight() const { return cellH_; }
    int columns() const { return cols_; }
    int rows() const { return rows_; }
    // Glyphs that hold a cell.
    std::size_t cellsHeld() const { return held_; }
    // Whether the face could not be read, or failed on a glyph or size: the
    // error named the file once and what it could not give draws as nothing.
    bool failed() const { return failed_; }

private:
    void init(const Args& args);
    // Null when the face cannot be read.
    engine::fonts::Face* face();
    void reportFailure(const std::string& why);
    void rasterise(GlyphRecord& g, engine::Canvas* c);
    std::array<int, 2> takeCell(engine::Canvas* c);
    void resetAtlas();

    std::string uri_;
    std::filesystem::path path_;
    engine::fonts::FacePtr face_;
    engine::fonts::PixelSize size_;
    int tw_ = 1024, th_ = 1024, padx_ = 0, pady_ = 0;
    std::optional<engine::fonts::LineMetrics> metrics_;
    engine::Texture::Ptr texture_;
    int cellW_ = 0, cellH_ = 0, cols_ = 0, rows_ = 0;
    bool geometry_ = false;
    int fillCol_ = 0, fillRow_ = 0;
    std::unordered_map<char32_t, std::unique_ptr<GlyphRecord>> glyphs_;
    GlyphRecord* newest_ = nullptr;
    GlyphRecord* oldest_ = nullptr;
    std::size_t held_ = 0;
    bool failed_ = false;
};

// Glyphs rasterised since the last "Swapping N chars." line, over all fonts.
std::size_t swappedThisFrame();

// The atlas cell of a face at a pixel size (its glyph box, padded); none for
// a face whose box or design grid cannot give one (a damaged file).
std::optional<std::array<int, 2>> cellSize(engine::fonts::Face& face, engine::fonts::PixelSize size, int padx = 0,
                                           int pady = 0);

}  // namespace velmora::ttffont

namespace velmora::sysfonts {

// Makes the four shared fonts sysfont14, sysfont16, sysfont18 and sysfont20
// (pixel heights 14 to 20) from one TrueType file; by default the system font.
void load(const std::filesystem::path& file = engine::fonts::systemFontPath());
// The same from a resource URI.
void loadUri(const std::string& uri);
bool loaded();
// By name ("sysfont16"); null for another name or before load.
std::shared_ptr<ttffont::Font> get(std::string_view name);
inline std::shared_ptr<ttffont::Font> sysfont14() { return get("sysfont14"); }
inline std::shared_ptr<ttffont::Font> sysfont16() { return get("sysfont16"); }
inline std::shared_ptr<ttffont::Font> sysfont18() { return get("sysfont18"); }
inline std::shared_ptr<ttffont::Font> sysfont20() { return get("sysfont20"); }

}  // namespace velmora::sysfonts
