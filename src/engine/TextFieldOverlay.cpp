/*
 * Paints a box with one line of text for each open field that has an area. draw() first forgets
 * the cached lines of closed fields, then asks lineFor for a texture of the text, which is
 * rasterised again when the text or pixel size differs, and draws it clipped inside the box.
 * lines_ carries the textures from frame to frame.
 */
#include "engine/TextFieldOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Font.hpp"
#include "engine/Log.hpp"

namespace engine {

namespace {

// Field texts are valid UTF-8 (the field keeps them so).
std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask leaves the lead byte's payload. For E4 BD A0, n is 3 and the mask 0x0F, giving
        // 4; the next bytes make it 0x13D and then 0x4F60. The bound on k stops a sequence cut
        // short at the end from reading past the string.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

}  // namespace

TextFieldOverlay::Line& TextFieldOverlay::lineFor(const textentry::FieldPtr& field, const std::string& shown,
                                                  int pixels) {
    Line& line = lines_[field.get()];
    if (line.field.lock() == field && line.shown == shown && line.pixels == pixels) return line;
    // Stored before rasterising, so an empty text or a failed font also counts as done and is not
    // tried again in the next frame.
    line = Line{field, shown, pixels, nullptr, 0, 0};
    if (shown.empty() || fontMissing_) return line;
    try {
        auto face = fonts::systemFace();
        fonts::PixelSize size{0, pixels};
        struct Placed {
            fonts::Glyph glyph;
            double x;
        };
        std::vector<Placed> glyphs;
        // Glyphs are gathered first because the texture's width depends on the sum of their
        // advances.
        double pen = 0;
        for (char32_t cp : codePoints(shown)) {
            auto g = face->render(cp, size);
            double advance = g.metrics.advance;
            glyphs.push_back({std::move(g), pen});
            pen += advance;
        }
        const auto metrics = face->lineMetrics(size);
        // Leaves one spare pixel on each side: a pen of 41.3 gives 42 + 2 = 44, and the + 1 in the
        // upload position skips the left one.
        const int w = std::max(1, int(std::ceil(pen)) + 2), h = std::max(1, int(std::ceil(metrics.lineHeight)) + 2);
        auto texture = textures::createBlank(w, h, "text field");
        const double base = std::round(metrics.ascender) + 1;
        for (const auto& p : glyphs) {
            const auto& b = p.glyph.bitmap;
            if (b.width <= 0 || b.height <= 0) continue;
            texture->upload(int(std::lround(p.x)) + b.left + 1, int(base) - b.top, b.width, b.height, b.alpha.data(),
                            Texture::Format::Alpha);
        }
        line.texture = std::move(texture);
        line.width = w, line.height = h;
    } catch (const fonts::Error& e) {
        // The box still shows where to type.
        fontMissing_ = true;
        // Nothing in this class clears the flag, so this prints once and later lines come back
        // without a texture.
        log::print(std::string("text field: no font to draw the text: ") + e.what());
    }
    return line;
}

void TextFieldOverlay::draw(Canvas& canvas) {
    auto fields = textentry::fields();
    // Lines of fields that are gone.
    for (auto it = lines_.begin(); it != lines_.end();) {
        auto f = it->second.field.lock();
        if (!f || f->removed())
            it = lines_.erase(it);
        else
            ++it;
    }
    if (fields.empty()) return;
    canvas.setMatrix({});
    canvas.setNodeColor({1, 1, 1, 1});
    for (const auto& field : fields) {
        const auto& r = field->rect();
        if (r.width <= 0 || r.height <= 0) continue;
        const double l = r.x, t = r.y, rt = r.x + r.width, b = r.y + r.height;
        // The field drawn before left its scissor and sampler set; without this reset its box
        // would clip this one.
        canvas.state() = DrawState{};
        canvas.setColor({1, 1, 1, 0.92f});
        canvas.fillRect(l, t, rt, b);
        canvas.setColor({0.35f, 0.35f, 0.4f, 1});
        canvas.drawRect(l, t, rt, b);

        const bool empty = field->text().empty() && field->composition().empty();
        const std::string shown = empty ? field->placeholder() : field->text() + field->composition();
        // A height of 40 gives 24 pixels; 10 gives 6, raised to 8; 200 gives 120, cut to 96.
        const int pixels = std::clamp(int(r.height * 0.6), 8, 96);
        Line& line = lineFor(field, shown, pixels);
        if (!line.texture) continue;
        // The text starts at the left, centred in height, and never leaves the box.
        canvas.state().scissor = Rect{l + 1, t + 1, rt - 1, b - 1};
        canvas.state().sampler = Sampler::Clamp;
        canvas.setColor(empty ? Color{0.55f, 0.55f, 0.55f, 1} : Color{0.08f, 0.08f, 0.1f, 1});
        // A box 40 wide gets a margin of 5; from 48 up it is 6. Text too long for the box is cut
        // at the right by the scissor.
        const double x = std::round(l + std::min(6.0, r.width / 8)), y = std::round(t + (r.height - line.height) / 2);
        const double w = line.width, h = line.height;
        canvas.drawTriangles(line.texture, {{x, y, 0, 0},
                                            {x + w, y, w, 0},
                                            {x + w, y + h, w, h},
                                            {x, y, 0, 0},
                                            {x + w, y + h, w, h},
                                            {x, y + h, 0, h}});
    }
    canvas.flush();
    canvas.state() = DrawState{};
    canvas.setColor({1, 1, 1, 1});
}

}  // namespace engine
