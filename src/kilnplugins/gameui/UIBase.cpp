/*
 * Turns a layout tree into widgets, and widgets into engine nodes, in two passes. createNode picks
 * a class and calls initWithData, which fixes the fields from the record and the father's box and
 * makes the children through createNode again; toNode then creates and places the nodes from the
 * top down. Setters store their value first and touch the node only if there is one, so they may
 * be called before the build. remove() takes a widget down together with its children and the
 * layouts it hosts.
 */
#include "kilnplugins/gameui/UIBase.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/Engine.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::gameui {

namespace {

struct State {
    // The class of each node type, looked up once.
    std::unordered_map<std::string, ClassPtr> classes;
    // Installed by NestedDocumentScope. While it is empty, a node with a uri is made by its type
    // like the others.
    NestedDocumentMaker nested;
    // Picture names resolved against their layout's folder, by folder and
    // name: a screen of card tiles resolves the same few thousands of times.
    std::unordered_map<std::string, std::string> absUris;
};

State& state() { return engine::moduleState<State>(); }

// A blend factor name of the layout tree to its number; none for another name.
std::optional<std::uint32_t> blendNumber(const std::optional<std::string>& name) {
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"zero", 0},          {"one", 1},        {"srcColor", 768},    {"invSrcColor", 769}, {"srcAlpha", 770},
        {"invSrcAlpha", 771}, {"dstAlpha", 772}, {"invDstAlpha", 773}, {"dstColor", 774},    {"invDestColor", 775}};
    if (!name) return std::nullopt;
    for (const auto& [n, v] : names)
        if (*name == n) return v;
    return std::nullopt;
}

// Plain containers: nothing of their own.
class PlainNode : public UIBase {};

static WidgetClass<UIBase> regBase("gameui.UIBase", "");
static WidgetClass<PlainNode> regNode("gameui.Node");
static WidgetClass<PlainNode> regMenuNode("gameui.MenuNode");

}  // namespace

SymbolNodes symbolNodes(const Symbols& symbols) {
    SymbolNodes out;
    // Widgets not built yet, or removed again, have no node and are left out.
    for (const auto& [name, w] : symbols)
        if (w && w->node) out[name] = w->node;
    return out;
}

// A live father widget wins over the record. With neither, the box is all zeros, so shares of the
// father and anchor offsets come out as 0.
UIBase::Box UIBase::fatherBox() const {
    Box b;
    if (auto f = father.lock()) {
        b = {f->width, f->height, f->anchorx, f->anchory};
    } else if (fatherRecord) {
        b = {fatherRecord->width.value_or(0), fatherRecord->height.value_or(0), fatherRecord->anchorx.value_or(0),
             fatherRecord->anchory.value_or(0)};
    }
    return b;
}

bool UIBase::attachToFather(const engine::Node::Ptr& child) const {
    if (auto f = father.lock()) {
        // An unbuilt father widget is a failure, not a cue to try the record; toNode turns it into
        // an exception.
        if (!f->node) return false;
        f->node->addChild(child);
        return true;
    }
    if (fatherRecord) {
        if (fatherRecord->node) {
            fatherRecord->node->addChild(child);
            return true;
        }
        if (fatherRecord->stage) {
            fatherRecord->stage->addChild(child);
            return true;
        }
    }
    return false;
}

void UIBase::applyFields(const Father& f, const layout::WidgetData& d, std::optional<std::array<double, 2>> size) {
    if (f.widget)
        father = f.widget;
    else
        fatherRecord = f.record;
    if (!baseuri) {
        if (f.widget)
            baseuri = f.widget->baseuri;
        else if (f.record)
            baseuri = f.record->baseuri;
    }
    Box box = fatherBox();
    anchorx = d.anchorx.value_or(0);
    anchory = d.anchory.value_or(0);
    scaleWidth = d.scaleWidth;
    scaleHeight = d.scaleHeight;
    // A given size comes first, then the record's own width, then a share of the father's:
    // scaleWidth 0.5 under a father 640 wide gives 320. The father's box is read once here, so a
    // later change of its size does not reach this field.
    width = size ? (*size)[0] : d.width ? *d.width : scaleWidth.value_or(0) * box.width;
    height = size ? (*size)[1] : d.height ? *d.height : scaleHeight.value_or(0) * box.height;
    percentx = d.percentx;
    percenty = d.percenty;
    x = d.x ? *d.x : percentx.value_or(0) * box.width;
    y = d.y ? *d.y : percenty.value_or(0) * box.height;
    scalex = d.scalex.value_or(1);
    scaley = d.scaley.value_or(1);
    // Without a relate anchor of its own, a widget puts its anchor on the same point of the
    // father: anchorx -0.5 goes to the father's left edge.
    relateAnchorx = d.relateAnchorx.value_or(anchorx);
    relateAnchory = d.relateAnchory.value_or(anchory);
    anchorEnabled = d.anchorEnabled.value_or(true);
    visible = d.visible.value_or(true);
    rotation = d.rotation.value_or(0);
    z = d.z.value_or(0);
    blendEff = d.blendEff ? std::make_unique<const layout::BlendEff>(*d.blendEff) : nullptr;
    // Assigned only when given, so a record without alpha leaves the earlier value alone.
    if (d.alpha) alpha = d.alpha;
}

// Children are made before this widget enters its own name, so where a descendant carries the same
// name, the outer widget takes the entry in symbols.
void UIBase::makeChildren(const layout::Node& data, Symbols& symbols) {
    for (const auto& child : data.childs) childs.push_back(createNode(self(), child, symbols));
    if (data.name && !data.name->empty()) {
        name = *data.name;
        symbols[*name] = self();
    }
}

void UIBase::initWithData(const Father& f, const layout::Node& data, Symbols& symbols) {
    applyFields(f, data.data);
    makeChildren(data, symbols);
}

void UIBase::init(const Father& f, Symbols& symbols) {
    layout::Node empty;
    initWithData(f, empty, symbols);
}

void UIBase::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    rta = agent;
    node = engine::Node::create();
    if (!attachToFather(node)) throw std::runtime_error("widget built before its father");
    setPosition();
    node->setZ(z);
    node->setScale(scalex, scaley);
    node->setRotation(rotation);
    node->setVisible(visible);
    if (blendEff) {
        // A side without a known name keeps the default factor.
        engine::BlendMode mode;
        if (auto s = blendNumber(blendEff->src)) mode.src = *s;
        if (auto d = blendNumber(blendEff->dst)) mode.dst = *d;
        node->setBlend(mode);
    }
    if (agent) touchNode = ui::getOrRegisterNode(agent, node);
    // The children come last: each hangs its node under this one, and would throw if it were
    // missing.
    for (auto& c : childs) c->toNode(selectors, agent);
}

void UIBase::remove() {
    auto keep = self();  // the father's list may hold the last reference
    // Listeners run while the father, the children and the node are still in place; they are
    // dropped further down.
    evRemoved->fire();
    stopFlash();
    if (auto f = father.lock()) {
        auto& list = f->childs;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == this) {
                list.erase(it);
                break;
            }
        }
    }
    father.reset();
    fatherRecord.reset();
    // The list is moved out and each child's father link cut first, so a child's own remove() does
    // not search or edit the list being walked.
    auto children = std::move(childs);
    childs.clear();
    for (auto& c : children) {
        c->father.reset();
        c->remove();
    }
    // layouts_ is emptied before the walk, so changes to it during a layout's removal cannot
    // disturb the loop.
    for (auto& weak : std::exchange(layouts_, {}))
        if (auto layout = weak.lock(); layout && layout->node) layout->remove();
    evRemoved->clear();
    if (node) {
        // The touch node is looked up through the node, so it goes first.
        if (auto t = ui::touchNodeOf(node)) t->remove();
        node->remove();
    }
    touchNode.reset();
    node.reset();
}

// remove() takes the layouts recorded here down with this widget, yet the weak entries do not keep
// them alive. Pass a root that is already built: one without a node counts as removed and is
// dropped at the next call.
void UIBase::holdLayout(const WidgetPtr& root) {
    // Layouts removed already drop out, so a widget that hosts many in turn keeps few.
    std::erase_if(layouts_, [](const std::weak_ptr<UIBase>& w) {
        auto l = w.lock();
        return !l || !l->node;
    });
    layouts_.push_back(root);
}

// Absolute names pass through untouched. Others are joined to the folder, which is taken from the
// father on first need and then kept in baseuri.
std::string UIBase::toAbsUri(const std::string& u) {
    if (uri::isabs(u)) return u;
    if (!baseuri) {
        if (auto f = father.lock())
            baseuri = f->baseuri;
        else if (fatherRecord)
            baseuri = fatherRecord->baseuri;
    }
    static const std::string none;
    const std::string& base = baseuri ? *baseuri : none;
    std::string key;
    key.reserve(base.size() + 1 + u.size());
    // The zero byte keeps folder and name apart; without it, "a" with "bc" and "ab" with "c" would
    // share one key.
    key.append(base).append(1, '\0').append(u);
    auto& memo = state().absUris;
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    if (memo.size() >= 4096) memo.clear();  // a bound, not a policy: they are cheap to resolve again
    std::string resolved = uri::normalize(uri::join(base, u));
    memo.emplace(std::move(key), resolved);
    return resolved;
}

UIBase& UIBase::withDebug() {
    if (node) {
        auto dot = engine::Node::create();
        dot->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) { c.fillCircle(0, 0, 4); }));
        node->addChild(dot);
    }
    return *this;
}

void UIBase::move(std::optional<double> dx, std::optional<double> dy) {
    x += dx.value_or(0);
    y += dy.value_or(0);
    setPosition();
}

void UIBase::setPosition(std::optional<double> nx, std::optional<double> ny) {
    if (nx) x = *nx;
    if (ny) y = *ny;
    if (!node) return;
    Box b = fatherBox();
    // The offset runs from the father's anchor to the point this widget relates to. Father 640
    // wide with anchorx 0, relateAnchorx -0.5 and x 20: 20 + (-0.5 - 0) * 640 = -300, which is 20
    // in from the left edge.
    node->setPosition(x + (relateAnchorx - b.anchorx) * b.width, y + (relateAnchory - b.anchory) * b.height);
}

std::pair<double, double> UIBase::getNodePosition() const {
    if (!node) return {0, 0};
    auto p = node->position();
    return {p.x, p.y};
}

void UIBase::setRotation(std::optional<double> r) {
    if (r) rotation = *r;
    if (node) node->setRotation(rotation);
}

void UIBase::setScale(std::optional<double> sx, std::optional<double> sy) {
    // A lone x scales both axes, so setScale(2) gives 2 by 2, while a lone y leaves scalex as it
    // was.
    if (sy)
        scaley = *sy;
    else if (sx)
        scaley = *sx;
    if (sx) scalex = *sx;
    if (node) node->setScale(scalex, scaley);
}

void UIBase::setAlpha(double a) {
    alpha = a;
    if (node) node->setAlpha(a);
}

void UIBase::hide() {
    visible = false;
    if (node) node->hide();
}

void UIBase::show() {
    visible = true;
    if (node) node->show();
}

void UIBase::flash(std::optional<double> period) {
    // A call during a flash changes nothing, not even the period. Flashing needs a widget built
    // with an agent, whose frame event drives it.
    if (flashId_ || !rta || !node) return;
    double p = period.value_or(1.0);
    std::weak_ptr<engine::Node> weak = node;
    flashId_ = rta->enterFrame.add([weak, p](double t, double) {
        // Alpha swings by a third around 0.67, from about 0.34 to about 1, once per period.
        if (auto n = weak.lock()) n->setAlpha(0.67 + std::sin(2 * std::numbers::pi * t / p) / 3);
    });
}

void UIBase::stopFlash() {
    if (!flashId_) return;
    if (rta) rta->enterFrame.remove(flashId_);
    flashId_ = 0;
    if (node) node->setAlpha(1);
}

// Puts this widget in the target's place: it copies the anchors, offsets and scale, then moves its
// node under the target's parent, or onto the target's stage when there is no parent. The target
// is hidden, not removed.
void UIBase::replaceNode(UIBase& target) {
    relateAnchorx = target.relateAnchorx;
    relateAnchory = target.relateAnchory;
    if (node) node->setAnchor(target.anchorx, target.anchory);
    x = target.x;
    y = target.y;
    setScale(target.scalex, target.scaley);
    target.hide();
    show();
    if (node && target.node) {
        if (auto tp = target.node->parent()) {
            tp->insertChild(node, target.node);
        } else if (auto st = target.node->stage()) {
            st->insertChild(node, target.node);
        }
        // The widget tree stays as it was, so stand exactly where the target's node is.
        node->setPosition(target.node->position().x, target.node->position().y);
    }
}

// Each scope keeps the maker it displaced and puts it back at its end, so nested scopes must end
// in the reverse order of their start.
NestedDocumentScope::NestedDocumentScope(NestedDocumentMaker maker) : previous_(std::move(state().nested)) {
    state().nested = std::move(maker);
}

NestedDocumentScope::~NestedDocumentScope() { state().nested = std::move(previous_); }

WidgetPtr createNode(const Father& father, const layout::Node& data, Symbols& symbols) {
    if (data.uri && !data.uri->empty() && state().nested) {
        auto maker = state().nested;  // the maker may install scopes of its own
        return maker(father, data, symbols);
    }
    const std::string type = (data.type == "CCBRoot" || data.type == "gameui.MenuNode") ? "gameui.Node" : data.type;
    auto& cls = state().classes[type];
    // If requireClass throws, the empty entry stays and the next call looks the class up again. A
    // class that yields no widget is erased below, so it is not kept either.
    if (!cls) cls = requireClass(type);
    auto w = construct<UIBase>(cls, "new");
    if (!w) {
        state().classes.erase(type);
        throw std::runtime_error("Class " + type + " is not a widget class");
    }
    // The base initWithData comes back here for each child, so the whole subtree of widgets exists
    // on return, still without nodes.
    w->initWithData(father, data, symbols);
    return w;
}

}  // namespace velmora::gameui
