/*
 * Turns a size, an anchor and two inner edges per axis into nine pairs of screen and texture
 * boxes. The constructor, setSize and setAnchor store their values and call buildCells; draw only
 * replays the stored cells, so a change to any of those values needs a rebuild to show. Both
 * nine-slice types are also registered with the class system through one shared spec.
 */
#include "kilnplugins/scale9.hpp"

#include "kilnplugins/hostedClass.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora {

Scale9Sprite::Scale9Sprite(engine::Texture::Ptr texture, double tw, double th, std::optional<double> width,
                           std::optional<double> height, std::optional<double> l, std::optional<double> t,
                           std::optional<double> r, std::optional<double> b)
    : texture_(std::move(texture)),
      tw_(tw),
      th_(th),
      w_(width),
      h_(height),
      l_(l.value_or(tw / 3)),
      t_(t.value_or(th / 3)),
      r_(r.value_or(2 * tw / 3)),
      b_(b.value_or(2 * th / 3)) {
    // Without both sizes the cells wait for setSize, and draw shows nothing until then.
    if (w_ && h_) buildCells();
}

void Scale9Sprite::setSize(std::optional<double> w, std::optional<double> h) {
    // Both checks come before the assignments, so a failed call leaves the held size as it was.
    if (!w && !w_) raise("need arg width");
    if (!h && !h_) raise("need arg height");
    if (w) w_ = w;
    if (h) h_ = h;
    buildCells();
}

void Scale9Sprite::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    // A missing component goes back to 0 here, whereas setSize keeps the old one.
    ax_ = ax.value_or(0);
    ay_ = ay.value_or(0);
    if (w_ && h_) buildCells();
}

// No guard for a size below the two borders: the middle cells then turn negative.
void Scale9Sprite::buildCells() {
    double w = w_.value_or(0), h = h_.value_or(0);
    // Anchor 0 centres the image on the origin; -0.5 puts its left or top edge there, 0.5 its
    // right or bottom edge.
    double dx = -(ax_ + 0.5) * w, dy = -(ay_ + 0.5) * h;
    const double tx[4] = {0, l_, r_, tw_}, ty[4] = {0, t_, b_, th_};
    // The far inner edge moves with the far side, which keeps the border width. A texture 90 wide
    // with edges 30 and 60, drawn 200 wide at anchor 0, gives -100, -70, 70, 100: borders of 30
    // and a middle of 140.
    const double sx[4] = {dx, l_ + dx, r_ + (w - tw_) + dx, w + dx};
    const double sy[4] = {dy, t_ + dy, b_ + (h - th_) + dy, h + dy};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            cells_[row * 3 + col] =
                Cell{{sx[col], sy[row], sx[col + 1], sy[row + 1]}, {tx[col], ty[row], tx[col + 1], ty[row + 1]}};
}

void Scale9Sprite::draw(engine::Canvas& c, engine::Node&) {
    if (!w_ || !h_) return;
    for (const auto& cell : cells_)
        presentations::drawRectWithTexture(c, texture_, cell.screen.l, cell.screen.t, cell.screen.r, cell.screen.b,
                                           cell.texture.l, cell.texture.t, cell.texture.r, cell.texture.b);
}

namespace scale9 {
std::string imageUri(const std::string& image) { return uri::absolute(image); }
}  // namespace scale9

}  // namespace velmora

// The nine-slices as classes of the class system, with the arguments of newScale9Sprite and newScale9.
namespace velmora {
namespace {
using hosted::Args;
using hosted::number;
using hosted::optNumber;

// Arguments are the image, the texture width and height, then optional width, height, l, t, r, b.
// With absolute set, the image path goes through imageUri first.
template <class T>
ClassSpec nineSliceSpec(bool absolute) {
    return hosted::classOf<T>({
        {"", hosted::make<T>([absolute](Args a) {
             std::string image = hosted::text(a, 0);
             auto texture = engine::textures::load(absolute ? scale9::imageUri(image) : image);
             return std::make_shared<T>(texture, number(a, 1), number(a, 2), optNumber(a, 3), optNumber(a, 4),
                                        optNumber(a, 5), optNumber(a, 6), optNumber(a, 7), optNumber(a, 8));
         })},
    });
}
ClassModule scale9SpriteClass("display.presentations.Scale9Sprite", "",
                              [] { return nineSliceSpec<Scale9Sprite>(false); });
ClassModule scale9Class("display.presentations.Scale9", "", [] { return nineSliceSpec<Scale9>(true); });
}  // namespace
}  // namespace velmora
