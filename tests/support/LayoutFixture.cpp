/*
 * Generates layout documents, sprite sheets and plain pictures as test input. toValue turns a
 * Document into a tree of engine values, in one of two shapes picked by the file version, and that
 * tree is serialised as an XML or a binary property list. Sheets are written as a texture plus an
 * XML description. The FromJson functions fill the same structs from a parsed description, and
 * writeFromJson runs the whole path from description to files. Lists in engine values count from
 * 1, hence the loops that start there.
 */
#include "support/LayoutFixture.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/Files.hpp"
#include "engine/Image.hpp"

namespace testsupport::layoutfixture {

using engine::Value;

namespace {

Value list(std::initializer_list<Value> items) { return Value::list(items); }

Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
    Value t = Value::table();
    for (const auto& [k, v] : fields) t.set(k, v);
    return t;
}

// ---------------------------------------------------------- the version-4 form

const char* editorType(const std::string& name, const Value& v) {
    // Names come before value types, because the type alone would mislead: rotation is a number
    // and would become Float, and position is a list and would become Generic.
    if (name == "position") return "Position";
    if (name == "contentSize") return "Size";
    if (name == "anchorPoint") return "Point";
    if (name == "scale") return "ScaleLock";
    if (name == "rotation") return "Degrees";
    if (name == "block") return "Block";
    if (name == "ccbFile") return "CCBFile";
    if (v.isBool()) return "Check";
    if (v.isNumber()) return "Float";
    if (v.isString()) return "Text";
    return "Generic";
}

void addProp(Value& props, const std::string& name, Value v) {
    props.push(record({{"name", name}, {"type", editorType(name, v)}, {"value", v}}));
}

// Recurses through the children, so the result holds the whole subtree. Properties form a list of
// records in push order, with m.props after the built-in ones; a name present in both therefore
// appears twice.
Value nodeV4(const Member& m) {
    Value node = Value::table();
    node.set("baseClass", m.kind);
    node.set("customClass", m.customClass);
    node.set("displayName", m.name.empty() ? m.kind : m.name);
    // No name and an empty name are different cases: unnamed leaves the key out, while an empty
    // name is written as an empty string.
    if (!m.unnamed) node.set("memberVarAssignmentName", m.name);
    node.set("memberVarAssignmentType", 1);
    Value props = Value::table();
    // The third component is stored as a double beside the coordinates; the cast passes it on as
    // an integer.
    addProp(props, "position", list({m.position[0], m.position[1], static_cast<int>(m.position[2])}));
    addProp(props, "contentSize", list({m.size[0], m.size[1], static_cast<int>(m.size[2])}));
    addProp(props, "anchorPoint", list({m.anchor[0], m.anchor[1]}));
    addProp(props, "scale", list({m.scale[0], m.scale[1], false, 0}));
    addProp(props, "rotation", m.rotation);
    addProp(props, "visible", m.visible);
    addProp(props, "ignoreAnchorPointForPosition", m.ignoreAnchor);
    // Frames bypass addProp, since their value is a two-item list that editorType would label
    // Generic.
    for (const auto& [prop, f] : m.frames) {
        Value v = list({f.first, f.second});
        props.push(record({{"name", prop}, {"type", "SpriteFrame"}, {"value", v}}));
    }
    if (!m.selector.empty()) addProp(props, "block", list({m.selector, 1}));
    for (const auto& [k, v] : m.props) addProp(props, k, v);
    node.set("properties", props);
    // The customProperties key appears only when there is something to put in it, unlike children,
    // which is written even when empty.
    if (!m.custom.empty()) {
        Value custom = Value::table();
        for (const auto& [k, v] : m.custom) addProp(custom, k, v);
        node.set("customProperties", custom);
    }
    Value children = Value::table();
    for (const auto& c : m.children) children.push(nodeV4(c));
    node.set("children", children);
    return node;
}

// ---------------------------------------------------------- the older form

Value nodeOld(const Member& m) {
    // In this form the properties are one table keyed by name rather than a list of records, and
    // the third component of position and size is dropped.
    Value props = Value::table();
    if (!m.customClass.empty()) props.set("customClass", m.customClass);
    props.set("visible", m.visible);
    // This flag has the opposite sense of ignoreAnchor, hence the negation.
    props.set("isRelativeAnchorPoint", !m.ignoreAnchor);
    props.set("anchorPoint", list({m.anchor[0], m.anchor[1]}));
    props.set("contentSize", list({m.size[0], m.size[1]}));
    props.set("position", list({m.position[0], m.position[1]}));
    props.set("zOrder", 0);
    props.set("scaleX", m.scale[0]);
    props.set("scaleY", m.scale[1]);
    props.set("rotation", m.rotation);
    if (!m.unnamed) props.set("memberVarAssignmentName", m.name);
    for (const auto& [prop, f] : m.frames) {
        props.set(prop, f.second);
        // One spriteFramesFile key serves all frames of the node; a frame without a file leaves it
        // untouched.
        if (!f.first.empty()) props.set("spriteFramesFile", f.first);
    }
    if (!m.selector.empty()) props.set("selector", m.selector);
    // Set after the built-in properties, so an entry in m.props replaces one of the same name.
    for (const auto& [k, v] : m.props) props.set(k, v);
    Value children = Value::table();
    for (const auto& c : m.children) children.push(nodeOld(c));
    return record({{"class", m.kind}, {"properties", props}, {"children", children}});
}

// ---------------------------------------------------------- writers

bool isArray(const engine::Table& t) { return t.count() == t.length(); }

// Quotes need no escaping because the text only lands between tags, not inside attributes. Each
// input character is looked at once, so the ampersands added here are not escaped again.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Seventeen significant digits are enough to read back the same double: 0.1 is written as
// 0.10000000000000001.
std::string realText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

void xmlValue(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Boolean: out += v.asBool() ? "<true/>" : "<false/>"; return;
        case Value::Type::Integer: out += "<integer>" + std::to_string(v.asInt()) + "</integer>"; return;
        case Value::Type::Real: out += "<real>" + realText(v.asNumber()) + "</real>"; return;
        case Value::Type::String: out += "<string>" + escaped(v.asString()) + "</string>"; return;
        case Value::Type::Table: {
            auto t = v.asTable();
            // A table is an array when its entry count equals its list length. An empty table
            // passes as well (0 == 0), so it comes out as an empty array rather than an empty
            // dict.
            if (isArray(*t)) {
                out += "<array>";
                for (const auto& e : t->listPart()) xmlValue(out, e);
                out += "</array>";
            } else {
                out += "<dict>";
                for (const auto& [k, e] : t->entries()) {
                    // Property list keys must be text, so other keys go through toString.
                    out += "<key>" + escaped(k.isString() ? k.asString() : k.toString()) + "</key>";
                    xmlValue(out, e);
                }
                out += "</dict>";
            }
            return;
        }
        // XML property lists have no null, so nil becomes an empty string.
        default: out += "<string></string>"; return;
    }
}

// Writes a binary property list: header, objects, offset table and trailer. add() first numbers
// all values, and only then does encode() run, because the width of a reference depends on the
// number of objects. An instance serves one run() only, since objects_ is not cleared.
class BinaryWriter {
public:
    std::string run(const Value& top) {
        add(top);
        std::size_t n = objects_.size();
        // Must be set before the first encode(). With 300 objects, an index no longer fits one
        // byte, so references take two.
        refSize_ = n < 256 ? 1 : n < 65536 ? 2 : 4;
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& o : objects_) {
            // Offsets count from the start of the file, so the first object, right after the
            // 8-byte header, is at 8.
            offsets.push_back(out.size());
            out += encode(o);
        }
        std::uint64_t table = out.size();
        // The table starts after the last object, so a width that can hold its position can hold
        // each object's offset.
        int offSize = table < 256 ? 1 : table < 65536 ? 2 : 4;
        for (auto off : offsets) out += be(off, offSize);
        // The trailer is 32 bytes: six zeros, the two widths, then three 8-byte numbers for the
        // object count, the top object and the table position. The top object is 0 because add()
        // numbers it first.
        out += std::string(6, '\0');
        out += static_cast<char>(offSize);
        out += static_cast<char>(refSize_);
        return out + be(n, 8) + be(0, 8) + be(table, 8);
    }

private:
    struct Obj {
        Value v;
        // Indices into objects_; left empty for values that are not tables.
        std::vector<int> refs;  // arrays: items; dictionaries: keys, then values
    };

    // Big-endian, lowest n bytes only: be(300, 2) gives 01 2c. Higher bytes are dropped, so n has
    // to be wide enough for v.
    static std::string be(std::uint64_t v, int n) {
        std::string out;
        for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
        return out;
    }
    // A count below 15 sits in the low half of the byte; 15 there means that an integer object
    // with the count follows. For strings (kind 5), length 3 gives 53, and length 20 gives 5f 13
    // and the count in eight bytes.
    static std::string marker(unsigned kind, std::uint64_t count) {
        if (count < 15) return std::string(1, static_cast<char>((kind << 4) | count));
        return std::string(1, static_cast<char>((kind << 4) | 15)) + "\x13" + be(count, 8);
    }

    // Takes its index before descending, so a parent is numbered ahead of its contents. Equal
    // values are not shared; each gets its own object.
    int add(const Value& v) {
        int at = static_cast<int>(objects_.size());
        objects_.push_back({v, {}});
        if (auto t = v.asTable()) {
            std::vector<int> refs;
            if (isArray(*t)) {
                for (const auto& e : t->listPart()) refs.push_back(add(e));
            } else {
                // Keys and values are numbered in turn, but the format wants the key references
                // first. For {a: 1, b: 2} as object 0, the keys are 1 and 3 and the values 2 and
                // 4, so refs becomes 1, 3, 2, 4.
                std::vector<int> values;
                for (const auto& [k, e] : t->entries()) {
                    refs.push_back(add(k.isString() ? k : Value(k.toString())));
                    values.push_back(add(e));
                }
                refs.insert(refs.end(), values.begin(), values.end());
            }
            // Looked up by index only now, because the nested add() calls grow objects_ and may
            // move its elements.
            objects_[static_cast<std::size_t>(at)].refs = std::move(refs);
        }
        return at;
    }

    std::string encode(const Obj& o) const {
        const Value& v = o.v;
        switch (v.type()) {
            case Value::Type::Nil: return std::string(1, '\0');
            case Value::Type::Boolean: return std::string(1, v.asBool() ? '\x09' : '\x08');
            // Integers always take the eight-byte form, which is signed, so negative numbers
            // survive the cast.
            case Value::Type::Integer: return "\x13" + be(static_cast<std::uint64_t>(v.asInt()), 8);
            case Value::Type::Real: return "\x23" + be(std::bit_cast<std::uint64_t>(v.asNumber()), 8);
            case Value::Type::String: return marker(5, v.asString().size()) + v.asString();
            case Value::Type::Table: {
                bool array = isArray(*v.asTable());
                // A dictionary's count is its number of pairs, half of its references.
                std::string b = marker(array ? 10 : 13, array ? o.refs.size() : o.refs.size() / 2);
                for (int r : o.refs) b += be(static_cast<std::uint64_t>(r), refSize_);
                return b;
            }
            default: return marker(5, 0);
        }
    }

    std::vector<Obj> objects_;
    int refSize_ = 1;
};

std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

// The dot must lie in the last path component: "a/b.plist" becomes "a/b", while "a.b/c" stays as
// it is.
std::string withoutExtension(const std::string& path) {
    std::size_t slash = path.rfind('/'), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Fills the image with a colour derived from the seed and a one-pixel border at half brightness.
// The modulo keeps channels within 64 to 223, so the border is visibly darker for each seed. Sizes
// below 1 are raised to 1.
engine::Image placeholder(int w, int h, std::uint32_t seed) {
    engine::Image img(std::max(w, 1), std::max(h, 1));
    std::uint8_t r = 64 + seed % 160, g = 64 + (seed / 7) % 160, b = 64 + (seed / 49) % 160;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool edge = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1;
            std::uint8_t* p = img.at(x, y);
            p[0] = edge ? r / 2 : r;
            p[1] = edge ? g / 2 : g;
            p[2] = edge ? b / 2 : b;
            p[3] = 255;
        }
    return img;
}

// The hash is stable within a run but may differ between standard libraries, so exact colours are
// not something to assert on.
std::uint32_t seedOf(const std::string& s) { return static_cast<std::uint32_t>(std::hash<std::string>{}(s)); }

}  // namespace

// Versions below 4 carry a single stage size and ignore doc.resolutions; from 4 on it is the other
// way round.
Value toValue(const Document& doc) {
    Value top = Value::table();
    if (doc.fileVersion < 4) {
        top.set("fileVersion", doc.fileVersion);
        top.set("stageWidth", doc.stageWidth);
        top.set("stageHeight", doc.stageHeight);
        top.set("centeredOrigin", false);
        top.set("nodeGraph", nodeOld(doc.root));
        return top;
    }
    top.set("fileType", "CocosBuilder");
    top.set("fileVersion", doc.fileVersion);
    Value res = Value::table();
    for (const auto& r : doc.resolutions)
        res.push(record({{"name", r.name}, {"width", r.width}, {"height", r.height}, {"scale", 1}}));
    top.set("resolutions", res);
    top.set("currentResolution", 0);
    top.set("nodeGraph", nodeV4(doc.root));
    return top;
}

std::string xmlPlist(const Value& v) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    xmlValue(out, v);
    return out + "\n</plist>\n";
}

std::string binaryPlist(const Value& v) { return BinaryWriter().run(v); }

bool writeDocument(const Document& doc, const std::string& uri, bool binary) {
    Value v = toValue(doc);
    return engine::files::write(uri, binary ? binaryPlist(v) : xmlPlist(v));
}

bool writePicture(const Picture& p) {
    return engine::image::writePng(placeholder(p.width, p.height, seedOf(p.uri)), p.uri);
}

// Places the frames side by side in one row: 10x8 and 20x12 give a 30x12 texture with the second
// frame at x = 10. The texture lies beside the description under the same base name.
bool writeSheet(const Sheet& s) {
    std::string texture = withoutExtension(s.uri) + ".png";
    // The metadata refers to the texture by file name alone, so the directory is stripped.
    std::string textureName = texture.substr(texture.rfind('/') == std::string::npos ? 0 : texture.rfind('/') + 1);
    int width = 0, height = 1;
    for (const auto& f : s.frames) {
        // Clamped just as placeholder() clamps its sizes; otherwise the copy below could run past
        // the edge of the texture.
        width += std::max(f.width, 1);
        height = std::max(height, f.height);
    }
    engine::Image tex(std::max(width, 1), height);
    Value frames = Value::table();
    int x = 0;
    for (const auto& f : s.frames) {
        engine::Image part = placeholder(f.width, f.height, seedOf(f.name));
        for (int py = 0; py < part.height; ++py)
            for (int px = 0; px < part.width; ++px) std::copy_n(part.at(px, py), 4, tex.at(x + px, py));
        // For the second frame of the example above this gives "{{10,0},{20,12}}".
        std::string rect = "{{" + std::to_string(x) + ",0}," + sizeText(f.width, f.height) + "}";
        frames.set(f.name, record({{"frame", rect},
                                   {"offset", "{0,0}"},
                                   {"rotated", false},
                                   {"sourceColorRect", "{{0,0}," + sizeText(f.width, f.height) + "}"},
                                   {"sourceSize", sizeText(f.width, f.height)}}));
        x += std::max(f.width, 1);
    }
    Value meta = record({{"format", 2},
                         {"realTextureFileName", textureName},
                         {"textureFileName", textureName},
                         {"size", sizeText(tex.width, tex.height)}});
    Value desc = record({{"frames", frames}, {"metadata", meta}});
    // The description is written only if the texture was.
    return engine::image::writePng(tex, texture) && engine::files::write(s.uri, xmlPlist(desc));
}

// ---------------------------------------------------------- the JSON description

namespace {

// Overwrites just the elements that v supplies as numbers. A list of two leaves a third element at
// its earlier value, and a missing list leaves them all, so the defaults of Member stand.
template <std::size_t N>
void numbers(const Value& v, std::array<double, N>& out) {
    if (!v.isTable()) return;
    for (std::size_t i = 0; i < N; ++i) {
        Value e = v.get(Value(static_cast<long long>(i + 1)));
        if (e.isNumber()) out[i] = e.asNumber();
    }
}

// Anything but a table gives an empty result, so an absent section needs no check by the caller.
std::vector<std::pair<std::string, Value>> pairsOf(const Value& v) {
    std::vector<std::pair<std::string, Value>> out;
    if (auto t = v.asTable())
        for (const auto& [k, e] : t->entries()) out.emplace_back(k.asString(), e);
    return out;
}

}  // namespace

Member memberFromJson(const Value& v) {
    Member m;
    m.kind = v.get("kind").asString();
    m.name = v.get("name").asString();
    // Only an absent name sets this; an empty string in the description counts as a name.
    m.unnamed = v.get("name").isNil();
    m.customClass = v.get("class").asString();
    numbers(v.get("pos"), m.position);
    numbers(v.get("size"), m.size);
    numbers(v.get("anchor"), m.anchor);
    numbers(v.get("scale"), m.scale);
    m.rotation = v.get("rotation").asNumber(0);
    // A member is visible unless the description says otherwise.
    m.visible = v.get("visible").isNil() || v.get("visible").asBool();
    m.ignoreAnchor = v.get("ignoreAnchor").asBool();
    // Each property name maps to a pair: the sheet file first, then the frame within it.
    for (const auto& [k, f] : pairsOf(v.get("frames")))
        m.frames.emplace_back(k, Frame{f.get(Value(1)).asString(), f.get(Value(2)).asString()});
    m.selector = v.get("selector").asString();
    m.props = pairsOf(v.get("props"));
    m.custom = pairsOf(v.get("customProps"));
    Value children = v.get("children");
    for (std::size_t i = 1; i <= children.length(); ++i)
        m.children.push_back(memberFromJson(children.get(Value(static_cast<long long>(i)))));
    return m;
}

Document documentFromJson(const Value& v) {
    Document d;
    // Without a version the document is a 5, which selects the newer form in toValue.
    d.fileVersion = static_cast<int>(v.get("fileVersion").asInt(5));
    Value res = v.get("resolutions");
    for (std::size_t i = 1; i <= res.length(); ++i) {
        Value r = res.get(Value(static_cast<long long>(i)));
        d.resolutions.push_back({r.get("name").asString(), r.get("width").asNumber(), r.get("height").asNumber()});
    }
    d.stageWidth = v.get("stageWidth").asNumber();
    d.stageHeight = v.get("stageHeight").asNumber();
    d.root = memberFromJson(v.get("root"));
    return d;
}

std::vector<Picture> picturesFromJson(const Value& v) {
    std::vector<Picture> out;
    for (std::size_t i = 1; i <= v.length(); ++i) {
        Value p = v.get(Value(static_cast<long long>(i)));
        out.push_back(
            {p.get("uri").asString(), static_cast<int>(p.get("w").asInt()), static_cast<int>(p.get("h").asInt())});
    }
    return out;
}

std::vector<Sheet> sheetsFromJson(const Value& v) {
    std::vector<Sheet> out;
    for (std::size_t i = 1; i <= v.length(); ++i) {
        Value s = v.get(Value(static_cast<long long>(i)));
        Sheet sheet{s.get("uri").asString(), {}};
        Value frames = s.get("frames");
        for (std::size_t k = 1; k <= frames.length(); ++k) {
            Value f = frames.get(Value(static_cast<long long>(k)));
            sheet.frames.push_back(
                {f.get("name").asString(), static_cast<int>(f.get("w").asInt()), static_cast<int>(f.get("h").asInt())});
        }
        out.push_back(std::move(sheet));
    }
    return out;
}

// Returns the URIs that could not be written, separated by commas, or an empty string when all
// went well. One failure does not stop the remaining files.
std::string writeFromJson(const Value& description) {
    std::string failed;
    auto note = [&failed](bool ok, const std::string& what) {
        if (!ok) failed += (failed.empty() ? "" : ", ") + what;
    };
    // Taken by value because the prefix is added to the copy. It has to be there before
    // writePicture, which uses the URI both as the target and as the colour seed.
    for (auto p : picturesFromJson(description.get("pictures"))) {
        p.uri = "res://" + p.uri;
        note(writePicture(p), p.uri);
    }
    for (auto s : sheetsFromJson(description.get("sheets"))) {
        s.uri = "res://" + s.uri;
        note(writeSheet(s), s.uri);
    }
    Value docs = description.get("documents");
    for (std::size_t i = 1; i <= docs.length(); ++i) {
        Value d = docs.get(Value(static_cast<long long>(i)));
        Document doc = documentFromJson(d);
        std::string uri = "res://" + d.get("uri").asString();
        note(writeDocument(doc, uri), uri);
        // A "binary" entry names a second file that receives the same document as a binary
        // property list, in addition to the first.
        if (d.get("binary").isString()) {
            std::string copy = "res://" + d.get("binary").asString();
            note(writeDocument(doc, copy, true), copy);
        }
    }
    return failed;
}

}  // namespace testsupport::layoutfixture
