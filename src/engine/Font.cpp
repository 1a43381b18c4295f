#include "engine/Font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"

#ifndef VELMORA_SYSTEM_FONT
#define VELMORA_SYSTEM_FONT ""
#endif

namespace engine::fonts {

namespace {
// One FreeType library for every face; faces keep it alive.
struct Library {
    FT_Library lib = nullptr;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};
std::shared_ptr<Library> library() {
    static std::weak_ptr<Library> cached;
    auto l = cached.lock();
    if (!l) cached = l = std::make_shared<Library>();
    return l;
}

std::string& systemFontOverride() {
    static std::string p;
    return p;
}

std::optional<std::string> readSource(const std::string& src) {
    if (src.find("://") != std::string::npos) return files::read(resolveResourcePath(src));
    std::ifstream f(src, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

double px(FT_Pos v) { return double(v) / 64.0; }
}  // namespace

struct Face::Impl {
    std::shared_ptr<Library> lib;
    std::string bytes;  // FreeType reads the face from here for its whole life
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

Face::Face(std::unique_ptr<Impl> impl, std::string source) : impl_(std::move(impl)), source_(std::move(source)) {}
Face::~Face() = default;

std::shared_ptr<Face> Face::open(const std::string& src, int faceIndex, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->lib = library();
    auto bytes = readSource(src);
    if (!bytes) {
        if (error) *error = "Cannot open uri " + src;
        return nullptr;
    }
    impl->bytes = std::move(*bytes);
    if (!impl->lib->lib ||
        FT_New_Memory_Face(impl->lib->lib, reinterpret_cast<const FT_Byte*>(impl->bytes.data()),
                           FT_Long(impl->bytes.size()), faceIndex, &impl->face) != 0) {
        impl->face = nullptr;
        if (error) *error = "not a font: " + src;
        return nullptr;
    }
    return std::shared_ptr<Face>(new Face(std::move(impl), src));
}

void Face::setPixelSize(int width, int height) {
    if (width == pw_ && height == ph_) return;
    FT_Set_Pixel_Sizes(impl_->face, FT_UInt(std::max(width, 0)), FT_UInt(std::max(height, 0)));
    pw_ = width;
    ph_ = height;
    ++sizeChanges_;
}

bool Face::hasGlyph(std::uint32_t cp) const { return FT_Get_Char_Index(impl_->face, cp) != 0; }

namespace {
GlyphMetrics metricsOf(FT_GlyphSlot g) {
    GlyphMetrics m;
    m.width = int(g->bitmap.width);
    m.height = int(g->bitmap.rows);
    m.left = g->bitmap_left;
    m.top = g->bitmap_top;
    m.advance = px(g->advance.x);
    return m;
}
}  // namespace

std::optional<GlyphMetrics> Face::measure(std::uint32_t cp) {
    // Rendering gives the bitmap's exact size and bearings, which layout needs.
    if (FT_Load_Char(impl_->face, cp, FT_LOAD_RENDER) != 0) return std::nullopt;
    return metricsOf(impl_->face->glyph);
}

std::optional<GlyphBitmap> Face::render(std::uint32_t cp) {
    if (FT_Load_Char(impl_->face, cp, FT_LOAD_RENDER) != 0) return std::nullopt;
    FT_GlyphSlot g = impl_->face->glyph;
    GlyphBitmap b;
    b.metrics = metricsOf(g);
    const FT_Bitmap& bm = g->bitmap;
    b.alpha.resize(std::size_t(bm.width) * bm.rows);
    for (unsigned row = 0; row < bm.rows; ++row) {
        const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(b.alpha.data() + std::size_t(row) * bm.width, src, bm.width);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (unsigned x = 0; x < bm.width; ++x)
                b.alpha[std::size_t(row) * bm.width + x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        }
    }
    return b;
}

LineMetrics Face::lineMetrics() {
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    return LineMetrics{px(m.ascender), px(m.descender), px(m.height)};
}

std::string systemFontPath() {
    if (!systemFontOverride().empty()) return systemFontOverride();
    std::string found = VELMORA_SYSTEM_FONT;
    std::error_code ec;
    return !found.empty() && std::filesystem::exists(found, ec) ? found : std::string();
}

void setSystemFontPath(std::string path) { systemFontOverride() = std::move(path); }

}  // namespace engine::fonts
