/*
 * Lays text out into reusable draw programs and paints them from a glyph atlas filled on demand.
 * Layout only measures: it turns text into steps that point at glyph records, and the atlas is
 * first touched when a program is drawn and a record holds no cell. A record's cell, its place in
 * the newest-to-oldest list and the held count change together, and a lost texture empties them
 * all. Errors from loading, measuring or rendering a face are caught, reported once per font, and
 * leave glyphs that draw as nothing. The second namespace keeps ready-made fonts of four sizes in
 * module state, found by name.
 */
#include "kilnplugins/ttffont.hpp"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/markup.hpp"

namespace velmora::ttffont {

namespace {

struct State {
    std::size_t swapped = 0;
    std::weak_ptr<engine::Agent> listening;  // the root agent that prints the count
};
State& state() { return engine::moduleState<State>(); }

// One listener on the application's agent reports, once per frame, how many
// glyphs all fonts rasterised in the frame before.
void countSwap() {
    auto& s = state();
    ++s.swapped;
    auto root = engine::Engine::get().root();
    // The same root keeps its one listener; a replaced root no longer matches the weak reference,
    // so the new one gets a listener of its own.
    if (s.listening.lock() == root) return;
    s.listening = root;
    root->enterFrame.add([](double, double) {
        auto& st = state();
        if (st.swapped == 0) return;
        engine::log::print("Swapping " + std::to_string(st.swapped) + " chars.");
        st.swapped = 0;
    });
}

struct SaveColor {};
struct SetColor {
    engine::Color color;
};
struct DrawGlyph {
    GlyphRecord* glyph;
    double x, y;
};
using Step = std::variant<SaveColor, SetColor, DrawGlyph>;

// A laid-out text that can be drawn many times at different places. Glyph positions are relative
// to the text's top-left corner, and a glyph that has lost its cell since the last draw is
// rasterised again on the way.
class Program : public TextProgram {
public:
    Program(std::shared_ptr<Font> font, std::vector<Step> steps, double w, double h)
        : font_(std::move(font)), steps_(std::move(steps)), w_(w), h_(h) {}

    void draw(engine::Canvas& c, double x, double y) override {
        bool saved = false;  // the last step restores what the first saved
        for (const Step& s : steps_) {
            if (std::holds_alternative<SaveColor>(s)) {
                c.saveColor();
                saved = true;
            } else if (auto* sc = std::get_if<SetColor>(&s)) {
                // Going back to the saved colour and saving it again keeps exactly one entry on
                // the colour stack however many colour changes the text has, so the single restore
                // at the end balances it. It relies on SaveColor being the first step.
                c.restoreColor();
                c.saveColor();
                c.setColor(sc->color);
            } else {
                const auto& g = std::get<DrawGlyph>(s);
                font_->renderChar(c, *g.glyph, x + g.x, y + g.y);
            }
        }
        if (saved) c.restoreColor();
    }
    std::array<double, 2> size() const override { return {w_, h_}; }

private:
    std::shared_ptr<Font> font_;  // keeps the glyph records alive
    std::vector<Step> steps_;
    double w_, h_;
};

}  // namespace

std::size_t swappedThisFrame() { return state().swapped; }

std::optional<std::array<int, 2>> cellSize(engine::fonts::Face& face, engine::fonts::PixelSize size, int padx,
                                           int pady) {
    double em = face.unitsPerEm();
    auto box = face.boundingBox();
    if (!(em > 0)) return std::nullopt;
    // Font units scale by pixel size over units per em: a box 2560 units wide in a 2048-unit em at
    // 16 pixels is 20, and with 1 of padding the cell is 21 wide.
    double w = std::ceil((double(box.maxX) - double(box.minX)) * size.width / em + padx);
    double h = std::ceil((double(box.maxY) - double(box.minY)) * size.height / em + pady);
    // A damaged face may claim any box; beyond this no atlas could hold a cell.
    constexpr double kLargest = 1 << 20;
    // Checked before the casts, since converting a double outside the int range is undefined. The
    // negated form also turns away NaN. Zero passes here and leaves the atlas without columns or
    // rows.
    if (!(w >= 0 && w <= kLargest && h >= 0 && h <= kLargest)) return std::nullopt;
    return std::array<int, 2>{int(w), int(h)};
}

std::shared_ptr<Font> Font::create(const Args& args) {
    if (args.uri.empty()) raise("Argument uri is empty");
    auto f = std::make_shared<Font>();
    f->init(args);
    return f;
}

std::shared_ptr<Font> Font::createFromFile(const std::filesystem::path& path, const Args& args) {
    if (path.empty()) raise("Argument uri is empty");
    auto f = std::make_shared<Font>();
    f->path_ = path;
    f->init(args);
    return f;
}

Font::~Font() = default;

void Font::init(const Args& args) {
    if (!args.pixelWidth && !args.pixelHeight) raise("Pixel size not given.");
    engine::log::print("INIT");
    uri_ = args.uri;
    // A height of 16 alone gives 16 by 16, and so does a width of 16 alone; with both given, each
    // is kept.
    int w = args.pixelWidth.value_or(args.pixelHeight.value_or(0));
    int h = args.pixelHeight.value_or(w);
    size_ = {w, h};
    tw_ = args.textureWidth, th_ = args.textureHeight;
    padx_ = args.paddingx, pady_ = args.paddingy;
    // Exists from now on, but gets its pixels only when the first glyph is drawn.
    texture_ = std::make_shared<engine::Texture>("ttffont:" + (path_.empty() ? uri_ : path_.string()));
}

engine::fonts::Face* Font::face() {
    // The face is loaded on first need, so making a font never reads the file. After a failed load
    // failed_ stops further attempts; a failure on a single glyph also sets it, but the loaded
    // face is still returned.
    if (!face_ && !failed_) {
        try {
            face_ = path_.empty() ? engine::fonts::load(uri_) : engine::fonts::loadFile(path_);
        } catch (const engine::fonts::Error& e) {
            reportFailure(e.what());
        }
    }
    return face_.get();
}

// A font file that turns out bad names itself once; its texts then draw what
// the face can still give, never ending the client.
void Font::reportFailure(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    showError("can not find TTFfont " + (path_.empty() ? uri_ : path_.string()) + ": " + why);
}

const engine::fonts::LineMetrics& Font::getLineHeight() {
    if (metrics_) return *metrics_;
    // Filled before the face is asked, so a failure is remembered as well and later calls don't
    // ask again.
    metrics_.emplace();  // a face that cannot say stays at zero
    try {
        if (auto* f = face()) metrics_ = f->lineMetrics(size_);
    } catch (const engine::fonts::Error& e) {
        reportFailure(e.what());
    }
    return *metrics_;
}

GlyphRecord& Font::getCharInfo(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return *it->second;
    // Records are allocated singly so that their addresses survive growth of the map: draw steps
    // and the atlas list hold plain pointers to them. A failed glyph is stored too, marked broken,
    // and is not measured again.
    auto g = std::make_unique<GlyphRecord>();
    g->codePoint = cp;
    try {
        auto* f = face();
        if (f) g->metrics = f->glyphMetrics(cp, size_);
        g->broken = !f;
    } catch (const engine::fonts::Error& e) {
        g->broken = true;
        reportFailure(e.what());
    }
    return *glyphs_.emplace(cp, std::move(g)).first->second;
}

void Font::resetAtlas() {
    texture_->finishLoad(engine::Image(std::max(tw_, 0), std::max(th_, 0)));
    // The new image is blank, so no record may go on claiming a cell. Each glyph is rasterised
    // again when next drawn. The cell size and grid stay, as they don't depend on the pixels.
    for (auto& [cp, g] : glyphs_) {
        g->cell.reset();
        g->newer = g->older = nullptr;
    }
    newest_ = oldest_ = nullptr;
    held_ = 0;
    fillCol_ = fillRow_ = 0;
}

std::array<int, 2> Font::takeCell(engine::Canvas* c) {
    // Unused cells go first, left to right and then down. With 21-pixel cells a 1024-pixel texture
    // has 48 columns, so the 49th glyph starts the second row at (0, 21).
    if (fillRow_ < rows_ && cols_ > 0) {
        std::array<int, 2> cell{fillCol_ * cellW_, fillRow_ * cellH_};
        if (++fillCol_ >= cols_) fillCol_ = 0, ++fillRow_;
        return cell;
    }
    // Glyphs queued earlier in this frame must be drawn before their cell changes.
    if (c) c->flush();
    GlyphRecord* victim = oldest_;
    // With no unused cell and no holder to evict, not even one cell fits the texture.
    if (!victim) raise("Too small texture. need at last " + std::to_string(cellW_) + "*" + std::to_string(cellH_));
    oldest_ = victim->newer;
    if (oldest_)
        oldest_->older = nullptr;
    else
        newest_ = nullptr;
    victim->newer = victim->older = nullptr;
    auto cell = *victim->cell;
    victim->cell.reset();
    --held_;
    return cell;
}

void Font::rasterise(GlyphRecord& g, engine::Canvas* c) {
    engine::fonts::Face* face = g.broken ? nullptr : this->face();
    if (!face) return;
    auto& f = *face;
    // The cell grid is worked out once, from the first glyph that gets this far, and then serves
    // every glyph of the font.
    if (!geometry_) {
        auto cell = cellSize(f, size_, padx_, pady_);
        if (!cell) {
            g.broken = true;
            return reportFailure("its glyph box gives no cell size");
        }
        cellW_ = (*cell)[0], cellH_ = (*cell)[1];
        cols_ = cellW_ > 0 ? tw_ / cellW_ : 0;
        rows_ = cellH_ > 0 ? th_ / cellH_ : 0;
        geometry_ = true;
    }
    if (!texture_->ready()) resetAtlas();  // first use, or the texture was lost
    engine::fonts::Glyph glyph;
    // Rendering comes before a cell is taken, so a glyph that fails evicts no other.
    try {
        glyph = f.render(g.codePoint, size_);
    } catch (const engine::fonts::Error& e) {
        g.broken = true;
        return reportFailure(e.what());
    }
    countSwap();
    auto cell = takeCell(c);
    // The new bitmap may be smaller than the one that held this cell before, whose remaining
    // pixels would otherwise stay.
    texture_->clearRect(cell[0], cell[1], cellW_, cellH_);
    // A bitmap never spills into the next cell.
    int w = std::min(glyph.bitmap.width, cellW_), h = std::min(glyph.bitmap.height, cellH_);
    // The full bitmap width is passed as the row stride because w may have been clipped. An empty
    // bitmap, such as a space may have, uploads nothing but still holds its cell, so it isn't
    // rendered again at every draw.
    if (w > 0 && h > 0)
        texture_->upload(cell[0], cell[1], w, h, glyph.bitmap.alpha.data(), engine::Texture::Format::Alpha,
                         glyph.bitmap.width);
    g.cell = cell;
    g.width = w;
    g.height = h;
    // The list runs newest first; `older` points toward the next to lose its cell.
    g.newer = nullptr;
    g.older = newest_;
    if (newest_) newest_->newer = &g;
    newest_ = &g;
    if (!oldest_) oldest_ = &g;
    ++held_;
}

GlyphRecord& Font::renderChar(engine::Canvas& c, GlyphRecord& g, double x, double y) {
    if (!g.cell || !texture_->ready()) rasterise(g, &c);
    // A broken glyph still has no cell here and is skipped. The two triangles cover only the
    // bitmap, not the whole cell, and take their texture coordinates in atlas pixels.
    if (g.cell && g.width > 0 && g.height > 0) {
        double u = (*g.cell)[0], v = (*g.cell)[1];
        c.drawTriangles(texture_, {{x, y, u, v},
                                   {x + g.width, y, u + g.width, v},
                                   {x + g.width, y + g.height, u + g.width, v + g.height},
                                   {x, y, u, v},
                                   {x + g.width, y + g.height, u + g.width, v + g.height},
                                   {x, y + g.height, u, v + g.height}});
    }
    return g;
}

void Font::cacheChar(char32_t cp) { rasterise(getCharInfo(cp), nullptr); }

TextProgramPtr Font::generateRenderer(std::string_view text, std::optional<double> lineHeight,
                                      std::optional<double> maxWidth) {
    std::vector<std::uint32_t> cps = utf8_2_unicode(text);
    const auto& m = getLineHeight();
    double lh = lineHeight.value_or(m.lineHeight);
    // y is the baseline of the current line, not its top; w collects the widest line so far.
    double x = 0, y = m.ascender, w = 0;
    std::vector<Step> steps;
    steps.push_back(SaveColor{});

    auto glyph = [&](char32_t cp) {
        GlyphRecord& g = getCharInfo(cp);
        // The check comes before placing: at x = 95 with an advance of 10 and a limit of 100, the
        // glyph moves to the start of the next line and 95 counts as this line's width.
        if (maxWidth && x + g.metrics.advance > *maxWidth) {
            w = std::max(w, x);
            x = 0;
            y += lh;
        }
        steps.push_back(DrawGlyph{&g, x + g.metrics.leftBearing, y - g.metrics.topBearing});
        x += g.metrics.advance;
    };

    markup::read(
        cps,
        [&](char32_t cp) {
            if (cp != '\n') return glyph(cp);
            w = std::max(w, x);
            x = 0;
            y += lh;
        },
        [&](const std::string& hex) {
            // The markup gives alpha first, while the colour takes it last.
            auto [a, r, g, b] = parseColor(hex);
            steps.push_back(SetColor{{float(r), float(g), float(b), float(a)}});
        });
    w = std::max(w, x);
    return std::make_shared<Program>(std::static_pointer_cast<Font>(shared_from_this()), std::move(steps), w,
                                     y - m.descender);
}

}  // namespace velmora::ttffont

namespace velmora::sysfonts {

namespace {
struct State {
    std::unordered_map<std::string, std::shared_ptr<ttffont::Font>> fonts;
};
State& state() { return engine::moduleState<State>(); }

template <class Make>
void makeAll(Make make) {
    auto& s = state();
    s.fonts.clear();
    for (int px : {14, 16, 18, 20}) {
        ttffont::Args args;
        args.pixelHeight = px;
        s.fonts["sysfont" + std::to_string(px)] = make(args);
    }
}
}  // namespace

void load(const std::filesystem::path& file) {
    // Raised before makeAll clears the map, so fonts made earlier stay.
    if (file.empty()) raise("No system font: install fonts-wqy-microhei");
    makeAll([&](ttffont::Args a) { return ttffont::Font::createFromFile(file, a); });
}

void loadUri(const std::string& uri) {
    makeAll([&](ttffont::Args a) {
        a.uri = uri;
        return ttffont::Font::create(a);
    });
}

// Tells that the fonts were made, not that their file can be read; that shows only when a font
// first needs its face.
bool loaded() { return !state().fonts.empty(); }

std::shared_ptr<ttffont::Font> get(std::string_view name) {
    auto& f = state().fonts;
    auto it = f.find(std::string(name));
    return it == f.end() ? nullptr : it->second;
}

}  // namespace velmora::sysfonts
