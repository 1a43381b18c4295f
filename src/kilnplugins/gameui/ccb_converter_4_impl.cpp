// Layout documents of version 4 and up: nodes with a base class, a custom
// class and lists of property records, and a list of design resolutions.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/ccb_reader.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::ccb_converter_4_impl {

using ccb_reader::Props;
using ccb_reader::Walk;
using engine::Value;
using layout::Node;
using layout::ResList;
using layout::WidgetData;

namespace {

// Lives for one procData call: the resource list and the options are held by reference and must
// outlast it. Rules receive the converter so that they can record the files they need in the list.
struct Converter {
    Walk walk;
    ResList& res;
    const ccb_converter::Options& options;

    // Lists a sheet for loading together with its picture file. The flag is 1 for use as an
    // animation and 0 for single frames. Nothing is filtered here, so a sheet used twice is listed
    // twice.
    void anim(const std::string& sheet, int flag) {
        res.anim.emplace_back(sheet, flag);
        res.res.push_back(ccb_reader::pngOf(sheet));
    }

    Node node(const Value& v, std::size_t index);
    void common(const Props& p, Node& n);
    // Adds the records of one list to p. When custom is not null, plain values (bool, number,
    // text) are also copied there, a later record replacing an earlier one of the same name.
    void props(const Value& list, Props& p, std::map<std::string, Value>* custom);
};

using Rule = std::function<void(Converter&, const Props&, Node&)>;

// A size or position type 0 to 5; -1 for anything else.
int kindOf(std::optional<double> t) {
    // Compares for equality instead of casting: 2.5, a missing type and a number too large for an
    // int all end at -1, and no out-of-range cast can happen.
    for (int k = 0; k <= 5; ++k)
        if (t && *t == k) return k;
    return -1;
}

// A colour without an opacity counts as opaque, with 1 as its fourth component, while the alpha
// field stays unset. With opacity 51 both are 0.2.
void colour(const Props& p, WidgetData& d) {
    auto opacity = p.num("opacity");
    if (auto c = p.nums("color", 3))
        d.color = layout::Color{(*c)[0] / 255, (*c)[1] / 255, (*c)[2] / 255, opacity ? *opacity / 255 : 1};
    if (opacity) d.alpha = *opacity / 255;
}

// Shared by the plain sprite, the animation and the nine-slice rules, which name the frame
// property differently. It sets the widget type itself, so a caller wanting another type must set
// it afterwards.
void sprite(Converter& c, const Props& p, Node& n, const std::string& frameProp) {
    WidgetData& d = n.data;
    colour(p, d);
    if (auto b = p.nums("blendFunc", 2))
        d.blendEff = layout::BlendEff{ccb_converter::numToBlendState((*b)[0]), ccb_converter::numToBlendState((*b)[1])};
    if (auto f = p.flags("flip", 2)) {
        d.flipx = (*f)[0];
        d.flipy = (*f)[1];
    }
    auto [sheet, frame] = p.needFrame(frameProp);
    // An empty sheet name means that the frame is a picture file of its own; it is then listed as
    // a plain resource instead of a sheet.
    if (!sheet.empty()) {
        n.type = "gameui.Sprite";
        d.sets = sheet;
        d.action = frame;
        d.animFlag = 0;
        c.anim(sheet, 0);
    } else {
        n.type = "gameui.Image";
        d.image = frame;
        c.res.res.push_back(frame);
    }
}

// The action of a frame named <base>_<action>_<digits>.png, base being the
// sheet's name without ".plist" (with or without its folders).
std::optional<std::string> actionOf(const std::string& sheet, const std::string& frame) {
    // Example: sheet "ui/hero.plist" gives the base "ui/hero" and the short base "hero". Frame
    // "hero_run_01.png" matches the short one and leaves "run_01.png", from which "run" is
    // returned. A sheet name without ".plist" is used whole.
    std::string base = sheet.substr(0, sheet.find(".plist"));
    std::string shortBase = uri::basename(base);
    std::string rest;
    // The underscore is part of the comparison, so the base "hero" does not match a frame called
    // "heroine_run_01.png".
    for (const auto& b : {base, shortBase})
        if (frame.compare(0, b.size() + 1, b + "_") == 0) {
            rest = frame.substr(b.size() + 1);
            break;
        }
    // Also covers a frame that matched neither base, as rest is then still empty. The length check
    // must come first: it keeps the subtraction of 4 from wrapping around.
    if (rest.size() < 5 || rest.compare(rest.size() - 4, 4, ".png") != 0) return std::nullopt;
    std::size_t end = rest.size() - 4, digits = end;
    while (digits > 0 && rest[digits - 1] >= '0' && rest[digits - 1] <= '9') --digits;
    // At least one digit is needed, with an underscore before it and one character or more before
    // that: "_01.png" stops at digits 1 and names no action. Just the last underscore separates,
    // so "run_fast_01.png" gives "run_fast".
    if (digits == end || digits < 2 || rest[digits - 1] != '_') return std::nullopt;
    return rest.substr(0, digits - 1);
}

void animation(Converter& c, const Props& p, Node& n) {
    auto [sheet, frame] = p.needFrame("displayFrame");
    // Checked before sprite() runs, since that would accept a lone picture and make an image of
    // it.
    if (sheet.empty()) p.bad("displayFrame", "must name a sprite sheet for an animation");
    sprite(c, p, n, "displayFrame");
    WidgetData& d = n.data;
    // sprite() has stored the whole frame name as the action, which must be replaced by an action
    // name. A written "action" property wins; otherwise the name is taken from the frame, and a
    // frame that yields none is an error.
    if (auto a = p.text("action")) {
        d.action = *a;
    } else if (auto a = actionOf(sheet, frame)) {
        d.action = *a;
    } else {
        p.bad("displayFrame", "holds the frame \"" + frame + "\", which names no action of " + sheet);
    }
    d.animFlag = 1;
    d.animFps = p.num("fps").value_or(10);
    // sprite() has already listed this sheet with flag 0, so an animation leaves two entries for
    // it, one per flag.
    c.anim(sheet, 1);
}

void nineSlice(Converter& c, const Props& p, Node& n) {
    sprite(c, p, n, "spriteFrame");
    WidgetData& d = n.data;
    // Overrides the width and height that common() may have taken from contentSize; without the
    // property those remain.
    if (auto s = p.nums("preferedSize", 2)) {
        d.width = (*s)[0];
        d.height = (*s)[1];
    }
    d.inset = {p.needNum("insetLeft"), p.needNum("insetTop"), p.needNum("insetRight"), p.needNum("insetBottom")};
    n.type = "gameui.Scale9Sprite";
}

void button(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.Button3State";
    // The normal frame decides: without it, the selected and disabled frames are not looked at and
    // the button gets no pictures.
    if (auto normal = p.frame("normalSpriteFrame")) {
        auto selected = p.frame("selectedSpriteFrame"), disabled = p.frame("disabledSpriteFrame");
        // Each state may come from its own sheet. An absent frame and a frame without a sheet both
        // give an empty name here, and the loop below skips those.
        layout::ButtonSheets sheets{normal->first, selected ? selected->first : "", disabled ? disabled->first : ""};
        if (!sheets.normal.empty()) d.stateSets = sheets;
        d.normal = normal->second;
        if (selected) d.selected = selected->second;
        if (disabled) d.disabled = disabled->second;
        for (const auto& s : {sheets.normal, sheets.selected, sheets.disabled})
            if (!s.empty()) c.anim(s, 0);
    }
    // A missing property counts as enabled. An explicit false leaves the field unset instead of
    // storing false.
    if (p.flag("isEnabled").value_or(true)) d.enabled = true;
    // The block is a list whose first element, at index 1, is the selector name; the remaining
    // elements are not read.
    if (p.has("block")) {
        Value first = p.raw("block").get(Value(1));
        if (!first.isString()) p.bad("block", "must begin with a selector name");
        d.selector = first.asString();
    }
}

// The common end of both switch rules. The caller must have set d.sets, since it is dereferenced
// without a check; both do so from a required frame, and the name may be empty.
void switchFields(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.ButtonSwitch";
    d.enabled = p.flag("isEnabled");
    d.state = p.flag("defaultState");
    if (!d.sets->empty()) c.anim(*d.sets, 0);
}

void ccSwitch(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    // The widget takes a single sheet, that of the normal frame. For the selected and disabled
    // frames only the frame name is kept, so they have to lie in the same sheet.
    auto on = p.needFrame("normalSpriteFrame");
    d.sets = on.first;
    d.normal_on = on.second;
    if (auto f = p.frame("selectedSpriteFrame")) d.selected_on = f->second;
    // The off pictures are plain texts in this class and not frame records, unlike in ownSwitch().
    d.normal_off = p.text("normalOff");
    d.selected_off = p.text("selectedOff");
    if (auto f = p.frame("disabledSpriteFrame")) d.disabled = f->second;
    switchFields(c, p, n);
}

void ownSwitch(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    // As in ccSwitch(), the sheet of the required frame stands for all states, and the sheets
    // named by the other frames are dropped.
    auto on = p.needFrame("normalOn");
    d.sets = on.first;
    d.normal_on = on.second;
    if (auto f = p.frame("selectedOn")) d.selected_on = f->second;
    if (auto f = p.frame("normalOff")) d.normal_off = f->second;
    if (auto f = p.frame("selectedOff")) d.selected_off = f->second;
    if (auto f = p.frame("disabled")) d.disabled = f->second;
    switchFields(c, p, n);
}

void bitmapLabel(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.Label";
    colour(p, d);
    d.fontType = "bmf";
    d.font = p.needText("fntFile");
    d.string = p.text("string");
    // A bitmap font needs two files, so both the font description and its picture are listed.
    c.res.font.push_back(*d.font);
    c.res.res.push_back(ccb_reader::pngOf(*d.font));
}

void ttfLabel(Converter& c, const Props& p, Node& n) {
    WidgetData& d = n.data;
    n.type = "gameui.Label";
    colour(p, d);
    d.fontType = "ttf";
    d.font = p.needText("fontName");
    // A size of zero is treated like a missing one and leaves fontSize unset.
    if (auto s = p.numAt("fontSize", 0); s && *s != 0) d.fontSize = *s;
    if (p.has("dimensions")) d.lineWidth = p.numAt("dimensions", 0);
    d.string = p.text("string");
    c.res.ttffont.push_back(*d.font);
}

// Stores just the address of the nested document, which is neither opened nor converted here, so
// its resources are not in this list.
void nested(Converter&, const Props& p, Node& n) {
    n.type = "gameui.CCB";
    Value file = p.raw("ccbFile");
    if (!file.isString() || file.asString().empty()) raise("CCBFile Need URI.");
    n.uri = file.asString();
    // Gives an unnamed node a name made from its address, "menu.ccb" becoming "ccb_menu.ccb", so
    // that it can be found among the symbols. Two unnamed nodes with the same file get the same
    // name.
    if (!n.name || n.name->empty()) n.name = "ccb_" + *n.uri;
}

void popup(Converter&, const Props&, Node& n) {
    n.type = "gameui.PopupLayer";
    n.data.popType = "normal";
    // Rules run after common(), so this zero replaces the document's scale.
    n.data.scalex = 0;
    n.data.scaley = 0;
}

// A [v, var] property as two descriptor fields.
void pair(const Props& p, Value& psd, const std::string& prop, const char* value, const char* variance) {
    if (!p.has(prop)) return;
    if (auto v = p.numAt(prop, 0)) psd.set(value, *v);
    if (auto v = p.numAt(prop, 1)) psd.set(variance, *v);
}

// The property holds two colours, the value and its variance. Both are copied without scaling,
// channel by channel: "startColor" gives startColorRed and startColorVarianceRed.
void colours(const Props& p, Value& psd, const std::string& prop, const std::string& prefix) {
    static const char* parts[] = {"Red", "Green", "Blue", "Alpha"};
    auto c = p.colorPair(prop);
    if (!c) return;
    for (std::size_t i = 0; i < 4; ++i) {
        psd.set(prefix + "Color" + parts[i], c->first[i]);
        psd.set(prefix + "ColorVariance" + parts[i], c->second[i]);
    }
}

// Translates the emitter's properties into a descriptor table. Missing properties leave their keys
// out, except for the angle and the source position, which are written in every case.
void particle(Converter& c, const Props& p, Node& n) {
    n.type = "gameui.ParticleEmitter";
    if (auto t = p.text("texture")) {
        n.data.textureFileName = *t;
        c.res.res.push_back(*t);
    }
    Value psd = Value::table();
    auto mode = p.num("emitterMode");
    if (mode) psd.set("emitterType", *mode);
    if (auto v = p.num("totalParticles")) psd.set("maxParticles", *v);
    if (auto v = p.num("emissionRate")) psd.set("emissionRate", *v);
    if (auto v = p.num("duration")) psd.set("duration", *v);
    pair(p, psd, "life", "particleLifespan", "particleLifespanVariance");
    // Here pair() serves for an x and a y instead of a value and its variance; gravity and
    // blendFunc below use it in the same way for their two numbers.
    pair(p, psd, "posVar", "sourcePositionVariancex", "sourcePositionVariancey");
    colours(p, psd, "startColor", "start");
    colours(p, psd, "endColor", "finish");
    pair(p, psd, "startSize", "startParticleSize", "startParticleSizeVariance");
    pair(p, psd, "endSize", "finishParticleSize", "finishParticleSizeVariance");
    psd.set("angle", p.numAt("angle", 0).value_or(0));
    if (auto v = p.numAt("angle", 1)) psd.set("angleVariance", *v);
    // The two emitter modes use separate sets of fields. Mode 0 takes speed, gravity and the
    // accelerations; every other value, and a missing mode too, takes the radius fields.
    if (mode && *mode == 0) {
        pair(p, psd, "speed", "speed", "speedVariance");
        pair(p, psd, "gravity", "gravityx", "gravityy");
        pair(p, psd, "tangentialAccel", "tangentialAcceleration", "tangentialAccelVariance");
        pair(p, psd, "radialAccel", "radialAcceleration", "radialAccelVariance");
    } else {
        pair(p, psd, "startRadius", "maxRadius", "maxRadiusVariance");
        pair(p, psd, "endRadius", "minRadius", "minRadiusVariance");
        pair(p, psd, "rotatePerSecond", "rotatePerSecond", "rotatePerSecondVariance");
    }
    pair(p, psd, "startSpin", "rotationStart", "rotationStartVariance");
    pair(p, psd, "endSpin", "rotationEnd", "rotationEndVariance");
    pair(p, psd, "blendFunc", "blendFuncSource", "blendFuncDestination");
    psd.set("sourcePositionx", 0);
    psd.set("sourcePositiony", 0);
    n.data.psd = psd;
}

// Makes a rule that sets the type and, when fn is given, fills further fields with it. The pointer
// to the type name is kept as it is, so it must be a literal or live as long as the table.
Rule as(const char* type, void (*fn)(const Props&, WidgetData&) = nullptr) {
    return [type, fn](Converter&, const Props& p, Node& n) {
        n.type = type;
        if (fn) fn(p, n.data);
    };
}

const std::map<std::string, Rule, std::less<>>& rules() {
    // Built on the first call and shared by later conversions, so the rules must keep no state of
    // their own; what they change comes in through their arguments.
    static const std::map<std::string, Rule, std::less<>> table{
        {"CCNode", as("gameui.Node")},
        {"CCSprite", [](Converter& c, const Props& p, Node& n) { sprite(c, p, n, "displayFrame"); }},
        {"CCLayer", as("gameui.Layer", colour)},
        {"CCLayerColor", as("gameui.Layer", colour)},
        {"CCMenu", as("gameui.MenuNode")},
        {"CCParticleSystem", particle},
        {"CCParticleSystemQuad", particle},
        {"CCMenuItemImage", button},
        {"CCLabelBMFont", bitmapLabel},
        {"CCLabelTTF", ttfLabel},
        {"Animation", animation},
        {"CCAnimation", animation},
        {"KilnAnimation", animation},
        {"CCPopupLayer", popup},
        {"CCGroup", as("gameui.Group")},
        {"CCSwitch", ccSwitch},
        {"Switch", ccSwitch},
        {"KilnSwitch", ownSwitch},
        {"KilnTrailerLayer", as("gameui.Layer")},
        {"CCBFile", nested},
        {"CCScale9Sprite", nineSlice},
    };
    return table;
}

// Property records: dictionaries with a text "name" and a "value".
void Converter::props(const Value& list, Props& p, std::map<std::string, Value>* custom) {
    if (list.isNil()) return;
    if (!list.isTable()) walk.fail("properties must be a list");
    for (std::size_t i = 1; i <= list.length(); ++i) {
        Value rec = list.get(Value(static_cast<long long>(i)));
        Value name = rec.get("name");
        if (!rec.isTable() || !name.isString()) walk.fail("property record " + std::to_string(i) + " has no name");
        Value value = rec.get("value");
        p.set(name.asString(), value);
        if (custom && (value.isBool() || value.isNumber() || value.isString())) (*custom)[name.asString()] = value;
    }
}

void Converter::common(const Props& p, Node& n) {
    WidgetData& d = n.data;
    d.visible = p.flag("visible");
    // Without an anchor point the bottom-left corner is used: (0, 0) becomes (-0.5, 0.5). The
    // vertical term is turned round because the document's y runs upwards and the widgets'
    // downwards.
    auto anchor = p.nums("anchorPoint", 2).value_or(std::vector<double>{0, 0});
    d.anchorx = anchor[0] - 0.5;
    d.anchory = 0.5 - anchor[1];
    if (p.flag("ignoreAnchorPointForPosition").value_or(false)) {
        d.anchorx = -0.5;
        d.anchory = 0.5;
    }
    if (auto s = p.nums("contentSize", 2)) {
        double w = (*s)[0], h = (*s)[1];
        // The third element of the property says how to read the first two. An unknown or missing
        // type leaves the size fields and sizeType unset.
        int t = kindOf(p.numAt("contentSize", 2));
        if (t >= 0) n.sizeType = t;
        switch (t) {
            case 0:
            case 2:
                d.width = w;
                d.height = h;
                break;
            // Types 1, 3 and 4 hold percentages in both, the first or the second number: with type
            // 3, (50, 30) gives scaleWidth 0.5 and height 30.
            case 1:
                d.scaleWidth = w / 100;
                d.scaleHeight = h / 100;
                break;
            case 3:
                d.scaleWidth = w / 100;
                d.height = h;
                break;
            case 4:
                d.width = w;
                d.scaleHeight = h / 100;
                break;
            case 5:
                d.scaleWidth = 1;
                d.scaleHeight = 1;
                warning("TODO");
                break;
            default: break;
        }
    }
    auto pos = p.nums("position", 2).value_or(std::vector<double>{0, 0});
    // No position at all counts as type 0 at (0, 0). A position whose type is not known differs
    // from that: nothing is placed and positionType stays unset.
    int t = p.has("position") ? kindOf(p.numAt("position", 2)) : 0;
    if (t >= 0) n.positionType = t;
    double x = pos[0], y = pos[1];
    auto place = [&](double rx, double ry, double fx, double fy) {
        d.relateAnchorx = rx;
        d.relateAnchory = ry;
        d.x = fx;
        d.y = fy;
    };
    // Types 0 to 3 choose the father's corner to count from: bottom-left, top-left, top-right,
    // bottom-right. Distances grow inwards, hence the signs: (10, 20) becomes (10, -20), (10, 20),
    // (-10, 20) and (-10, -20) in that order.
    switch (t) {
        case 0: place(-0.5, 0.5, x, -y); break;
        case 1: place(-0.5, -0.5, x, y); break;
        case 2: place(0.5, -0.5, -x, y); break;
        case 3: place(0.5, 0.5, -x, -y); break;
        case 4:
            d.relateAnchorx = -0.5;
            d.relateAnchory = 0.5;
            // Percentages from the bottom-left corner, kept as fractions: (25, 50) gives 0.25 and
            // -0.5. The plain x and y are left unset.
            d.percentx = x / 100;
            d.percenty = -y / 100;
            break;
        case 5:
            place(0, 0, x, -y);
            warning("TODO");
            break;
        default: break;
    }
    // An axis missing from the property counts as 1; without the property both scales stay unset.
    if (p.has("scale")) {
        d.scalex = p.numAt("scale", 0).value_or(1);
        d.scaley = p.numAt("scale", 1).value_or(1);
    }
    d.rotation = p.num("rotation").value_or(0) * 2 * std::numbers::pi / 360;
}

// Works in a fixed order: properties, name, common fields, class rule, children. The name must
// come before the rule, because nested() invents one when it finds none, and common() must come
// before it, because rules override its fields.
Node Converter::node(const Value& v, std::size_t index) {
    walk.enter(v, index);
    Node n;
    Value base = v.get("baseClass"), custom = v.get("customClass");
    if (!base.isString()) walk.fail("a node must have a text \"baseClass\"");
    if (!custom.isNil() && !custom.isString()) walk.fail("\"customClass\" must be a text");
    std::string type = custom.isString() && !custom.asString().empty() ? custom.asString() : base.asString();
    n.editorClass = type;

    Props p(walk, type);
    props(v.get("properties"), p, nullptr);
    // Both lists feed the same p, so rules need not know which one a property came from. Only this
    // second list is also copied into the node's custom values.
    props(v.get("customProperties"), p, &n.custom);

    Value member = v.get("memberVarAssignmentName"), display = v.get("displayName");
    if (!member.isNil() && !member.isString()) walk.fail("\"memberVarAssignmentName\" must be a text");
    if (member.isString()) n.name = member.asString();
    // The display name fills in for a missing member name. For an empty one it does so only if it
    // differs from the base class: a CCSprite still displayed as "CCSprite" keeps its empty name.
    if (options.useViewName && display.isString() &&
        (!n.name || (n.name->empty() && display.asString() != base.asString())))
        n.name = display.asString();

    common(p, n);
    auto rule = rules().find(type);
    if (rule != rules().end()) {
        rule->second(*this, p, n);
    } else {
        warning("this type: " + type + " has not been supported yet.");
        // An unknown class becomes a plain node, so its placement and its children survive;
        // editorClass still tells what it was.
        n.type = "gameui.Node";
    }

    Value children = v.get("children");
    if (!children.isNil() && !children.isTable()) walk.fail("\"children\" must be a list");
    for (std::size_t i = 1; i <= children.length(); ++i)
        n.childs.push_back(node(children.get(Value(static_cast<long long>(i))), i));
    walk.leave(v);
    return n;
}

}  // namespace

layout::Tree procData(const Value& document, ResList& resList, const ccb_converter::Options& options,
                      const std::string& where, std::optional<std::string>& chosen) {
    Converter c{Walk(where), resList, options};
    layout::Tree tree;
    // The caller lets only finite versions of 4 and up through, so just the upper end is bounded
    // before the cast to int.
    tree.fileVersion = static_cast<int>(std::min(document.get("fileVersion").asNumber(), 1e9));

    std::optional<std::string> preferred = options.filterType;
    Value list = document.get("resolutions");
    if (!list.isNil() && !list.isTable()) c.walk.fail("\"resolutions\" must be a list");
    for (std::size_t i = 1; i <= list.length(); ++i) {
        Value e = list.get(Value(static_cast<long long>(i)));
        Value name = e.get("name");
        if (!e.isTable() || !name.isString()) c.walk.fail("resolution " + std::to_string(i) + " has no name");
        layout::Resolution r{name.asString(), ccb_reader::docNum(e, "width", c.walk).value_or(0),
                             ccb_reader::docNum(e, "height", c.walk).value_or(0)};
        // Without a preference the first listed resolution becomes the preferred one, and later
        // entries no longer change it. In the map, however, a repeated name replaces the earlier
        // entry.
        if (!preferred) preferred = r.name;
        tree.resolutions[r.name] = r;
    }
    if (preferred) {
        auto it = tree.resolutions.find(*preferred);
        // A preference that the document does not list is no error: the stage size is simply not
        // set here, and the preference is still reported as chosen.
        if (it != tree.resolutions.end()) {
            tree.stageWidth = it->second.width;
            tree.stageHeight = it->second.height;
        }
    }
    // Stored before the nodes are converted, so it keeps this value even when the conversion of a
    // node fails.
    chosen = preferred;

    tree.root = c.node(document.get("nodeGraph"), 0);
    // Replaces the type that the root's own rule has set, while the fields filled by that rule
    // stay.
    tree.root.type = "CCB";
    return tree;
}

}  // namespace velmora::ccb_converter_4_impl
