#pragma once
// Draws the open text-entry fields over the finished game frame: a box and
// the text (the committed text and the composition in progress, or the
// placeholder, dimmed, while the field is empty), rasterised with the system
// font into a texture that is made again only when what it shows changes.

#include <map>
#include <memory>
#include <string>

#include "engine/Canvas.hpp"
#include "engine/TextEntry.hpp"

namespace engine {

class TextFieldOverlay {
public:
    // Draws with a fresh matrix and draw state; field rectangles are frame pixels.
    void draw(Canvas& canvas);

private:
    struct Line {
        std::weak_ptr<textentry::Field> field;
        std::string shown;
        int pixels = 0;
        Texture::Ptr texture;  // none for an empty line
        double width = 0, height = 0;
    };
    Line& lineFor(const textentry::FieldPtr& field, const std::string& shown, int pixels);

    std::map<const textentry::Field*, Line> lines_;
    bool fontMissing_ = false;
};

}  // namespace engine
