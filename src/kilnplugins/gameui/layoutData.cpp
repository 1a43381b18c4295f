/*
 * Renders converted layout trees as readable text and joins resource lists. dump writes the stage
 * size and resolutions, then dumpInto walks the nodes, parents first, building one Line per node
 * from its name, uri, widget fields and custom properties. The add overloads of Line pick the
 * format by the field's type and skip what is unset, so a field missing from the text was not set.
 * append stands apart from this: it extends one ResList by another, list by list.
 */
#include "kilnplugins/gameui/layoutData.hpp"

#include "engine/NumberText.hpp"

namespace velmora::layout {

namespace {

// Inner quotes are not escaped, so the result is for reading and cannot be parsed back reliably.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

class Line {
public:
    void add(const char* key, const std::optional<double>& v) {
        if (v) put(key, engine::numberText(*v));
    }
    // Being set is what counts, not the value: animFlag 0 still gives " animFlag=0", while an
    // unset one adds nothing.
    void add(const char* key, const std::optional<int>& v) {
        if (v) put(key, std::to_string(*v));
    }
    void add(const char* key, const std::optional<bool>& v) {
        if (v) put(key, *v ? "true" : "false");
    }
    void add(const char* key, const std::optional<std::string>& v) {
        if (v) put(key, quoted(*v));
    }
    template <std::size_t N>
    void add(const char* key, const std::optional<std::array<double, N>>& v) {
        if (!v) return;
        std::string s = "[";
        // The comma goes before each element but the first, so no trailing comma is left before
        // the bracket.
        for (std::size_t i = 0; i < N; ++i) s += (i ? "," : "") + engine::numberText((*v)[i]);
        put(key, s + "]");
    }
    // A side without a name prints as a dash: src unset and dst "one" give {-,one}.
    void add(const char* key, const std::optional<BlendEff>& v) {
        if (v) put(key, "{" + v->src.value_or("-") + "," + v->dst.value_or("-") + "}");
    }
    void add(const char* key, const std::optional<ButtonSheets>& v) {
        if (v) put(key, "{" + quoted(v->normal) + "," + quoted(v->selected) + "," + quoted(v->disabled) + "}");
    }
    // Takes a plain Value instead of an optional, so anything but a table counts as unset. Numbers
    // go through numberText like the other fields, the rest through toString.
    void add(const char* key, const engine::Value& psd) {
        auto t = psd.asTable();
        if (!t) return;
        std::string s = "{";
        bool first = true;
        for (const auto& [k, v] : t->entries()) {
            s += (first ? "" : ",") + k.asString() + "=" +
                 (v.isNumber() ? engine::numberText(v.asNumber()) : v.toString());
            first = false;
        }
        put(key, s + "}");
    }
    std::string text() const { return text_; }

private:
    void put(const char* key, const std::string& v) { text_ += std::string(" ") + key + "=" + v; }
    std::string text_;
};

// The order here is the order in the text. A field added to WidgetData appears in dumps once it
// has a line here.
void fields(Line& l, const WidgetData& d) {
    l.add("visible", d.visible);
    l.add("anchorx", d.anchorx);
    l.add("anchory", d.anchory);
    l.add("width", d.width);
    l.add("height", d.height);
    l.add("scaleWidth", d.scaleWidth);
    l.add("scaleHeight", d.scaleHeight);
    l.add("x", d.x);
    l.add("y", d.y);
    l.add("percentx", d.percentx);
    l.add("percenty", d.percenty);
    l.add("relateAnchorx", d.relateAnchorx);
    l.add("relateAnchory", d.relateAnchory);
    l.add("scalex", d.scalex);
    l.add("scaley", d.scaley);
    l.add("rotation", d.rotation);
    l.add("z", d.z);
    l.add("anchorEnabled", d.anchorEnabled);
    l.add("image", d.image);
    l.add("sets", d.sets);
    // Shares its key with the line above: a single sheet path prints in quotes and a three-sheet
    // record in braces, which tells the two apart.
    l.add("sets", d.stateSets);
    l.add("action", d.action);
    l.add("animFlag", d.animFlag);
    l.add("animFps", d.animFps);
    l.add("color", d.color);
    l.add("alpha", d.alpha);
    l.add("blendEff", d.blendEff);
    l.add("flipx", d.flipx);
    l.add("flipy", d.flipy);
    l.add("inset", d.inset);
    l.add("normal", d.normal);
    l.add("selected", d.selected);
    l.add("disabled", d.disabled);
    l.add("normal_on", d.normal_on);
    l.add("selected_on", d.selected_on);
    l.add("normal_off", d.normal_off);
    l.add("selected_off", d.selected_off);
    l.add("enabled", d.enabled);
    l.add("state", d.state);
    l.add("selector", d.selector);
    l.add("fontType", d.fontType);
    l.add("font", d.font);
    l.add("fontSize", d.fontSize);
    l.add("lineWidth", d.lineWidth);
    l.add("string", d.string);
    l.add("popType", d.popType);
    l.add("textureFileName", d.textureFileName);
    l.add("psd", d.psd);
}

void dumpInto(std::string& out, const Node& n, int depth, int maxDepth) {
    Line l;
    l.add("name", n.name);
    l.add("uri", n.uri);
    fields(l, n.data);
    // The explicit optional of a string selects the text overload, so custom values are quoted
    // even when they are numbers or booleans.
    for (const auto& [k, v] : n.custom) l.add(("custom." + k).c_str(), std::optional<std::string>(v.toString()));
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.type + l.text() + "\n";
    // Tested after the node's own line is written: maxDepth 1 gives the root alone, and so does 0.
    if (depth + 1 >= maxDepth) return;
    for (const auto& c : n.childs) dumpInto(out, c, depth + 1, maxDepth);
}

}  // namespace

void append(ResList& to, const ResList& from) {
    // Generic so that the same insert serves the string lists and the pairs of anim; repeats are
    // kept.
    auto add = [](auto& a, const auto& b) { a.insert(a.end(), b.begin(), b.end()); };
    add(to.res, from.res);
    add(to.font, from.font);
    add(to.ttffont, from.ttffont);
    add(to.anim, from.anim);
    add(to.plist, from.plist);
}

std::string dump(const Node& node, int maxDepth) {
    std::string out;
    dumpInto(out, node, 0, maxDepth);
    return out;
}

std::string dump(const Tree& tree) {
    std::string out =
        "stage " + engine::numberText(tree.stageWidth) + " x " + engine::numberText(tree.stageHeight) + "\n";
    for (const auto& [name, r] : tree.resolutions)
        out += "resolution " + quoted(name) + " " + engine::numberText(r.width) + " x " + engine::numberText(r.height) +
               "\n";
    return out + dump(tree.root);
}

}  // namespace velmora::layout
