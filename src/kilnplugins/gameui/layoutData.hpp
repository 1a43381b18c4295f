#pragma once
// The layout data tree: what a layout document becomes once converted, in the
// toolkit's own terms (centred anchors, y downward, radians, colours 0..1).
// One tree is converted per document and shared by every build of it, so it
// is immutable once made. A field left unset takes the widget's default.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.hpp"

namespace velmora::layout {

using Color = std::array<double, 4>;  // red, green, blue, alpha

// Blend factor names; a side whose number has no name stays unset.
struct BlendEff {
    std::optional<std::string> src, dst;
    bool operator==(const BlendEff&) const = default;
};

// A button drawn from one sheet per look.
struct ButtonSheets {
    std::string normal, selected, disabled;
    bool operator==(const ButtonSheets&) const = default;
};

struct WidgetData {
    // Common to every node.
    std::optional<bool> visible;
    std::optional<double> anchorx, anchory;
    std::optional<double> width, height;
    std::optional<double> scaleWidth, scaleHeight;
    std::optional<double> x, y;
    std::optional<double> percentx, percenty;
    std::optional<double> relateAnchorx, relateAnchory;
    std::optional<double> scalex, scaley;
    std::optional<double> rotation;
    std::optional<double> z;            // older documents only
    std::optional<bool> anchorEnabled;  // older documents only

    // Images, sprites and nine-slices.
    std::optional<std::string> image;
    std::optional<std::string> sets;        // one sheet path (sprites, switches, older buttons)
    std::optional<ButtonSheets> stateSets;  // a button's "sets" when it is a record of three sheets
    std::optional<std::string> action;
    std::optional<int> animFlag;
    std::optional<double> animFps;
    std::optional<Color> color;
    std::optional<double> alpha;
    std::optional<BlendEff> blendEff;
    std::optional<bool> flipx, flipy;
    std::optional<std::array<double, 4>> inset;  // left, top, right, bottom

    // Buttons and switches.
    std::optional<std::string> normal, selected, disabled;
    std::optional<std::string> normal_on, selected_on, normal_off, selected_off;
    std::optional<bool> enabled;
    std::optional<bool> state;
    std::optional<std::string> selector;

    // Labels.
    std::optional<std::string> fontType, font, string;
    std::optional<double> fontSize, lineWidth;

    // Popups.
    std::optional<std::string> popType;

    // Particle systems: the description record (numbers by key) and its texture.
    // The record is a table shared by every build of the document: copy it before changing it.
    engine::Value psd;
    std::optional<std::string> textureFileName;
};

struct Node {
    std::string type;                 // widget class, "CCB" on a document's root
    std::optional<std::string> name;  // member name, possibly an empty text
    std::optional<std::string> uri;   // a nested document's path as the document writes it
    WidgetData data;
    std::vector<Node> childs;
    // The editor's own node data, for readers of the tree that need it.
    std::string editorClass;                      // class or base class as written
    std::optional<int> positionType, sizeType;    // the third elements of position and contentSize
    std::map<std::string, engine::Value> custom;  // custom properties with text, number or boolean values
};

struct Resolution {
    std::string name;
    double width = 0, height = 0;
};

struct Tree {
    Node root;
    int fileVersion = 0;
    std::map<std::string, Resolution> resolutions;  // by name; empty for older documents
    double stageWidth = 0, stageHeight = 0;
};
using TreePtr = std::shared_ptr<const Tree>;

// What a document names, as written in it, in conversion order, repeats included.
struct ResList {
    std::vector<std::string> res;                   // images and textures
    std::vector<std::string> font;                  // bitmap-font files
    std::vector<std::string> ttffont;               // TrueType font names
    std::vector<std::pair<std::string, int>> anim;  // sheet path and animation flag
    std::vector<std::string> plist;                 // no rule adds to it
};

// Adds the entries of `from` after those of `to`.
void append(ResList& to, const ResList& from);

// A readable rendering, one node per line with its set fields, for logs and tests.
std::string dump(const Node& node, int maxDepth = 64);
std::string dump(const Tree& tree);

}  // namespace velmora::layout
