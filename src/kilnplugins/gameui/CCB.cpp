/*
 * Builds a layout document, or a document nested in another, into a tree of widgets. initWithUri
 * resolves the address, loads the shared tree and makes sure there is a father, then calls initCCB
 * for the root. initCCB sets the root's own fields and creates the children; a node that names
 * another document is sent back to initWithUri, so the two methods call each other once per
 * nesting level. A chain of the addresses being built stops a document from containing itself.
 */
#include "kilnplugins/gameui/CCB.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<CCB> reg("gameui.CCB");

// The documents being made, outermost first: one that nests itself
// (directly or through others) is refused instead of recursing without end.
struct Making {
    std::vector<std::string> uris;
};

// Keeps an address on the chain for as long as the object lives. If A nests B and B nests A, the
// chain is A, B when A comes up again, and the constructor throws before pushing. Its destructor
// then does not run, so only the outer marks are popped as the error unwinds.
class MakingDocument {
public:
    explicit MakingDocument(const std::string& uri) {
        auto& chain = engine::moduleState<Making>().uris;
        if (std::find(chain.begin(), chain.end(), uri) != chain.end())
            throw LayoutError("Layout " + uri + " nests itself");
        chain.push_back(uri);
    }
    ~MakingDocument() {
        auto& chain = engine::moduleState<Making>().uris;
        if (!chain.empty()) chain.pop_back();
    }
    // A copy would pop the chain a second time.
    MakingDocument(const MakingDocument&) = delete;
    MakingDocument& operator=(const MakingDocument&) = delete;
};

// "auto" sizes: the content size taken when the toolkit was loaded.
engine::screen::Size autoSize() {
    // Has to run before the globals are read on the next line.
    load();
    return {globals().cWidth, globals().cHeight};
}
}  // namespace

void CCB::initWithData(const Father& father, const layout::Node& data, Symbols& symbols) {
    initCCB(father, data, symbols, {});
}

void CCB::initCCB(const Father& f, const layout::Node& data, Symbols& symbols, const BuildOptions& options,
                  const layout::Tree* tree) {
    // Only position, visibility and name pass from the naming node to the nested document; its
    // other fields are not used.
    if (data.uri && !data.uri->empty()) {
        BuildOptions nested;
        nested.x = data.data.x;
        nested.y = data.data.y;
        nested.visible = data.data.visible;
        nested.name = data.name;
        initWithUri(f, *data.uri, symbols, nested);
        return;
    }
    // Our own copy: what this build sets stays out of the shared tree.
    layout::Node copy;
    // The children are left out of the copy on purpose, as they are read from `data` further down.
    copy.type = data.type;
    copy.name = data.name;
    copy.data = data.data;

    double stageW = tree ? tree->stageWidth : 0, stageH = tree ? tree->stageHeight : 0;
    // A named resolution replaces the document's own stage size, and an unknown name is an error.
    // Without a tree the iterator is only a placeholder, and testing `tree` first keeps it from
    // being compared.
    if (options.filterType) {
        auto it = tree ? tree->resolutions.find(*options.filterType) : decltype(tree->resolutions.end()){};
        if (!tree || it == tree->resolutions.end())
            throw std::runtime_error("Layout " + shorturi + " has no resolution " + *options.filterType);
        stageW = it->second.width;
        stageH = it->second.height;
    }
    // The position comes from the options alone: even an absent one replaces what the root node
    // says.
    copy.data.x = options.x;
    copy.data.y = options.y;
    // The name is taken from the options, then from the node, then made from the address. An empty
    // name in the options still counts as given and leaves the widget unnamed below.
    if (options.name)
        copy.name = options.name;
    else if (!copy.name)
        copy.name = "ccb_" + shorturi;

    // Only fields that are still unset are filled, in the order explicit size, "auto" size, stage
    // size. Width 800 with autoHeight gives 800 by the content height. The record is shared, so
    // whoever passed it in sees these values too.
    if (f.record) {
        auto& r = *f.record;
        std::optional<double> w = options.width, h = options.height;
        if (!w && options.autoWidth) w = autoSize().width;
        if (!h && options.autoHeight) h = autoSize().height;
        if (!r.width) r.width = w ? *w : stageW;
        if (!r.height) r.height = h ? *h : stageH;
        if (!r.anchorx) r.anchorx = -0.5;
        if (!r.anchory) r.anchory = -0.5;
    }
    applyFields(f, copy.data);
    // The children come from the shared tree itself: only the root's own fields differ per build.
    for (const auto& child : data.childs) childs.push_back(createNode(self(), child, symbols));
    // Entered after the children, so this widget replaces an entry they made under the same name.
    if (copy.name && !copy.name->empty()) {
        name = *copy.name;
        symbols[*name] = self();
    }
}

void CCB::initWithUri(const Father& f, const std::string& u, Symbols& symbols, BuildOptions options) {
    std::optional<std::string> base;
    if (f.widget)
        base = f.widget->baseuri;
    else if (f.record)
        base = f.record->baseuri;
    // A relative address is resolved against the folder of the father's document, or against an
    // empty base when there is no father.
    std::string abs = uri::isabs(u) ? u : uri::normalize(uri::join(base.value_or(""), u));
    // Both fields are set before the build because initCCB uses shorturi for the name and in
    // errors, and nested documents resolve against baseuri.
    baseuri = uri::dirname(abs);
    shorturi = abs;
    // This local pointer keeps the tree alive while initCCB works with plain references into it.
    layout::TreePtr tree = loadFromCache(abs);
    Father father = f;
    // A build with no father gets a record of its own, holding either the given node or a new
    // stage that this widget keeps.
    if (!father) {
        auto record = std::make_shared<FatherRecord>();
        if (options.fatherNode) {
            record->node = options.fatherNode;
        } else {
            stage = display_ex::newStage2D();
            record->stage = stage;
        }
        record->baseuri = *baseuri;
        father = record;
    }
    // Has to be a named local, so that the mark lasts until the whole document, with its nested
    // ones, is built.
    MakingDocument mark(abs);
    initCCB(father, tree->root, symbols, options, tree.get());
    // Set after the build, so the options decide: an absent value means visible, whatever the root
    // node says.
    visible = options.visible.value_or(true);
}

std::string placeOf(const UIBase& widget) {
    std::string document = "from data";
    // The search starts at the father, so for a layout widget it finds the document around it and
    // not its own. The nearest layout widget ends the search; if it has no address, the text reads
    // "Layout from data, unnamed member" for a widget without a name.
    for (auto w = widget.father.lock(); w; w = w->father.lock()) {
        if (auto ccb = std::dynamic_pointer_cast<CCB>(w)) {
            if (!ccb->shorturi.empty()) document = ccb->shorturi;
            break;
        }
    }
    return "Layout " + document + ", " + (widget.name ? "member " + *widget.name : std::string("unnamed member"));
}

// Before the widget has a node, this gives the stage it made itself, or null if it made none.
engine::Stage2D* CCB::getStage() const { return node ? node->stage() : (stage ? stage.get() : nullptr); }

}  // namespace velmora::gameui
