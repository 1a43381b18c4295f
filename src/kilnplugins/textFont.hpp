#pragma once
// What the text presentation asks of a font, TrueType or bitmap: lay a text
// out once into a program that draws it with its block's top-left at the
// given origin and knows the block's size.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Canvas.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace velmora {

class TextProgram {
public:
    virtual ~TextProgram() = default;
    // Replays the recorded steps; no measuring, no decoding.
    virtual void draw(engine::Canvas& c, double x = 0, double y = 0) = 0;
    // (width, height) of the block.
    virtual std::array<double, 2> size() const = 0;
};
using TextProgramPtr = std::shared_ptr<TextProgram>;

class TextFont : public KilnObject {
public:
    // A bitmap font ignores maxWidth.
    virtual TextProgramPtr generateRenderer(std::string_view text, std::optional<double> lineHeight = {},
                                            std::optional<double> maxWidth = {}) = 0;
};
using TextFontPtr = std::shared_ptr<TextFont>;

}  // namespace velmora
