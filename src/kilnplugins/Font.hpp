#pragma once
// Bitmap fonts in the ".fnt" format (its text form and its XML form) and the
// text presentation Text, which shows one text in a node with any font of
// the font contract: a bitmap font here or a TrueType font (ttffont.hpp).
// Bitmap fonts read no colour markup and no width limit.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Texture.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/textFont.hpp"

namespace velmora {

// One character of a bitmap font, in design units except the texture rectangle.
struct BitmapGlyph {
    int page = 1;                           // counted from 1
    double tx = 0, ty = 0, tw = 0, th = 0;  // texture pixels
    double w = 0, h = 0;                    // drawn size
    double xoffset = 0, yoffset = 0;
    double advance = 0;
};

// What one .fnt file yields, shared by every font object of its URI.
struct BitmapFontData {
    std::map<int, engine::Texture::Ptr> pages;  // by page number from 1
    std::map<int, std::string> pageUris;
    std::map<std::uint32_t, BitmapGlyph> chars;
    double lineHeight = 0;
    double base = 0;
    int pageCount = 0;
};

class Font : public TextFont {
public:
    Font() = default;
    // Over font data read already.
    Font(std::shared_ptr<BitmapFontData> data, double scale);

    // The text form, switching to the XML form at a line "<font>"; lines end in
    // LF or CRLF. Raises "wrong Font uri" for a file it cannot read, and the
    // same followed by the URI and ": no glyphs" for one without characters.
    static std::shared_ptr<Font> newWithUri(const std::string& uri);
    static std::shared_ptr<Font> newWithXml(const std::string& uri);
    void loadUri(const std::string& uri, bool xml);

    // The line height is the given one or the font's; maxWidth has no effect.
    TextProgramPtr generateRenderer(std::string_view text, std::optional<double> lineHeight = {},
                                    std::optional<double> maxWidth = {}) override;

    double lineHeight() const { return data_->lineHeight; }
    double base() const { return data_->base; }
    int pageCount() const { return data_->pageCount; }
    double scale() const { return scale_; }
    const BitmapFontData& data() const { return *data_; }

private:
    std::shared_ptr<BitmapFontData> data_ = std::make_shared<BitmapFontData>();
    double scale_ = 1;
};

// Font data read so far, by absolute URI (kept for the run).
std::size_t cachedBitmapFonts();

class Text : public engine::Presentation, public KilnObject {
public:
    Text() = default;
    Text(TextFontPtr font, std::string text = "");

    void setText(std::string text);
    // A number or other value by its text form; nil and false give "".
    void setText(const engine::Value& text);
    void setFont(TextFontPtr font);
    void setLineHeight(std::optional<double> h);
    void setMaxWidth(std::optional<double> w);
    // Only the draw offset changes; the line breaks stay.
    void setAnchor(double ax, double ay);
    std::array<double, 2> getAnchor() const { return {ax_, ay_}; }
    std::optional<double> getMaxWidth() const { return maxWidth_; }
    std::optional<double> getLineHeight() const { return lineHeight_; }
    std::array<double, 2> getSize() const;
    const std::string& text() const { return text_; }
    const TextFontPtr& font() const { return font_; }
    std::array<double, 2> drawOffset() const { return {ox_, oy_}; }

    void draw(engine::Canvas& c, engine::Node&) override;

private:
    void layout();
    void place();
    TextFontPtr font_;
    std::string text_;
    double ax_ = 0, ay_ = 0;
    std::optional<double> lineHeight_, maxWidth_;
    TextProgramPtr program_;
    double ox_ = 0, oy_ = 0;
};

// A child node of a node or stage showing a text.
template <class Parent>
engine::Node::Ptr newText(const Parent& p, TextFontPtr font, std::string text = "") {
    return presentations::attach(p, std::make_shared<Text>(std::move(font), std::move(text)));
}

}  // namespace velmora
