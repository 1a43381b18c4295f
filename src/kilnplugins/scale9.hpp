#pragma once
// Nine-slice images: the corners keep their pixel size, the edges stretch
// along one axis and the centre along both. The inner rectangle (l, t, r, b)
// gives edge positions in texture pixels, not insets.

#include <array>
#include <optional>
#include <string>

#include "kilnplugins/presentations.hpp"

namespace velmora {

class Scale9Sprite : public engine::Presentation {
public:
    struct Cell {
        presentations::Box screen, texture;
    };
    // The inner edges default to a third and two thirds of the texture size.
    Scale9Sprite(engine::Texture::Ptr texture, double textureWidth, double textureHeight, std::optional<double> width,
                 std::optional<double> height, std::optional<double> l = {}, std::optional<double> t = {},
                 std::optional<double> r = {}, std::optional<double> b = {});
    // A missing component keeps the one held; raises "need arg width" / "need arg height" when none is.
    void setSize(std::optional<double> w, std::optional<double> h = {});
    void setAnchor(std::optional<double> ax, std::optional<double> ay = {});
    // Row by row from the top, left to right.
    const std::array<Cell, 9>& cells() const { return cells_; }
    const engine::Texture::Ptr& texture() const { return texture_; }
    void draw(engine::Canvas& c, engine::Node&) override;

protected:
    void buildCells();

private:
    engine::Texture::Ptr texture_;
    double tw_, th_;
    std::optional<double> w_, h_;
    double l_, t_, r_, b_, ax_ = 0, ay_ = 0;
    std::array<Cell, 9> cells_{};
};

class Scale9 : public Scale9Sprite {
public:
    using Scale9Sprite::Scale9Sprite;
    void buildTriangles() { buildCells(); }
};

namespace scale9 {
// Loads the texture at the URI given.
template <class Parent>
engine::Node::Ptr newScale9Sprite(const Parent& p, const std::string& uri, double textureWidth, double textureHeight,
                                  std::optional<double> width, std::optional<double> height,
                                  std::optional<double> l = {}, std::optional<double> t = {},
                                  std::optional<double> r = {}, std::optional<double> b = {}) {
    return presentations::attach(p, std::make_shared<Scale9Sprite>(engine::textures::load(uri), textureWidth,
                                                                   textureHeight, width, height, l, t, r, b));
}
// The image path is made absolute first ("a.png" is "res://a.png").
std::string imageUri(const std::string& image);
template <class Parent>
engine::Node::Ptr newScale9(const Parent& p, const std::string& image, double textureWidth, double textureHeight,
                            std::optional<double> width, std::optional<double> height, std::optional<double> l = {},
                            std::optional<double> t = {}, std::optional<double> r = {}, std::optional<double> b = {}) {
    return presentations::attach(p, std::make_shared<Scale9>(engine::textures::load(imageUri(image)), textureWidth,
                                                             textureHeight, width, height, l, t, r, b));
}
}  // namespace scale9

}  // namespace velmora
