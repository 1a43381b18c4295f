/*
 * Turns a .fnt file into shared glyph data and lays text out as positioned glyphs that are drawn
 * later. The text form and the XML form are both broken into records of a keyword and its fields,
 * which go to one Reader; its finish() builds the glyphs. Font::loadUri caches the result by
 * absolute URI, so fonts of one URI and the programs made from them share one data object. Text
 * runs the layout again when its text, font, line height or width changes, while an anchor change
 * just moves the draw offset. The class modules at the end make Font and Text available by name.
 */
#include "kilnplugins/Font.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Xml.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora {

namespace {

// An entry is stored once a load has succeeded, so a file that failed is read again at the next
// request.
struct State {
    std::unordered_map<std::string, std::shared_ptr<BitmapFontData>> fonts;  // by absolute URI
};
State& state() { return engine::moduleState<State>(); }

// A value of a .fnt record: a quoted text, or a number, or neither.
struct Field {
    // An XML attribute id="65" fills both members. In the text form file="a.png" fills text alone,
    // id=65 fills number alone, and a bare word such as abc leaves both empty.
    std::optional<double> number;
    std::optional<std::string> text;
};
using Fields = std::map<std::string, Field>;

// Accepts the string only as a whole: "12" gives 12, while "12px" and "" give nothing.
std::optional<double> toNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    for (char ch : s)  // no "inf" or "nan" from a file
        if (ch == 'n' || ch == 'N' || ch == 'i' || ch == 'I') return std::nullopt;
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    std::string str(s);
    char* end = nullptr;
    double v = std::strtod(str.c_str(), &end);
    // The end pointer shows whether something was left over after the number; isfinite rejects an
    // overflow such as 1e999.
    if (end != str.c_str() + str.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

Field fieldOf(std::string_view value, bool quotedForm) {
    Field f;
    // The length test keeps a single quote mark from counting as both ends, where size() - 2 would
    // wrap around.
    if (quotedForm && value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        f.text = std::string(value.substr(1, value.size() - 2));
        return f;
    }
    if (!quotedForm) f.text = std::string(value);  // XML attributes are texts that may be numbers
    f.number = toNumber(value);
    return f;
}

// The cast matters for bytes above 127: a negative char passed to isalnum or isspace is undefined
// behaviour.
bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The keyword (first run of letters and digits followed by white space) and
// the key=value pairs of the rest; a line without such a run is all keyword.
std::pair<std::string, Fields> splitRecord(std::string_view line) {
    // For "char id=65 x=2" the keyword becomes "char" and the rest "id=65 x=2". If the loop finds
    // no run followed by white space, this initial value stands and no fields are read.
    std::string keyword(line);
    std::string_view rest;
    for (std::size_t i = 0; i < line.size();) {
        if (!isWord(line[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && isWord(line[j])) ++j;
        // A run followed by something other than white space is passed over and the search goes on
        // behind it.
        if (j < line.size() && isSpace(line[j])) {
            keyword = std::string(line.substr(i, j - i));
            rest = line.substr(j + 1);
            break;
        }
        i = j;
    }
    Fields fields;
    for (std::size_t i = 0; i < rest.size();) {
        if (!isWord(rest[i])) {
            ++i;
            continue;
        }
        std::size_t k = i;
        while (k < rest.size() && isWord(rest[k])) ++k;
        // A pair needs the '=' directly after the key and the value directly after the '=': "x= 5"
        // yields no field.
        if (k < rest.size() && rest[k] == '=' && k + 1 < rest.size() && !isSpace(rest[k + 1])) {
            std::size_t v = k + 1, e = v;
            while (e < rest.size() && !isSpace(rest[e])) ++e;
            // The value extends to the next white space or the end of the line. A repeated key
            // keeps its last value.
            fields[std::string(rest.substr(i, k - i))] = fieldOf(rest.substr(v, e - v), true);
            i = e;
        } else {
            i = k;
        }
    }
    return {keyword, fields};
}

// An absent or non-numeric field counts as 0, so an incomplete record still yields a glyph or a
// line height.
double num(const Fields& f, const std::string& key) {
    auto it = f.find(key);
    return it != f.end() && it->second.number ? *it->second.number : 0;
}

// Page numbers and code points from a file stay in a sane range.
std::optional<long long> whole(const Fields& f, const std::string& key, double max) {
    auto it = f.find(key);
    if (it == f.end() || !it->second.number) return std::nullopt;
    double v = *it->second.number;
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. Fractions are cut off: 65.9 becomes 65.
    if (v < 0 || v > max) return std::nullopt;
    return static_cast<long long>(v);
}

// Builds font data from records; `scale` divides every design-unit value.
class Reader {
public:
    Reader(std::string uri, double scale) : uri_(std::move(uri)), scale_(scale) {}

    // Takes records in file order and ignores keywords it does not know. Glyphs are held back
    // until finish().
    void record(const std::string& keyword, const Fields& f) {
        if (keyword == "font") {
            // A font record starts afresh: pages and characters seen before it are dropped, while
            // the values of an earlier common record stay.
            data_->pages.clear();
            data_->pageUris.clear();
            chars_.clear();
        } else if (keyword == "common") {
            data_->lineHeight = num(f, "lineheight") / scale_;
            data_->base = num(f, "base") / scale_;
            // Clamping first keeps the conversion to int within range; a negative count becomes 0.
            data_->pageCount = int(std::clamp(num(f, "pages"), 0.0, 1e6));
        } else if (keyword == "page") {
            auto id = whole(f, "id", 1e6);
            auto file = f.find("file");
            // A page needs a valid id and a file given as text; in the text form that means a
            // quoted name.
            if (!id || file == f.end() || !file->second.text) return;
            // Page files are looked up relative to the folder of the .fnt file.
            std::string pageUri = uri::normjoin(uri::dirname(uri_), *file->second.text);
            // Ids in the file are shifted by one, so id 0 is stored as page 1. finish() shifts the
            // page of a glyph the same way, and the two must stay in step.
            int page = int(*id) + 1;
            data_->pageUris[page] = pageUri;
            data_->pages[page] = engine::textures::load(pageUri);  // pixels may come later
        } else if (keyword == "char") {
            chars_.push_back(f);
        }
    }

    // Call once, after the last record. Texture coordinates stay in pixels while drawn sizes are
    // divided: with scale 2, width=20 gives tw 20 and w 10.
    std::shared_ptr<BitmapFontData> finish() {
        for (const Fields& f : chars_) {
            auto id = whole(f, "id", 0x10FFFF);
            // A character without an id, or with one outside 0 to 0x10FFFF, is left out.
            if (!id) continue;
            BitmapGlyph g;
            g.page = int(std::clamp(num(f, "page"), 0.0, 1e6)) + 1;
            g.tx = num(f, "x"), g.ty = num(f, "y"), g.tw = num(f, "width"), g.th = num(f, "height");
            g.w = g.tw / scale_, g.h = g.th / scale_;
            g.xoffset = num(f, "xoffset") / scale_, g.yoffset = num(f, "yoffset") / scale_;
            g.advance = num(f, "xadvance") / scale_;
            // With a repeated id the later record wins.
            data_->chars[std::uint32_t(*id)] = g;
        }
        return data_;
    }

private:
    std::string uri_;
    double scale_;
    std::shared_ptr<BitmapFontData> data_ = std::make_shared<BitmapFontData>();
    std::vector<Fields> chars_;
};

// Text-form keys are matched as written, XML attribute names in lower case.
Fields lowerKeys(Fields f) {
    // Both readers pass their fields through here, so Reader::record can look up "lineheight" for
    // either form. If two keys differ in case alone, the one later in map order wins.
    Fields out;
    for (auto& [k, v] : f) {
        std::string key = k;
        for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        out[key] = std::move(v);
    }
    return out;
}

// Flattens the XML: each start tag becomes one record and nesting plays no part, so a page element
// counts wherever it stands.
class XmlHandler : public engine::xml::Handler {
public:
    explicit XmlHandler(Reader& r) : r_(r) {}
    void startElement(std::string_view name, std::span<const engine::xml::Attribute> attributes) override {
        Fields f;
        for (const auto& a : attributes) f[std::string(a.name)] = fieldOf(a.value, false);
        r_.record(std::string(name), lowerKeys(std::move(f)));
    }

private:
    // Held by reference, so the Reader must outlive the handler; readXml declares it first for
    // that.
    Reader& r_;
};

std::shared_ptr<BitmapFontData> readXml(const std::string& uri, const std::string& doc, double scale) {
    Reader r(uri, scale);
    XmlHandler h(r);
    try {
        engine::xml::parse(doc, h);
    } catch (const engine::xml::ParseError& e) {
        // Malformed XML is reported as a font error carrying the URI and the parser's message;
        // other exceptions pass through.
        raise("wrong Font uri " + uri + ": " + e.what());
    }
    auto data = r.finish();
    if (getGlobal("KILN_DEBUG").truthy()) engine::log::print("Font xmlfile loaded:" + uri);
    return data;
}

std::shared_ptr<BitmapFontData> readText(const std::string& uri, std::string doc, double scale) {
    Reader r(uri, scale);
    auto lines = LineReader::fromString(doc);
    while (auto line = lines.next()) {
        if (!line->empty() && line->back() == '\r') line->pop_back();  // CRLF files read like LF ones
        // The line must be exactly "<font>". The records read so far are then abandoned with r and
        // the whole document is parsed again as XML. An XML declaration line before it does no
        // harm, since its keyword "xml" is ignored.
        if (*line == "<font>") return readXml(uri, doc, scale);
        auto [keyword, fields] = splitRecord(*line);
        // The text form writes "lineHeight"; the reader matches keys in lower case.
        r.record(keyword, lowerKeys(std::move(fields)));
    }
    auto data = r.finish();
    if (getGlobal("KILN_DEBUG").truthy()) engine::log::print("Font file loaded:" + uri);
    return data;
}

// The pen position of one glyph, without its offsets. The pointer leads into the font's chars map,
// whose elements do not move when others are added.
struct Placed {
    const BitmapGlyph* glyph;
    double x, y;
};

// The result of a layout, which can be drawn repeatedly. It shares ownership of the font data, so
// the glyph pointers in steps_ remain valid even if the Font goes away.
class BitmapProgram : public TextProgram {
public:
    BitmapProgram(std::shared_ptr<BitmapFontData> data, std::vector<Placed> steps, double w, double h)
        : data_(std::move(data)), steps_(std::move(steps)), w_(w), h_(h) {}

    // Page after page, each pass at the same pen positions.
    void draw(engine::Canvas& c, double x, double y) override {
        // A font that gives no page count still draws page 1.
        int last = std::max(data_->pageCount, 1);
        for (auto& [page, texture] : data_->pages) {
            // The map is sorted by page number, so the pages after this one are beyond the limit
            // too.
            if (page > last) break;
            if (!texture) continue;
            // An unloaded texture is requested again by its URI and put back into the shared data,
            // where other programs of this font find it.
            if (texture->state() == engine::Texture::State::Unloaded)
                texture = engine::textures::load(data_->pageUris[page]);
            for (const Placed& s : steps_) {
                const BitmapGlyph& g = *s.glyph;
                if (g.page != page) continue;
                double l = x + s.x + g.xoffset, t = y + s.y + g.yoffset;
                presentations::drawRectWithTexture(c, texture, l, t, l + g.w, t + g.h, g.tx, g.ty, g.tx + g.tw,
                                                   g.ty + g.th);
            }
        }
    }
    std::array<double, 2> size() const override { return {w_, h_}; }

private:
    std::shared_ptr<BitmapFontData> data_;
    std::vector<Placed> steps_;
    double w_, h_;
};

}  // namespace

std::size_t cachedBitmapFonts() { return state().fonts.size(); }

Font::Font(std::shared_ptr<BitmapFontData> data, double scale) : data_(std::move(data)), scale_(scale) {}

std::shared_ptr<Font> Font::newWithUri(const std::string& uri) {
    auto f = std::make_shared<Font>();
    f->loadUri(uri, false);
    return f;
}

std::shared_ptr<Font> Font::newWithXml(const std::string& uri) {
    auto f = std::make_shared<Font>();
    f->loadUri(uri, true);
    return f;
}

void Font::loadUri(const std::string& uri, bool xml) {
    std::string abs = uri::absolute(uri);
    double scale = resourceFilter::mainFilter(abs).scale.value_or(1);
    // The scale is a divisor later on. Written as !(scale > 0), the test also catches NaN.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    scale_ = scale;
    auto& cache = state().fonts;
    // On a hit the file is not read and `xml` has no effect: the form used at the first load
    // decides.
    if (auto it = cache.find(abs); it != cache.end()) {
        data_ = it->second;
        return;
    }
    if (uri::extension(abs) != ".fnt") raise("wrong Font uri");
    auto doc = readFile(abs);
    if (!doc) raise("wrong Font uri");
    auto data = xml ? readXml(abs, *doc, scale) : readText(abs, std::move(*doc), scale);
    // A file that is no font at all would otherwise show every text as nothing.
    if (data->chars.empty()) raise("wrong Font uri " + abs + ": no glyphs");
    // Assigned after all checks, so a failed load leaves the font with the glyph data it had.
    data_ = data;
    cache[abs] = data_;
}

// Walks the code points once, moving a pen. With advance 10 and line height 20, "AB\nC" puts A at
// (0,0), B at (10,0) and C at (0,20); the size is 20 by 40. Empty text is one line high and has no
// width.
TextProgramPtr Font::generateRenderer(std::string_view text, std::optional<double> lineHeight, std::optional<double>) {
    double lh = lineHeight.value_or(data_->lineHeight);
    double x = 0, y = 0, w = 0;
    int lines = 1;
    std::vector<Placed> steps;
    bool quiet = getGlobal("IGNORE_FONT_CHAR_WARNING").truthy();
    const auto& chars = data_->chars;
    for (std::uint32_t cp : utf8_2_unicode(text)) {
        auto it = chars.find(cp);
        if (it == chars.end()) {
            // The glyph lookup comes first, so a newline breaks the line only if the font has no
            // glyph for it. Other characters without a glyph take up no space.
            if (cp == '\n') {
                x = 0;
                y += lh;
                ++lines;
            } else if (!quiet) {
                warning("Font don't have charactor: " + std::to_string(cp));
            }
            continue;
        }
        steps.push_back({&it->second, x, y});
        x += it->second.advance;
        // The width is that of the widest line, measured in advances rather than drawn glyph
        // edges.
        w = std::max(w, x);
    }
    return std::make_shared<BitmapProgram>(data_, std::move(steps), w, lines * lh);
}

// ---- Text ----

Text::Text(TextFontPtr font, std::string text) : font_(std::move(font)), text_(std::move(text)) { layout(); }

void Text::setText(std::string text) {
    text_ = std::move(text);
    layout();
}

void Text::setText(const engine::Value& text) {
    if (text.isString())
        setText(text.asString());
    else if (!text.truthy())
        setText(std::string());
    else
        setText(text.toString());
}

void Text::setFont(TextFontPtr font) {
    font_ = std::move(font);
    layout();
}

void Text::setLineHeight(std::optional<double> h) {
    lineHeight_ = h;
    layout();
}

void Text::setMaxWidth(std::optional<double> w) {
    maxWidth_ = w;
    layout();
}

void Text::setAnchor(double ax, double ay) {
    ax_ = ax, ay_ = ay;
    place();
}

std::array<double, 2> Text::getSize() const { return program_ ? program_->size() : std::array<double, 2>{0, 0}; }

// Without a font there is no program; the size is then zero and draw() does nothing. place() must
// follow, as the offset depends on the new size.
void Text::layout() {
    program_ = font_ ? font_->generateRenderer(text_, lineHeight_, maxWidth_) : nullptr;
    place();
}

void Text::place() {
    auto [w, h] = getSize();
    // Anchor 0 centres the text on the origin: a width of 100 gives -50. Anchor -0.5 gives 0, the
    // left edge at the origin, and 0.5 gives -100, the right edge.
    ox_ = w * (-ax_ - 0.5);
    oy_ = h * (-ay_ - 0.5);
}

void Text::draw(engine::Canvas& c, engine::Node&) {
    if (!program_) return;
    // The saved state keeps the translation from affecting what is drawn after this text.
    c.save();
    c.translate(ox_, oy_);
    program_->draw(c, 0, 0);
    c.restore();
}

// ---- classes by name ----

namespace {
// Shared by both named initialisers, which differ in the form they ask for. The URI must be a
// string.
engine::Value initFont(Font& self, std::span<const engine::Value> args, bool xml) {
    if (args.empty() || !args[0].isString()) raise("wrong Font uri");
    self.loadUri(args[0].asString(), xml);
    return {};
}

ClassModule fontClass("Font", "", [] {
    return ClassSpec{.make = makeObject<Font>,
                     .initialisers = {{"WithUri", initialiser<Font>([](Font& f, std::span<const engine::Value> a) {
                                           return initFont(f, a, false);
                                       })},
                                      {"WithXml", initialiser<Font>([](Font& f, std::span<const engine::Value> a) {
                                           return initFont(f, a, true);
                                       })}}};
});

ClassModule textClass("Text", "", [] {
    return ClassSpec{.make = makeObject<Text>,
                     .initialisers = {{"", initialiser<Text>([](Text& t, std::span<const engine::Value> a) {
                                           // Both arguments are optional: the first is the font,
                                           // the second the text.
                                           TextFontPtr font = a.empty() ? nullptr : a[0].as<TextFont>();
                                           t.setFont(font);
                                           t.setText(a.size() > 1 ? a[1] : engine::Value());
                                           return engine::Value();
                                       })}}};
});
}  // namespace

}  // namespace velmora
