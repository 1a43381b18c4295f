/*
 * Builds a value bar from up to three child nodes added in drawing order: background, bar,
 * overlay. The factories each fill a record and pass it through made() to initWithBar, which hands
 * the placement fields to the base class and keeps the rest in data_. Nothing is drawn until
 * toNode, which picks a picture or a progress bar for each part from the optional fields that are
 * set. setLength and setValue store into data_ first and then update the bar node, so they work
 * before toNode as well as after it.
 */
#include "kilnplugins/gameui/BarView.hpp"

#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/algorithm.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/presentations.hpp"

namespace velmora::gameui {

namespace {
// Components the colour lacks become 1, so the three-number {1, 0, 0} turns into opaque red (1, 0,
// 0, 1).
engine::Color toColor(const Colour& c) {
    auto at = [&](std::size_t i, double d) { return float(i < c.size() ? c[i] : d); };
    return {at(0, 1), at(1, 1), at(2, 1), at(3, 1)};
}

// A still picture: a frame of the sheet, or the whole of an image file.
engine::Node::Ptr picture(const engine::Node::Ptr& parent, const std::optional<std::string>& sets,
                          const std::string& name) {
    // With a sheet, `name` is a frame in it; without one, `name` is an image to load, and the
    // rectangle covers the whole texture.
    if (sets)
        return animation::newImageRectWithAni(parent,
                                              Animation::newWithPlist(engine::Value(*sets), engine::Value(0), 0), name);
    auto tex = engine::textures::loadNow(name);
    return presentations::attach(parent, std::make_shared<engine::ImageRect>(
                                             tex, engine::Rect{0, 0, double(tex->width()), double(tex->height())}));
}

// Stands in for a part that has no picture, so that the part's node pointer is never null once
// toNode has run.
engine::Node::Ptr emptyChild(const engine::Node::Ptr& parent) {
    auto n = engine::Node::create();
    parent->addChild(n);
    return n;
}
}  // namespace

// Width 36, height 4 and length 1 come from the struct's own initial values; only the offset and
// the colours are set here.
BarViewData defaultBarViewData() {
    BarViewData d;
    d.y = -64;
    d.colorMin = Colour{1, 0, 0};
    d.colorMax = Colour{0, 1, 0};
    d.colorContainer = Colour{0, 0, 0};
    return d;
}

namespace {
// makeWidget in made() asks for this same name, so the two strings have to change together.
WidgetClass<BarView> reg("gameui.BarView");

BarView::Ptr made(const Father& father, BarViewData d, Symbols& symbols) {
    auto bar = makeWidget<BarView>("gameui.BarView");
    bar->initWithBar(father, std::move(d), symbols);
    return bar;
}
}  // namespace

void BarView::initWithBar(const Father& f, std::optional<BarViewData> d, Symbols& symbols) {
    // Without a record, data_ keeps the default record the constructor gave it.
    if (d) data_ = std::move(*d);
    // The base class takes its fields from a layout node, so one is made up here with the
    // placement only. Value, colours and pictures stay in data_ for toNode.
    layout::Node n;
    n.type = "gameui.BarView";
    n.data.x = data_.x;
    n.data.y = data_.y;
    n.data.width = data_.width;
    n.data.height = data_.height;
    n.data.visible = data_.visible;
    n.data.anchorx = data_.anchorx;
    n.data.anchory = data_.anchory;
    n.data.anchorEnabled = data_.anchorEnabled;
    initWithData(f, n, symbols);
}

BarView::Ptr BarView::newWithImage(const Father& father, std::string uriBar, std::string uriContainer, double width,
                                   double height, Symbols& symbols) {
    // This starts from a plain record, not from defaultBarViewData(): y is 0 and there is no
    // colour pair, so getColor gives white for the image.
    BarViewData d;
    d.bar = std::move(uriBar);
    d.container = std::move(uriContainer);
    d.width = width, d.height = height;
    return made(father, std::move(d), symbols);
}

BarView::Ptr BarView::newWithColor(const Father& father, Colour colorMin, std::optional<Colour> colorMax,
                                   std::optional<Colour> colorContainer, double width, double height,
                                   Symbols& symbols) {
    BarViewData d;
    // colorMax has to be filled first, because the next line moves colorMin away.
    d.colorMax = colorMax ? *colorMax : colorMin;
    d.colorMin = std::move(colorMin);
    d.colorContainer = std::move(colorContainer);
    d.width = width, d.height = height;
    return made(father, std::move(d), symbols);
}

BarView::Ptr BarView::newWithSheet(const Father& father, std::string sheet, std::optional<std::string> skin,
                                   std::optional<std::string> bar, std::optional<std::string> container, double width,
                                   double height, Symbols& symbols) {
    // Parts left out here fall through in toNode: no container gives an empty node, and no bar
    // gives a plain progress bar in place of a sheet frame.
    BarViewData d;
    d.sets = std::move(sheet);
    d.skin = std::move(skin);
    d.bar = std::move(bar);
    d.container = std::move(container);
    d.width = width, d.height = height;
    return made(father, std::move(d), symbols);
}

void BarView::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    // The base build has to come first, since the three parts are added to `node`.
    UIBase::toNode(selectors, agent);
    const double w = data_.width, h = data_.height;
    auto& display = node;
    // A picture wins over a colour. The coloured rectangle is 2 larger than the bar each way, so a
    // 36 × 4 bar gets a 38 × 6 background.
    if (data_.container)
        containerNode = picture(display, data_.sets, *data_.container);
    else if (data_.colorContainer)
        containerNode = presentations::newRectWithSize(display, w + 2, h + 2);
    else
        containerNode = emptyChild(display);
    // A sheet frame is tested first, so `vertical` has no effect on it. The other branches make
    // progress bars that start from the stored value and length.
    if (data_.sets && data_.bar)
        barNode = picture(display, data_.sets, *data_.bar);
    else if (data_.bar && data_.vertical)  // vertical bars fill upward
        barNode = presentations::newProgressBar1WithTexture(
            display, *data_.bar, presentations::ProgressBar::Source{0, 0, w, h}, data_.value, data_.length, w, h);
    else if (data_.bar)
        barNode = presentations::newProgressBarWithTexture(
            display, *data_.bar, presentations::ProgressBar::Source{0, 0, w, h}, data_.value, data_.length, w, h);
    else if (data_.vertical)
        barNode = presentations::newProgressBar1(display, data_.value, data_.length, w, h);
    else
        barNode = presentations::newProgressBar(display, data_.value, data_.length, w, h);

    skinNode = data_.skin ? picture(display, data_.sets, *data_.skin) : emptyChild(display);

    if (data_.anchorEnabled) setAnchor(data_.anchorx, data_.anchory);
    // containerNode is used without a test, which holds because each branch above sets it. Black
    // is the mask when no container colour is given.
    containerNode->setMaskColor(data_.colorContainer ? toColor(*data_.colorContainer) : engine::Color{0, 0, 0, 1});
    // Going through the setters also paints the bar, so this has to follow the creation of
    // barNode.
    setLength(data_.length);
    setValue(data_.value);
}

// All three parts shift together: with a 36 × 4 box, the anchor (0.5, 0.5) puts them at (-18, -2).
// Before toNode only data_ changes, and toNode applies it only if anchorEnabled is set.
void BarView::setAnchor(double ax, double ay) {
    data_.anchorx = ax, data_.anchory = ay;
    for (const auto& n : {containerNode, barNode, skinNode})
        if (n) n->setPosition(-ax * data_.width, -ay * data_.height);
}

Colour BarView::getColor() const {
    if (data_.colorMin && data_.colorMax) {
        // With the default red to green, value 0.25 of length 1 gives the rate 0.25 and so {0.75,
        // 0.25, 0}.
        double rate = data_.value / data_.length;
        const Colour &lo = *data_.colorMin, &hi = *data_.colorMax;
        Colour c(lo.size());
        // The result has as many components as colorMin. One that colorMax lacks stays at
        // colorMin's value, and extra ones in colorMax are ignored.
        for (std::size_t k = 0; k < lo.size(); ++k)
            c[k] = algorithm::linearInterval(rate, lo[k], k < hi.size() ? hi[k] : lo[k]);
        return c;
    }
    return data_.color.value_or(Colour{1, 1, 1});
}

// The colour depends on value divided by length, so a new length needs a repaint just as a new
// value does.
void BarView::setLength(double len) {
    data_.length = len;
    // The bar node is told only if it carries a ProgressBar; for other presentations the repaint
    // is the only change.
    if (auto p = presentations::of<presentations::ProgressBar>(barNode)) p->setLength(len);
    paintBar();
}

void BarView::setValue(double val) {
    data_.value = val;
    if (auto p = presentations::of<presentations::ProgressBar>(barNode)) p->setValue(val);
    paintBar();
}

void BarView::paintBar() {
    if (barNode) barNode->setMaskColor(toColor(getColor()));
}

}  // namespace velmora::gameui
