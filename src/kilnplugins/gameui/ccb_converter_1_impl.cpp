// Layout documents of versions below 4: nodes with a class and a table of
// properties by name, the stage size written in the document, and every
// position counted from the father's bottom-left corner.
#include <algorithm>
#include <functional>
#include <map>
#include <numbers>

#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/ccb_reader.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::ccb_converter_1_impl {

using ccb_reader::Props;
using ccb_reader::Walk;
using engine::Value;
using layout::Node;
using layout::WidgetData;

namespace {

// Channels and opacity go from 0..255 to 0..1, so 51 becomes 0.2. The opacity is also the colour's
// fourth component, which is why a colour without one is refused: the dereference below relies on
// p.bad not returning. Opacity alone sets just the alpha.
void colour(const Props& p, WidgetData& d) {
    auto opacity = p.num("opacity");
    if (auto c = p.nums("color", 3)) {
        if (!opacity) p.bad("opacity", "is missing beside \"color\"");
        d.color = layout::Color{(*c)[0] / 255, (*c)[1] / 255, (*c)[2] / 255, *opacity / 255};
    }
    if (opacity) d.alpha = *opacity / 255;
}

void sprite(const Props& p, Node& n) {
    WidgetData& d = n.data;
    colour(p, d);
    auto blend = p.needNums("blendFunc", 2);
    // Blend factors arrive as numbers and are stored by name: 770 is 768 + 2 and gives "srcAlpha",
    // 771 gives "invSrcAlpha". A number without a name is stored as an empty factor and is no
    // error here.
    d.blendEff = layout::BlendEff{ccb_converter::numToBlendState(blend[0]), ccb_converter::numToBlendState(blend[1])};
    d.flipx = p.flag("flipX");
    d.flipy = p.flag("flipY");
    auto sheet = p.text("spriteFramesFile");
    // A missing and an empty sheet name mean the same: spriteFile is then a picture of its own and
    // not a frame of a sheet.
    if (sheet && !sheet->empty()) {
        n.type = "gameui.Sprite";
        d.sets = *sheet;
        d.action = p.text("spriteFile");
    } else {
        n.type = "gameui.Image";
        d.image = p.text("spriteFile");
    }
}

// The type is set after sprite(), which picks Sprite or Image by the sheet and would otherwise
// overwrite it. The frame rate is fixed at 10; no property is read for it.
void animation(const Props& p, Node& n) {
    sprite(p, n);
    n.type = "gameui.Sprite";
    n.data.animFlag = 1;
    n.data.animFps = 10;
}

void layerColour(const Props& p, Node& n) {
    n.type = "gameui.Layer";
    // Called for its check alone, the result being dropped: colour() accepts a node with neither
    // colour nor opacity, but a colour layer must state its opacity.
    p.needNum("opacity");
    colour(p, n.data);
}

void button(const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.Button3State";
    // One sheet serves all three state pictures in these documents.
    d.sets = p.text("spriteFramesFile");
    d.normal = p.text("spriteFileNormal");
    d.selected = p.text("spriteFileSelected");
    d.disabled = p.text("spriteFileDisabled");
    d.enabled = p.flag("isEnabled");
    d.selector = p.text("selector");
}

void bitmapLabel(const Props& p, Node& n) {
    n.type = "gameui.Lable";
    colour(p, n.data);
    n.data.font = p.text("fontFile");
    n.data.string = p.text("string");
}

// A switch is written like a button here: its normal picture becomes the off state and its
// selected picture the on state.
void switchRule(const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.ButtonSwitch";
    d.sets = p.text("spriteFramesFile");
    d.normal_off = p.text("spriteFileNormal");
    d.normal_on = p.text("spriteFileSelected");
    d.disabled = p.text("spriteFileDisabled");
    d.enabled = p.flag("isEnabled");
}

void popup(const Props&, Node& n) {
    n.type = "gameui.PopupLayer";
    n.data.popType = "normal";
    // Replaces the scale that place() took from the document, which works because rules run after
    // place().
    n.data.scalex = 0;
    n.data.scaley = 0;
}

// A missing property leaves its key out of the descriptor, so that absent and zero stay distinct
// for whoever reads it.
void field(const Props& p, Value& psd, const std::string& prop, const char* key) {
    if (auto v = p.num(prop)) psd.set(key, *v);
}

// Splits a four-number property into one key per channel: "startColor" with prefix "start" fills
// startColorRed to startColorAlpha, and "startColorVar" fills startColorVarianceRed and so on. The
// numbers are copied unscaled, unlike in colour().
void colours(const Props& p, Value& psd, const std::string& prop, const std::string& prefix) {
    static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
    if (auto c = p.nums(prop, 4))
        for (std::size_t i = 0; i < 4; ++i) psd.set(prefix + "Color" + parts[i], (*c)[i]);
    if (auto c = p.nums(prop + "Var", 4))
        for (std::size_t i = 0; i < 4; ++i) psd.set(prefix + "ColorVariance" + parts[i], (*c)[i]);
}

void xy(const Props& p, Value& psd, const std::string& prop, const char* kx, const char* ky) {
    if (auto v = p.nums(prop, 2)) {
        psd.set(kx, (*v)[0]);
        psd.set(ky, (*v)[1]);
    }
}

void particle(const Props& p, Node& n) {
    n.type = "gameui.ParticleEmitter";
    n.data.textureFileName = p.text("spriteFile");
    Value psd = Value::table();
    field(p, psd, "emitterMode", "emitterType");
    field(p, psd, "totalParticles", "maxParticles");
    field(p, psd, "emissionRate", "emissionRate");
    field(p, psd, "duration", "duration");
    static const std::pair<const char*, const char*> pairs[] = {
        {"life", "particleLifespan"}, {"startSize", "startParticleSize"}, {"endSize", "finishParticleSize"},
        {"speed", "speed"},           {"startSpin", "rotationStart"},     {"endSpin", "rotationEnd"},
        {"startRadius", "maxRadius"}, {"endRadius", "minRadius"},         {"rotatePerSecond", "rotatePerSecond"},
    };
    // Each entry reads two properties: "life" goes to particleLifespan and "lifeVar" to
    // particleLifespanVariance. Only keys whose variance is named by adding "Variance" to the full
    // key belong in this table.
    for (const auto& [prop, key] : pairs) {
        field(p, psd, prop, key);
        field(p, psd, std::string(prop) + "Var", (std::string(key) + "Variance").c_str());
    }
    // Kept out of the table above because the variance key shortens the name:
    // tangentialAcceleration goes with tangentialAccelVariance. The radial pair does the same.
    field(p, psd, "tangentialAccel", "tangentialAcceleration");
    field(p, psd, "tangentialAccelVar", "tangentialAccelVariance");
    field(p, psd, "radialAccel", "radialAcceleration");
    field(p, psd, "radialAccelVar", "radialAccelVariance");
    psd.set("angle", p.num("angle").value_or(0));
    field(p, psd, "angleVar", "angleVariance");
    xy(p, psd, "posVar", "sourcePositionVariancex", "sourcePositionVariancey");
    xy(p, psd, "gravity", "gravityx", "gravityy");
    xy(p, psd, "blendFunc", "blendFuncSource", "blendFuncDestination");
    colours(p, psd, "startColor", "start");
    colours(p, psd, "endColor", "finish");
    // The source position is written as zero whatever the document holds; the emitter's place
    // comes from the node's own x and y, set by place().
    psd.set("sourcePositionx", 0);
    psd.set("sourcePositiony", 0);
    n.data.psd = psd;
}

using Rule = std::function<void(const Props&, Node&)>;

// The rule keeps the pointer and not a copy of the text, so the argument must outlive the table;
// the string literals passed by rules() do.
Rule as(const char* type) {
    return [type](const Props&, Node& n) { n.type = type; };
}

const std::map<std::string, Rule, std::less<>>& rules() {
    static const std::map<std::string, Rule, std::less<>> table{
        {"CCNode", as("gameui.Node")},     {"CCSprite", sprite},           {"CCLayer", as("gameui.Layer")},
        {"CCMenu", as("gameui.MenuNode")}, {"CCLayerColor", layerColour},  {"CCParticleSystem", particle},
        {"CCMenuItemImage", button},       {"CCLabelBMFont", bitmapLabel}, {"Animation", animation},
        {"CCAnimation", animation},        {"CCPopupLayer", popup},        {"CCGroup", as("gameui.Group")},
        {"CCSwitch", switchRule},
    };
    return table;
}

struct Converter {
    Walk walk;

    // Converts one node and then, by recursion, its children. The order matters: place() fills the
    // common fields first, so that a class rule can override them. walk.enter and walk.leave
    // bracket the whole visit, children included, so a new early return between them would
    // unbalance the pair.
    Node node(const Value& v, std::size_t index) {
        walk.enter(v, index);
        Value cls = v.get("class"), props = v.get("properties");
        if (!cls.isString()) walk.fail("a node must have a text \"class\"");
        if (!props.isNil() && !props.isTable()) walk.fail("\"properties\" must be a dictionary");
        Props p(walk, cls.asString());
        if (auto t = props.asTable())
            for (const auto& [k, val] : t->entries())
                if (k.isString()) p.set(k.asString(), val);

        Node n;
        auto custom = p.text("customClass");
        // A custom class that is not empty takes precedence over the node's class, both for
        // finding the rule and as the recorded editor class.
        std::string type = custom && !custom->empty() ? *custom : cls.asString();
        n.editorClass = type;
        n.type = type;
        place(p, n);
        n.name = p.text("memberVarAssignmentName");
        auto rule = rules().find(type);
        if (rule != rules().end()) {
            rule->second(p, n);
        } else {
            // Not an error: the node keeps its class name as widget type, set above, along with
            // the fields from place(), and its children are still converted.
            warning("this type: " + type + " has not been supported yet.");
        }

        Value children = v.get("children");
        if (!children.isNil() && !children.isTable()) walk.fail("\"children\" must be a list");
        for (std::size_t i = 1; i <= children.length(); ++i)
            n.childs.push_back(node(children.get(Value(static_cast<long long>(i))), i));
        walk.leave(v);
        return n;
    }

    // Positions count from the father's bottom-left corner. The placement of
    // the widgets already carries a child from its father's anchor point to
    // the reference point, here that corner, so x and y stay the document's
    // distances: adding the father's corner offset here as well would move
    // every child of an anchored node that distance again.
    static void place(const Props& p, Node& n) {
        WidgetData& d = n.data;
        d.visible = p.flag("visible");
        d.anchorEnabled = p.flag("isRelativeAnchorPoint");
        auto anchor = p.needNums("anchorPoint", 2);
        auto size = p.needNums("contentSize", 2);
        auto pos = p.needNums("position", 2);
        // Document anchors run from 0 to 1 with y upwards; widget anchors run from -0.5 to 0.5
        // around the centre with y downwards. So (0, 1), the top-left corner, becomes (-0.5,
        // -0.5), and (0.5, 0.5) becomes (0, 0).
        d.anchorx = anchor[0] - 0.5;
        d.anchory = 0.5 - anchor[1];
        // A missing flag counts as false: the anchor point is then ignored and the node is placed
        // by its bottom-left corner.
        if (!d.anchorEnabled.value_or(false)) {
            d.anchorx = -0.5;
            d.anchory = 0.5;
        }
        d.width = size[0];
        d.height = size[1];
        d.relateAnchorx = -0.5;
        d.relateAnchory = 0.5;
        // Only y changes sign, because the document counts upwards: (10, 20) becomes x 10 and y
        // -20.
        d.x = pos[0];
        d.y = -pos[1];
        d.z = p.num("zOrder");
        d.scalex = p.num("scaleX");
        d.scaley = p.num("scaleY");
        d.rotation = -p.needNum("rotation") * 2 * std::numbers::pi / 360;
    }
};

}  // namespace

layout::Tree procData(const Value& document, const std::string& where) {
    Converter c{Walk(where)};
    layout::Tree tree;
    // The caller has already made sure that the version is finite and below 4, so only the lower
    // end needs a bound before the cast; a double outside the range of int must not be cast.
    tree.fileVersion = static_cast<int>(std::max(document.get("fileVersion").asNumber(), -1e9));
    tree.root = c.node(document.get("nodeGraph"), 0);
    // Set after the conversion, so the rule of the root's own class has already filled its fields.
    // Just the widget type is replaced; editorClass still holds the document's class.
    tree.root.type = "CCB";
    tree.stageWidth = ccb_reader::docNum(document, "stageWidth", c.walk).value_or(0);
    tree.stageHeight = ccb_reader::docNum(document, "stageHeight", c.walk).value_or(0);
    return tree;
}

}  // namespace velmora::ccb_converter_1_impl
