/*
 * Builds a widget that shows one image file. initWithData reads the layout fields and the file's
 * pixel size, and toNode later loads the texture and hangs it on the node that UIBase made. A
 * widget without a positive width and height gets only its mask colour.
 */
#include "kilnplugins/gameui/Image.hpp"

#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/gameui/gameui.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Image> reg("gameui.Image");
}

void applyColor(engine::Node& node, const layout::Color& c) {
    node.setMaskColor(engine::Color{float(c[0]), float(c[1]), float(c[2]), float(c[3])});
}

// Does the base class's work itself instead of calling it, because applyFields needs the image's
// size as an extra argument; without an image path that size stays empty.
void Image::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    const auto& own = data.data;
    std::optional<std::array<double, 2>> size;
    if (own.image) size = getImageSize(toAbsUri(*own.image));
    applyFields(f, own, size);
    image = own.image;
    if (own.color) color = *own.color;
    alpha = own.alpha.value_or(1);
    flipx = own.flipx.value_or(false);
    flipy = own.flipy.value_or(false);
    makeChildren(data, symbols);
}

void Image::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (width > 0 && height > 0) {
        // Without an image path a sized image cannot be drawn: toAbsUri refuses it.
        if (!image) throw std::runtime_error("gameui.Image " + name.value_or("") + " has a size but no image");
        auto t = engine::textures::loadNow(toAbsUri(*image));
        // The source rectangle is the whole texture, counted from its top left corner.
        auto p = std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())});
        p->setFlipX(flipx);
        p->setFlipY(flipy);
        node->setPresentation(p);
        if (anchorEnabled) node->setAnchor(anchorx, anchory);
    }
    applyColor(*node, color);
}

}  // namespace velmora::gameui
