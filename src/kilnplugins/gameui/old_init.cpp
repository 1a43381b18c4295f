/*
 * Builds widgets from layout documents, from trees already converted and from JSON data files. An
 * entry opens a Session, resolves its URI against a movable base, gets the tree from a weak cache,
 * builds the widgets under a father and then calls toNode to put them on engine nodes. Nested
 * documents come back into makeNested, which uses the same base and cache and refuses a document
 * that contains itself. The base, the cache, the list of documents being made and the trees in use
 * are shared module state, so one call can change how the next resolves a relative URI.
 */
#include "kilnplugins/gameui/old_init.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::old_init {

using gameui::Father;
using gameui::FatherRecord;
using gameui::Selectors;
using gameui::Symbols;
using gameui::WidgetPtr;

namespace {

struct State {
    std::string base = "res://data/ui";
    // Keyed by the URI text passed to loadFromCache. An entry whose tree has died stays in the map
    // until the same URI is converted again and replaces it.
    std::unordered_map<std::string, std::weak_ptr<const layout::Tree>> converted;
    std::vector<std::string> building;  // the documents being made, outermost first
    // The trees a build in progress has used: held until it ends, so that a
    // document nested twice is converted once per build.
    int builds = 0;
    std::vector<layout::TreePtr> inUse;
};

State& state() { return engine::moduleState<State>(); }

// Marks a document as being made, so that one that nests itself (directly or
// through others) is refused instead of recursing without end.
class Building {
public:
    // Throws before the push, and a constructor that throws gets no destructor call, so the list
    // stays balanced. If A nests B and B nests A, the list holds A, B when A comes up again, and
    // that third mark is refused. The same document twice side by side is fine, since the first
    // mark is gone by then.
    explicit Building(const std::string& uri) {
        auto& b = state().building;
        if (std::find(b.begin(), b.end(), uri) != b.end()) throw LayoutError("Layout " + uri + " nests itself");
        b.push_back(uri);
    }
    ~Building() {
        if (!state().building.empty()) state().building.pop_back();
    }
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
};

// One build of an entry, from its start to its end.
class Session {
public:
    // Sessions can overlap when one entry runs inside another, so they are counted.
    Session() { ++state().builds; }
    ~Session() {
        // Only the outermost session releases the trees; an inner one that ends first leaves them
        // for the build around it.
        if (--state().builds <= 0) {
            state().builds = 0;
            state().inUse.clear();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// A nested document: a plain container made from the nested document's own
// root, placed and shown as the outer document's node says.
WidgetPtr makeNested(const Father& father, const layout::Node& data, Symbols& symbols) {
    // The node must have its uri set, as it is read unchecked. An absolute URI here also moves the
    // base for the relative ones that follow.
    std::string abs = toAbsolute(*data.uri);
    // Marked before loading, so a document that nests itself is refused before it is loaded again,
    // and held until return so that initWithData runs under the mark.
    Building mark(abs);
    layout::TreePtr tree = loadFromCache(abs);
    layout::Node root = tree->root;  // our copy: this build's values stay out of the cache
    root.type = "CCBRoot";
    root.name = "ccb_" + *data.uri;
    root.uri.reset();
    // Position and visibility are taken over even when the outer node leaves them unset, which
    // clears the nested root's own values. The rest of the nested root's data, such as its size
    // and scale, is kept.
    root.data.x = data.data.x;
    root.data.y = data.data.y;
    root.data.visible = data.data.visible;
    auto w = gameui::makeWidget<gameui::UIBase>("gameui.Node");
    w->baseuri = uri::dirname(abs);
    w->initWithData(father, root, symbols);
    return w;
}

std::shared_ptr<gameui::CCB> makeRoot(const std::string& abs) {
    auto root = gameui::makeWidget<gameui::CCB>("gameui.CCB");
    if (!root) throw std::runtime_error("gameui.CCB is not a layout widget class");
    root->baseuri = uri::dirname(abs);
    // makeLayout uses this as the document's identity when it checks for self-nesting.
    root->shorturi = abs;
    return root;
}

// Makes the layout widget from its data with nested documents made our way.
void makeLayout(gameui::CCB& root, const Father& father, const layout::Tree& tree, Symbols& symbols,
                const gameui::BuildOptions& options) {
    // Makes makeNested the maker of nested documents for as long as the scope lives, here until
    // the layout is built.
    gameui::NestedDocumentScope scope(makeNested);
    // A root without a URI, as newCCBWithData makes it, has no identity to mark; documents nested
    // in it are still marked by makeNested.
    if (root.shorturi.empty()) {
        root.initCCB(father, tree.root, symbols, options, &tree);
        return;
    }
    Building mark(root.shorturi);
    root.initCCB(father, tree.root, symbols, options, &tree);
}

// A plain container of w × h whose top-left corner is the record's origin:
// the father of what create and createWithCCB build.
WidgetPtr makeBox(const gameui::FatherRecordPtr& record, double w, double h) {
    record->width = w;
    record->height = h;
    // Anchors count from the centre, so 0 is the middle and -0.5 the left or top edge. Record and
    // box carry the same size and anchors, so keep the two in step.
    record->anchorx = record->anchory = -0.5;
    layout::Node box;
    box.type = "gameui.Node";
    box.data.width = w;
    box.data.height = h;
    box.data.anchorx = box.data.anchory = -0.5;
    box.data.relateAnchorx = box.data.relateAnchory = -0.5;
    box.data.x = box.data.y = 0;
    // The box has no name and gets a throwaway map, leaving the caller's symbols untouched; finish
    // enters it as "root".
    Symbols none;
    return gameui::createNode(record, box, none);
}

// The father's size for a document: the options' width and height ("auto":
// the content size the toolkit took), else the chosen resolution's or the
// document's stage size.
std::array<double, 2> boxSize(const layout::Tree& tree, const std::string& abs, const gameui::BuildOptions& o) {
    // Later choices override earlier ones, each side by itself. With a stage of 480 x 320, a
    // chosen resolution of 960 x 640 and an options width of 500, the result is 500 x 640.
    double w = tree.stageWidth, h = tree.stageHeight;
    if (o.filterType) {
        auto it = tree.resolutions.find(*o.filterType);
        // An unknown resolution name is an error even when the options give both width and height.
        if (it == tree.resolutions.end())
            throw std::runtime_error("Layout " + abs + " has no resolution " + *o.filterType);
        w = it->second.width;
        h = it->second.height;
    }
    if (o.width)
        w = *o.width;
    else if (o.autoWidth)
        w = globals().cWidth;
    if (o.height)
        h = *o.height;
    else if (o.autoHeight)
        h = globals().cHeight;
    return {w, h};
}

Staged finish(Staged out, const WidgetPtr& father, Symbols& symbols, Selectors& selectors,
              const engine::Agent::Ptr& agent) {
    // Entered after the widgets are built, so it replaces any widget that a document itself named
    // "root".
    symbols["root"] = father;
    // Hands the father to the stage, so that LayoutStage::remove takes the widgets down with it.
    if (out.stage) out.stage->root = father;
    father->toNode(selectors, agent);
    // The maps are copied into the result, so a caller who passed maps finds the entries in both
    // places.
    out.symbols = symbols;
    out.selectors = selectors;
    return out;
}

// ---- layout data files: a JSON list of data nodes in the tree's own terms

using Data = layout::WidgetData;
using engine::Value;

// Each table pairs a JSON key with the member it fills, and DataFileReader::data loops over them.
// A plain number, flag or text field needs just a row in its table to become readable; animFlag,
// color, inset, blendEff, sets and psd have their own code because of their shape or range.
const std::pair<const char*, std::optional<double> Data::*> kNumbers[] = {
    {"anchorx", &Data::anchorx},
    {"anchory", &Data::anchory},
    {"width", &Data::width},
    {"height", &Data::height},
    {"scaleWidth", &Data::scaleWidth},
    {"scaleHeight", &Data::scaleHeight},
    {"x", &Data::x},
    {"y", &Data::y},
    {"percentx", &Data::percentx},
    {"percenty", &Data::percenty},
    {"relateAnchorx", &Data::relateAnchorx},
    {"relateAnchory", &Data::relateAnchory},
    {"scalex", &Data::scalex},
    {"scaley", &Data::scaley},
    {"rotation", &Data::rotation},
    {"z", &Data::z},
    {"animFps", &Data::animFps},
    {"alpha", &Data::alpha},
    {"fontSize", &Data::fontSize},
    {"lineWidth", &Data::lineWidth},
};
const std::pair<const char*, std::optional<bool> Data::*> kFlags[] = {
    {"visible", &Data::visible}, {"anchorEnabled", &Data::anchorEnabled},
    {"flipx", &Data::flipx},     {"flipy", &Data::flipy},
    {"enabled", &Data::enabled}, {"state", &Data::state},
};
const std::pair<const char*, std::optional<std::string> Data::*> kTexts[] = {
    {"image", &Data::image},
    {"action", &Data::action},
    {"normal", &Data::normal},
    {"selected", &Data::selected},
    {"disabled", &Data::disabled},
    {"normal_on", &Data::normal_on},
    {"selected_on", &Data::selected_on},
    {"normal_off", &Data::normal_off},
    {"selected_off", &Data::selected_off},
    {"selector", &Data::selector},
    {"fontType", &Data::fontType},
    {"font", &Data::font},
    {"string", &Data::string},
    {"popType", &Data::popType},
    {"textureFileName", &Data::textureFileName},
};

// Bounds the recursion between list and node. The top list is depth 0 and depth 200 still passes,
// so 201 levels of lists are accepted.
constexpr int kMaxDataDepth = 200;

// Reads a data file's nodes; anything of the wrong shape names the file and
// where in it, and nothing is built.
class DataFileReader {
public:
    explicit DataFileReader(std::string file) : file_(std::move(file)) {}

    // Reads a list and, through node, everything below it. The at text grows on the way down so
    // that an error can name its place.
    std::vector<layout::Node> list(const Value& v, const std::string& at, int depth) {
        if (depth > kMaxDataDepth) bad(at, "is nested too deep");
        if (!isList(v)) bad(at, "must be a list of data nodes");
        std::vector<layout::Node> out;
        const auto& items = v.asTable()->listPart();
        // Positions in messages count from 1: the second child of the first node is reported as
        // "the file[1].childs[2]".
        for (std::size_t i = 0; i < items.size(); ++i)
            out.push_back(node(items[i], at + "[" + std::to_string(i + 1) + "]", depth));
        return out;
    }

private:
    [[noreturn]] void bad(const std::string& at, const std::string& what) const {
        throw LayoutError("Layout data " + file_ + ": " + at + " " + what);
    }
    // Equal count and length mean that there are no keyed entries beside the list part. An empty
    // table passes as an empty list.
    static bool isList(const Value& v) { return v.isTable() && v.asTable()->count() == v.asTable()->length(); }

    // A missing key gives an unset field and an empty text stays a set one; any other type is an
    // error.
    std::optional<std::string> text(const Value& t, const char* key, const std::string& at) const {
        Value v = t.get(Value(key));
        if (v.isNil()) return std::nullopt;
        if (!v.isString()) bad(at + "." + key, "must be a text");
        return v.asString();
    }
    double number(const Value& v, const std::string& at) const {
        // Infinities and NaN are refused too, so sizes and positions from a file are finite.
        if (!v.isNumber() || !std::isfinite(v.asNumber())) bad(at, "must be a number");
        return v.asNumber();
    }
    std::array<double, 4> four(const Value& v, const std::string& at) const {
        if (!isList(v) || v.length() != 4) bad(at, "must be a list of four numbers");
        std::array<double, 4> out{};
        // An element that is not a number is reported under the name of the list, without its
        // index.
        for (std::size_t i = 0; i < 4; ++i) out[i] = number(v.asTable()->listPart()[i], at);
        return out;
    }

    layout::WidgetData data(const Value& d, const std::string& at) const {
        layout::WidgetData out;
        // The data record is optional: without it the node has every widget field unset.
        if (d.isNil()) return out;
        if (!d.isTable()) bad(at, "must be a record");
        // Only known keys are looked up, so a misspelt or extra key is ignored without an error.
        for (const auto& [key, field] : kNumbers)
            if (Value v = d.get(Value(key)); !v.isNil()) out.*field = number(v, at + "." + key);
        for (const auto& [key, field] : kFlags) {
            Value v = d.get(Value(key));
            if (v.isNil()) continue;
            if (!v.isBool()) bad(at + "." + key, "must be true or false");
            out.*field = v.asBool();
        }
        for (const auto& [key, field] : kTexts) out.*field = text(d, key, at);
        if (Value v = d.get(Value("animFlag")); !v.isNil()) {
            double flag = number(v, at + ".animFlag");
            // Compared before the conversion to int, so 0.5 is refused instead of being cut down
            // to 0.
            if (flag != 0 && flag != 1) bad(at + ".animFlag", "must be 0 or 1");
            out.animFlag = int(flag);
        }
        if (Value v = d.get(Value("color")); !v.isNil()) out.color = four(v, at + ".color");
        if (Value v = d.get(Value("inset")); !v.isNil()) out.inset = four(v, at + ".inset");
        if (Value v = d.get(Value("blendEff")); !v.isNil()) {
            if (!v.isTable()) bad(at + ".blendEff", "must be a record");
            // Either side may be missing and then stays unset; the factor names themselves are not
            // checked here.
            out.blendEff = layout::BlendEff{text(v, "src", at + ".blendEff"), text(v, "dst", at + ".blendEff")};
        }
        // The one key has two shapes, and at most one of the two fields is filled. A text goes to
        // sets; a record goes to stateSets, where a look that is left out becomes an empty path.
        if (Value v = d.get(Value("sets")); v.isString()) {
            out.sets = v.asString();
        } else if (v.isTable()) {
            std::string where = at + ".sets";
            out.stateSets =
                layout::ButtonSheets{text(v, "normal", where).value_or(""), text(v, "selected", where).value_or(""),
                                     text(v, "disabled", where).value_or("")};
        } else if (!v.isNil()) {
            bad(at + ".sets", "must be a text or a record");
        }
        if (Value v = d.get(Value("psd")); !v.isNil()) {
            if (!v.isTable()) bad(at + ".psd", "must be a record");
            // Kept as the table it is; its entries are not checked here.
            out.psd = v;
        }
        return out;
    }

    layout::Node node(const Value& v, const std::string& at, int depth) {
        if (!v.isTable()) bad(at, "must be a data node");
        layout::Node n;
        auto type = text(v, "type", at);
        // Only presence is checked here; whether the name is a known widget class is not this
        // reader's concern.
        if (!type || type->empty()) bad(at + ".type", "must name a widget class");
        n.type = *type;
        n.name = text(v, "name", at);
        n.uri = text(v, "uri", at);
        n.data = data(v.get(Value("data")), at + ".data");
        // Children are one level deeper than the list that holds this node. Without the key the
        // node simply has none.
        if (Value c = v.get(Value("childs")); !c.isNil()) n.childs = list(c, at + ".childs", depth + 1);
        return n;
    }

    std::string file_;
};

}  // namespace

std::string toAbsolute(const std::string& u) {
    if (uri::isabs(u)) {
        // A lookup with a lasting effect: after an absolute URI, relative ones are joined onto
        // that URI's folder, whether or not the document can then be loaded.
        state().base = uri::dirname(u);
        return u;
    }
    return uri::join(state().base, u);
}

const std::string& baseUri() { return state().base; }

bool building() { return state().builds > 0; }

layout::TreePtr loadFromCache(const std::string& u) {
    gameui::load();
    auto it = state().converted.find(u);
    // An expired entry fails the lock and falls through to a new conversion.
    if (it != state().converted.end())
        if (auto tree = it->second.lock()) return tree;
    auto tree = std::make_shared<const layout::Tree>(ccb_converter::convertCCBToKilnUI(u));
    // Stored after the conversion has succeeded, so a document that throws leaves the cache as it
    // was.
    state().converted[u] = tree;
    // The cache alone would not keep the tree alive. Outside a build nothing is held here, and the
    // tree lives as long as the caller keeps the returned pointer.
    if (state().builds > 0) state().inUse.push_back(tree);
    return tree;
}

gameui::Built newCCB(const engine::Agent::Ptr& agent, const Father& father, const std::string& uri, Symbols* symbols,
                     Selectors* selectors) {
    gameui::load();
    // Must start before loadFromCache, which holds trees only while a build is counted.
    Session session;
    Symbols localSymbols;
    Selectors localSelectors;
    // Refers to the caller's map when one is given, so it is filled in place as the build goes on
    // and can carry entries from earlier builds.
    Symbols& syms = symbols ? *symbols : localSymbols;
    Selectors& sel = selectors ? *selectors : localSelectors;
    std::string abs = toAbsolute(uri);
    // Loaded before any stage is made, so a failure here has nothing to take down.
    layout::TreePtr tree = loadFromCache(abs);
    auto root = makeRoot(abs);
    Father f = father;
    // Without a father the layout gets a stage of its own, kept by the root widget, and a record
    // that stands in for the father widget.
    if (!f) {
        auto record = std::make_shared<FatherRecord>();
        root->stage = display_ex::newStage2D();
        record->stage = root->stage;
        record->baseuri = *root->baseuri;
        f = record;
    }
    try {
        makeLayout(*root, f, *tree, syms, {});
        // Set after the layout is built and before toNode, so that this value is the one in place
        // when the nodes are made.
        root->visible = true;
        root->toNode(sel, agent);
        // Only a father that is a widget can hold the layout; under a plain record the returned
        // Built carries the root.
        if (father.widget) father.widget->holdLayout(root);
    } catch (...) {
        // A bad document leaves nothing on the display, its own stage included.
        root->remove();
        // The stage goes after the widgets on it, and is moved out first so that the root no
        // longer refers to it.
        if (auto stage = std::move(root->stage)) stage->remove();
        throw;
    }
    return gameui::Built{root, syms, sel};
}

gameui::Built newCCBWithData(const engine::Agent::Ptr& agent, const Father& father, const layout::Tree& data,
                             Symbols* symbols, Selectors* selectors) {
    gameui::load();
    Session session;
    // Unlike newCCB, no stage is made here, so a father is required and checked before anything is
    // built.
    if (!father) throw std::runtime_error("newCCBWithData needs a father widget or record");
    Symbols localSymbols;
    Selectors localSelectors;
    Symbols& syms = symbols ? *symbols : localSymbols;
    Selectors& sel = selectors ? *selectors : localSelectors;
    auto root = gameui::makeWidget<gameui::CCB>("gameui.CCB");
    makeLayout(*root, father, data, syms, {});
    root->toNode(sel, agent);
    if (father.widget) father.widget->holdLayout(root);
    return gameui::Built{root, syms, sel};
}

std::array<double, 2> getImageSize(const std::string& uri) { return gameui::getImageSize(uri); }

std::array<double, 2> getAniSize(const std::string& uri, const std::string& action, double fps, int flag) {
    return gameui::getAniSize(uri, action, fps, flag);
}

std::shared_ptr<LayoutStage> LayoutStage::create() {
    // make_shared needs a public constructor; the private Key type in its signature points callers
    // to create.
    auto stage = std::make_shared<LayoutStage>(Key{});
    display_ex::addStage(engine::Stage::Ptr(stage));
    return stage;
}

void LayoutStage::remove() {
    // A second call on a removed stage does nothing.
    if (isRemoved()) return;
    // Moved out before the call, so the stage no longer refers to the father while its removal
    // runs.
    if (auto r = std::move(root)) r->remove();
    // Works on a copy of the list, since removing a node may change the stage's own list during
    // the loop.
    for (auto rest = children(); auto& n : rest) n->remove();
    engine::Stage2D::remove();
}

Staged create(const std::vector<layout::Node>& data, const engine::Agent::Ptr& agent, Symbols* symbols,
              Selectors* selectors) {
    return create(data, agent, symbols, selectors, globals().BASE_DATA_UI_URI);
}

Staged create(const std::vector<layout::Node>& data, const engine::Agent::Ptr& agent, Symbols* symbols,
              Selectors* selectors, const std::string& base) {
    gameui::load();
    // The list's folder is where its nested documents and older labels' fonts
    // are found too; without one the base stays where it was.
    if (!base.empty()) state().base = base;
    Session session;
    Symbols localSymbols;
    Selectors localSelectors;
    Symbols& syms = symbols ? *symbols : localSymbols;
    Selectors& sel = selectors ? *selectors : localSelectors;
    Staged out;
    out.stage = LayoutStage::create();
    try {
        auto record = std::make_shared<FatherRecord>();
        record->node = out.stage->newNode();
        // The record gets the argument itself, so with an empty base it is empty even though the
        // shared base still has a value.
        record->baseuri = base;
        auto size = engine::screen::contentSize();
        WidgetPtr father = makeBox(record, size.width, size.height);
        {
            gameui::NestedDocumentScope scope(makeNested);
            // finish calls toNode on the father only, so each node made is put into its childs, in
            // list order.
            for (const auto& node : data) father->childs.push_back(gameui::createNode(father, node, syms));
        }
        return finish(std::move(out), father, syms, sel, agent);
    } catch (...) {
        out.stage->remove();
        throw;
    }
}

Staged create(const std::string& dataUri, const engine::Agent::Ptr& agent, Symbols* symbols, Selectors* selectors) {
    std::string abs = toAbsolute(dataUri);
    auto text = engine::files::read(engine::resolveResourcePath(uri::absolute(abs)));
    if (!text) throw LayoutError("Cannot open uri " + abs);
    std::vector<layout::Node> nodes;
    try {
        // The whole file is read into nodes before the stage is made, so a wrong shape near its
        // end leaves nothing half built.
        nodes = DataFileReader(abs).list(engine::json::parse(*text), "the file", 0);
    } catch (const engine::json::Error& e) {
        throw LayoutError("Layout data " + abs + ": " + e.what());
    }
    return create(nodes, agent, symbols, selectors, uri::dirname(abs));
}

Staged createWithCCB(const engine::Node::Ptr& fatherNode, const std::string& uri, const engine::Agent::Ptr& agent,
                     Symbols* symbols, Selectors* selectors, const gameui::BuildOptions& options) {
    gameui::load();
    Session session;
    Symbols localSymbols;
    Selectors localSelectors;
    Symbols& syms = symbols ? *symbols : localSymbols;
    Selectors& sel = selectors ? *selectors : localSelectors;
    std::string abs = toAbsolute(uri);
    layout::TreePtr tree = loadFromCache(abs);
    // Worked out before the stage exists, so an unknown resolution fails with nothing on the
    // display.
    auto size = boxSize(*tree, abs, options);
    Staged out;
    // Under a node the caller gave, no stage is made and the result's stage stays null.
    if (!fatherNode) out.stage = LayoutStage::create();
    try {
        auto record = std::make_shared<FatherRecord>();
        record->node = fatherNode ? fatherNode : out.stage->newNode();
        record->baseuri = uri::dirname(abs);
        WidgetPtr father = makeBox(record, size[0], size[1]);
        auto root = makeRoot(abs);
        makeLayout(*root, father, *tree, syms, options);
        // The caller's option decides, and without one the root is visible.
        root->visible = options.visible.value_or(true);
        father->childs.push_back(root);
        return finish(std::move(out), father, syms, sel, agent);
    } catch (...) {
        if (out.stage) out.stage->remove();
        throw;
    }
}

}  // namespace velmora::old_init
