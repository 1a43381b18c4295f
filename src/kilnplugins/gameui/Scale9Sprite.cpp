/*
 * Draws an image file as a nine-slice at the layout's size. initWithData measures the file and
 * stores its absolute path, and toNode builds the presentation from the two. Here, unlike in
 * Image, the file's size isn't passed to applyFields.
 */
#include "kilnplugins/gameui/Scale9Sprite.hpp"

#include <stdexcept>

#include "engine/Texture.hpp"
#include "kilnplugins/gameui/Image.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/scale9.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Scale9Sprite> reg("gameui.Scale9Sprite");
}

void Scale9Sprite::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    const auto& d = data.data;
    if (!d.image)
        throw std::runtime_error("scale9当前仅支持直接使用图片,无法使用plist序列帧" + d.sets.value_or("") + ":" +
                                 d.action.value_or(""));
    auto size = getImageSize(toAbsUri(*d.image));
    textureWidth = size[0];
    textureHeight = size[1];
    applyFields(f, d);
    image = toAbsUri(*d.image);
    if (d.inset) inset = *d.inset;
    if (d.color) color = *d.color;
    makeChildren(data, symbols);
}

void Scale9Sprite::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    if (!(textureWidth > 0 && textureHeight > 0)) throw std::runtime_error("Scale9Spite need a image.");
    auto texture = engine::textures::loadNow(image);
    // Qualified, because inside this class the bare name means the widget, not the presentation.
    std::shared_ptr<velmora::Scale9Sprite> p;
    // All-zero margins mean none were given, so the constructor without slice positions is used.
    if (inset == std::array<double, 4>{0, 0, 0, 0})
        p = std::make_shared<velmora::Scale9Sprite>(texture, textureWidth, textureHeight, width, height);
    else
        p = std::make_shared<velmora::Scale9Sprite>(texture, textureWidth, textureHeight, width, height, inset[0],
                                                    inset[1], textureWidth - inset[2], textureHeight - inset[3]);
    p->setAnchor(anchorx, anchory);
    node->setPresentation(p);
    applyColor(*node, color);
}

}  // namespace velmora::gameui
