/*
 * Opens fonts through FreeType and turns code points into metrics and alpha bitmaps. A lookup by
 * URI or by path goes through one cache, which builds a Face on a miss and hands out the shared
 * one afterwards. Every measuring or rendering call on a Face first sets the pixel size, then
 * loads a glyph into the one slot the face has, and copies the result out before the next call
 * overwrites it. Each face holds a share of a single FreeType library, so the library cannot end
 * before its faces. The system font is a chosen path or the result of a folder search, opened like
 * any other local file.
 */
#include "engine/Font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <system_error>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"

namespace engine::fonts {

namespace fs = std::filesystem;

namespace {

// The Debian package fonts-wqy-microhei installs this file.
constexpr const char* kSystemFontFile = "wqy-microhei.ttc";

// One FreeType library for every face; it lives while any face or the cache does.
struct Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) throw Error("FreeType could not be started");
    }
    ~Library() { FT_Done_FreeType(ft); }
    // A copy would hand the same handle to FT_Done_FreeType twice.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The static pointer is weak, so it does not keep the library alive: when the last face goes,
// FreeType shuts down, and the next call starts it afresh.
std::shared_ptr<Library> library() {
    static std::weak_ptr<Library> shared;
    auto lib = shared.lock();
    if (!lib) {
        lib = std::make_shared<Library>();
        shared = lib;
    }
    return lib;
}

struct State {
    std::map<std::string, FacePtr> cache;  // "uri:" or "file:" + name
    // Empty means that no font was set, and the folder search decides.
    fs::path systemOverride;
};
State& state() { return engine::moduleState<State>(); }

// FreeType gives these distances in 26.6 fixed point, 64 units to a pixel: 832 becomes 13.0 and
// 100 becomes 1.5625.
double pixels(FT_Pos v) { return static_cast<double>(v) / 64.0; }

// FreeType's own texts of its errors, which FT_Error_String gives only in
// builds that keep them: its error list, expanded as the cases of a switch.
const char* freeTypeText(FT_Error code) {
#undef FTERRORS_H_
// The list header was already read through the main FreeType header, so its guard is undefined
// above to let it expand here a second time. These macros must stand before that include, as they
// decide what it expands to.
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_START_LIST switch (code) {
#define FT_ERROR_END_LIST    \
    default: return nullptr; \
        }
#include FT_ERRORS_H
}

// Tries the library's own text, then the expanded list, and falls back to the bare number, so a
// message never lacks a cause.
std::string ftMessage(FT_Error e) {
    if (const char* s = FT_Error_String(e)) return s;
    if (const char* s = freeTypeText(e)) return s;
    return "FreeType error " + std::to_string(e);
}

// The face is made before anything is stored. When `make` throws, the cache stays as it was and
// the next request for the key tries again.
FacePtr cached(const std::string& key, const std::function<FacePtr()>& make) {
    auto& cache = state().cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    FacePtr face = make();
    cache.emplace(key, face);
    return face;
}

// The search runs once per process, on first use. An empty result is remembered just like a found
// path.
const fs::path& discoveredSystemFont() {
    static const fs::path found =
        findFontFile(kSystemFontFile, fontDirectories());  // the machine's font folders do not change
    return found;
}

}  // namespace

// ---- Face ----

struct Face::Impl {
    // The order of the members matters: the destructor's body closes the face first, then the
    // bytes go, and the library share, declared first, is released last.
    std::shared_ptr<Library> lib;
    std::string bytes;  // a face from bytes: FreeType reads it from here for the face's whole life
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

Face::Face(std::unique_ptr<Impl> impl, std::string name) : impl_(std::move(impl)), name_(std::move(name)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Face::~Face() = default;

namespace {
// Throws the error for `name` unless FreeType opened a scalable face.
void checkOpened(FT_Face& face, FT_Error e, const std::string& name) {
    // After a failed open there is nothing to close, so the handle is nulled to keep Impl's
    // destructor away from it. A face that opened but is not scalable keeps its handle, and that
    // destructor closes it as the error unwinds.
    if (e != 0) {
        face = nullptr;
        throw Error("not a font file: " + name + " (" + ftMessage(e) + ")");
    }
    if (!FT_IS_SCALABLE(face)) throw Error("not a scalable font: " + name);
}
}  // namespace

std::shared_ptr<Face> Face::fromBytes(std::string bytes, std::string name) {
    auto impl = std::make_unique<Impl>();
    impl->lib = library();
    // The bytes move to their final place before FreeType gets a pointer to them. Later only the
    // pointer to Impl moves, so the address stays valid.
    impl->bytes = std::move(bytes);
    if (impl->bytes.empty()) throw Error("not a font file (empty): " + name);
    FT_Error e = FT_New_Memory_Face(impl->lib->ft, reinterpret_cast<const FT_Byte*>(impl->bytes.data()),
                                    static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face);
    checkOpened(impl->face, e, name);
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<Face>(new Face(std::move(impl), std::move(name)));
}

std::shared_ptr<Face> Face::fromFile(const fs::path& path, std::string name) {
    std::error_code ec;
    // Asking for the size first separates a file that cannot be reached from one that is empty or
    // no font, and each gets its own message.
    auto size = fs::file_size(path, ec);
    if (ec) throw Error("cannot read font " + name);
    if (size == 0) throw Error("not a font file (empty): " + name);
    auto impl = std::make_unique<Impl>();
    impl->lib = library();
    FT_Error e = FT_New_Face(impl->lib->ft, path.c_str(), 0, &impl->face);
    checkOpened(impl->face, e, name);
    return std::shared_ptr<Face>(new Face(std::move(impl), std::move(name)));
}

std::string Face::familyName() const { return impl_->face->family_name ? impl_->face->family_name : ""; }
int Face::unitsPerEm() const { return impl_->face->units_per_EM; }

BoundingBox Face::boundingBox() const {
    const FT_BBox& b = impl_->face->bbox;
    return {b.xMin, b.yMin, b.xMax, b.yMax};
}

// Index 0 is the glyph for missing characters, so it counts as not found.
bool Face::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(impl_->face, cp) != 0; }
bool Face::hasKerning() const { return FT_HAS_KERNING(impl_->face); }

// Fills in a missing side before comparing, so {0, 20} and {20, 20} are the same size and cause
// one change. The memo starts at 0x0, which no accepted size equals, so the first call always
// reaches FreeType. It is updated only after success.
void Face::useSize(PixelSize size) {
    if (size.width <= 0) size.width = size.height;
    if (size.height <= 0) size.height = size.width;
    if (size.width <= 0) throw Error("pixel size not given for " + name_);
    if (size == current_) return;
    FT_Error e = FT_Set_Pixel_Sizes(impl_->face, static_cast<FT_UInt>(size.width), static_cast<FT_UInt>(size.height));
    if (e != 0)
        throw Error("cannot set pixel size " + std::to_string(size.width) + "x" + std::to_string(size.height) + " on " +
                    name_ + " (" + ftMessage(e) + ")");
    current_ = size;
    ++sizeChanges_;
}

// Replaces what the face's glyph slot held. A character the face lacks maps to index 0 and loads
// the missing glyph instead of failing.
void Face::loadGlyph(char32_t cp, bool render) {
    FT_UInt index = FT_Get_Char_Index(impl_->face, cp);
    FT_Error e = FT_Load_Glyph(impl_->face, index, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT);
    if (e != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        throw Error("cannot load glyph " + std::string(code) + " of " + name_ + " (" + ftMessage(e) + ")");
    }
}

LineMetrics Face::lineMetrics(PixelSize size) {
    useSize(size);
    // These numbers belong to the size set last on the face, which other fonts may share, so the
    // size must be set just before they are read.
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    return {pixels(m.height), pixels(m.ascender), pixels(m.descender)};
}

GlyphMetrics Face::glyphMetrics(char32_t cp, PixelSize size) {
    useSize(size);
    loadGlyph(cp, false);
    const FT_Glyph_Metrics& m = impl_->face->glyph->metrics;
    return {pixels(m.horiBearingX), pixels(m.horiBearingY), pixels(m.horiAdvance), pixels(m.width), pixels(m.height)};
}

namespace {
// Copies any FreeType bitmap into tight rows of 0..255 alpha, top row first.
void copyBitmap(FT_Library lib, const FT_Bitmap& src, Bitmap& out) {
    // Initialised even when no conversion follows, so that FT_Bitmap_Done is valid on every way
    // out.
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* from = &src;
    int scale = 1;
    if (src.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(lib, &src, &gray, 1) != 0) {
            FT_Bitmap_Done(lib, &gray);
            throw Error("cannot convert a glyph bitmap");
        }
        from = &gray;
        if (gray.num_grays == 2) scale = 255;  // converted mono bitmaps hold 0 and 1
    }
    out.width = static_cast<int>(from->width);
    out.height = static_cast<int>(from->rows);
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch means the rows are stored bottom-up.
        const unsigned char* row = from->pitch >= 0
                                       ? from->buffer + static_cast<std::ptrdiff_t>(y) * from->pitch
                                       : from->buffer + static_cast<std::ptrdiff_t>(out.height - 1 - y) * -from->pitch;
        // Copies only the visible width, because a source row may be padded: with width 5 and
        // pitch 8, row 1 is read from offset 8 and written at offset 5.
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(row[x] * scale);
    }
    FT_Bitmap_Done(lib, &gray);
}
}  // namespace

Glyph Face::render(char32_t cp, PixelSize size) {
    useSize(size);
    loadGlyph(cp, true);
    FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Glyph_Metrics& m = slot->metrics;
    Glyph g;
    g.codePoint = cp;
    // This only looks up an index, so the slot loaded above still holds the glyph.
    g.present = hasGlyph(cp);
    g.metrics = {pixels(m.horiBearingX), pixels(m.horiBearingY), pixels(m.horiAdvance), pixels(m.width),
                 pixels(m.height)};
    copyBitmap(impl_->lib->ft, slot->bitmap, g.bitmap);
    g.bitmap.left = slot->bitmap_left;
    g.bitmap.top = slot->bitmap_top;
    return g;
}

double Face::kerning(char32_t left, char32_t right, PixelSize size) {
    // Returns before touching the size, so a face without kerning causes no size change here.
    if (!hasKerning()) return 0;
    useSize(size);
    FT_Vector k{0, 0};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &k);
    return pixels(k.x);
}

// ---- cache and system font ----

FacePtr load(std::string_view uri) {
    std::string name = resolveResourcePath(uri);
    // The key is the resolved name, so URIs that resolve alike share one face.
    return cached("uri:" + name, [&] {
        // A URI with a local path is opened in place. localPath does not promise that the file
        // exists; fromFile reports a missing one.
        if (auto path = files::localPath(name)) return Face::fromFile(*path, name);
        auto bytes = files::read(name);
        if (!bytes) throw Error("cannot read font " + name);
        return Face::fromBytes(std::move(*bytes), name);
    });
}

FacePtr loadFile(const fs::path& path) {
    return cached("file:" + path.string(), [&] { return Face::fromFile(path, path.string()); });
}

// Runs the real loading path and turns a thrown Error into the answer. Only errors count: a
// character the face lacks renders as the missing glyph and passes.
std::optional<std::string> problemWith(const fs::path& path) {
    try {
        FacePtr face = loadFile(path);
        // The sizes the system fonts use, and a digit, a Latin and a Chinese glyph.
        for (int px : {14, 20}) face->lineMetrics({0, px});
        for (char32_t cp : {U'0', U'A', U'网'}) face->render(cp, {0, 20});
        return std::nullopt;
    } catch (const Error& e) {
        return e.what();
    }
}

void trimCache() {
    auto& cache = state().cache;
    // A use count of one means that the cache is the only holder. erase returns the next entry, so
    // the loop advances either way.
    for (auto it = cache.begin(); it != cache.end();) it = it->second.use_count() == 1 ? cache.erase(it) : ++it;
}

std::size_t cachedFaces() { return state().cache.size(); }

std::vector<fs::path> fontDirectories() {
    std::vector<fs::path> dirs;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v && *v ? v : "";
    };
    // A variable that is unset and one that is empty are treated alike. The user's folders come
    // before the machine's, so the user's own copy of a font wins.
    std::string xdgData = env("XDG_DATA_HOME"), home = env("HOME");
    if (!xdgData.empty()) dirs.emplace_back(fs::path(xdgData) / "fonts");
    if (!home.empty()) {
        dirs.emplace_back(fs::path(home) / ".local/share/fonts");
        dirs.emplace_back(fs::path(home) / ".fonts");
    }
    dirs.emplace_back("/usr/local/share/fonts");
    dirs.emplace_back("/usr/share/fonts");
    return dirs;
}

fs::path findFontFile(std::string_view fileName, const std::vector<fs::path>& dirs) {
    for (const auto& dir : dirs) {
        // Errors go into `ec` instead of being thrown: a folder that is missing is skipped, and
        // one whose walk fails is given up for the next.
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

fs::path systemFontPath() {
    if (!state().systemOverride.empty()) return state().systemOverride;
    return discoveredSystemFont();
}

// Setting an empty path removes the choice and brings the folder search back.
void setSystemFontPath(fs::path path) { state().systemOverride = std::move(path); }

FacePtr systemFace() {
    fs::path path = systemFontPath();
    if (path.empty())
        throw Error(std::string("no system font: install the package fonts-wqy-microhei (") + kSystemFontFile +
                    ") or give a font file with --font");
    return loadFile(path);
}

}  // namespace engine::fonts
