#pragma once
// The widget base class: one widget per node of a layout data tree, each with
// an engine node under its father's node and a touch node in the touch tree.
// Widget classes derive from UIBase and register as "gameui." + class name
// through WidgetClass, so that a node's type finds them in the class registry.
//
// Calling order: initWithData (makes the whole subtree and fills the
// symbols), toNode once (builds engine and touch nodes, fills the selectors),
// the other operations, then remove().

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/layoutData.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/layoutSymbols.hpp"
#include "kilnplugins/ui/ui.hpp"

namespace velmora::gameui {

class UIBase;
using WidgetPtr = std::shared_ptr<UIBase>;

// Widgets by member name.
using Symbols = std::map<std::string, WidgetPtr>;
// The engine nodes of the symbols, in the form the timeline player and the effects take.
SymbolNodes symbolNodes(const Symbols& symbols);

// (display node, touch event, widget); the first two are null when the event
// comes from an operation rather than a touch.
using WidgetEvent = engine::Dispatcher<const engine::Node::Ptr&, ui::TouchEvent*, const WidgetPtr&>;
// A group's selection events: (key, switch, always false) and (key, switch); nil/null without a selection.
using SelectedEvent = engine::Dispatcher<const engine::Value&, const WidgetPtr&, bool>;
using ClearSelectedEvent = engine::Dispatcher<const engine::Value&, const WidgetPtr&>;
using PlainEvent = engine::Dispatcher<>;

// An entry of the selectors table: a shared handle on one widget dispatcher,
// whatever its arguments. Screens attach handlers by selector name.
class Selector {
public:
    Selector() = default;
    template <class... Args>
    static Selector of(std::shared_ptr<engine::Dispatcher<Args...>> d, WidgetPtr uiNode = nullptr) {
        Selector s;
        s.holder_ = d;
        s.type_ = typeid(engine::Dispatcher<Args...>);
        s.add_ = [w = std::weak_ptr(d)](std::function<void()> fn) -> engine::ListenerId {
            auto p = w.lock();
            return p ? p->add([fn = std::move(fn)](Args...) { fn(); }) : 0;
        };
        s.remove_ = [w = std::weak_ptr(d)](engine::ListenerId id) {
            auto p = w.lock();
            return p && p->remove(id);
        };
        s.size_ = [w = std::weak_ptr(d)]() -> std::size_t {
            auto p = w.lock();
            return p ? p->size() : 0;
        };
        s.uiNode = uiNode;
        return s;
    }

    explicit operator bool() const { return holder_ != nullptr; }
    // A handler that takes none of the event's arguments.
    engine::ListenerId add(std::function<void()> fn) const { return add_ ? add_(std::move(fn)) : 0; }
    bool remove(engine::ListenerId id) const { return remove_ && remove_(id); }
    std::size_t size() const { return size_ ? size_() : 0; }
    // The dispatcher itself when its arguments are Args..., else null.
    template <class... Args>
    std::shared_ptr<engine::Dispatcher<Args...>> get() const {
        if (!holder_ || type_ != typeid(engine::Dispatcher<Args...>)) return nullptr;
        return std::static_pointer_cast<engine::Dispatcher<Args...>>(holder_);
    }

    // The button widget a tap selector carries; null for other selectors.
    WidgetPtr uiNode;

private:
    std::shared_ptr<void> holder_;
    std::type_index type_ = typeid(void);
    std::function<engine::ListenerId(std::function<void()>)> add_;
    std::function<bool(engine::ListenerId)> remove_;
    std::function<std::size_t()> size_;
};

// Event dispatchers by selector name; a later entry under a name replaces an earlier one.
using Selectors = std::map<std::string, Selector>;

// What a root is built under when it has no father widget. The origin of
// the box is the node's origin; anchors (-0.5, -0.5) put it at the top-left corner.
struct FatherRecord {
    engine::Node::Ptr node;      // build under this node, or else
    engine::Stage2D::Ptr stage;  // directly on this stage
    std::string baseuri;
    std::optional<double> width, height, anchorx, anchory;
};
using FatherRecordPtr = std::shared_ptr<FatherRecord>;

// The father of a widget being made: a widget, a father record, or neither.
struct Father {
    WidgetPtr widget;
    FatherRecordPtr record;
    Father() = default;
    Father(WidgetPtr w) : widget(std::move(w)) {}        // NOLINT(google-explicit-constructor)
    Father(FatherRecordPtr r) : record(std::move(r)) {}  // NOLINT(google-explicit-constructor)
    // Any widget class's pointer.
    template <class T>
    requires(!std::is_same_v<T, UIBase>) Father(std::shared_ptr<T> w)
        : widget(std::move(w)) {}  // NOLINT(google-explicit-constructor)
    explicit operator bool() const { return widget || record; }
};

class UIBase : public KilnObject {
public:
    // Fields copied from the data node, with their defaults filled in.
    std::weak_ptr<UIBase> father;
    FatherRecordPtr fatherRecord;  // a root's father in place of a widget
    std::vector<WidgetPtr> childs;
    std::optional<std::string> name;
    std::optional<std::string> baseuri;
    double anchorx = 0, anchory = 0;
    double width = 0, height = 0;
    std::optional<double> scaleWidth, scaleHeight;
    double x = 0, y = 0;
    std::optional<double> percentx, percenty;
    double relateAnchorx = 0, relateAnchory = 0;
    double scalex = 1, scaley = 1;
    double rotation = 0;
    double z = 0;
    bool visible = true;
    bool anchorEnabled = true;
    std::unique_ptr<const layout::BlendEff> blendEff;  // apart: few widgets blend, and every widget would carry it
    std::optional<double> alpha;
    std::shared_ptr<PlainEvent> evRemoved = std::make_shared<PlainEvent>();

    // From the build until removal.
    engine::Node::Ptr node;
    ui::NodePtr touchNode;
    engine::Agent::Ptr rta;

    // Makes the widget and its subtree from a data node (children through
    // createNode), entering named widgets into the symbols after their children.
    virtual void initWithData(const Father& father, const layout::Node& data, Symbols& symbols);
    // A widget from an empty data record.
    void init(const Father& father, Symbols& symbols);

    // The build: engine node as the father node's last child, placement,
    // z, scale, rotation, visibility, blend, touch node, then the children.
    // Subclasses run the base build first and then add their own.
    virtual void toNode(Selectors& selectors, const engine::Agent::Ptr& agent);

    // Removes the widget and its subtree, and the layouts held with holdLayout;
    // a second call does nothing.
    virtual void remove();
    // A layout built under this widget: no child of its document, but removed
    // with it, so that its per-frame work (flashes, effects) ends with it.
    void holdLayout(const WidgetPtr& root);

    std::string toAbsUri(const std::string& uri);
    const engine::Node::Ptr& getNode() const { return node; }
    UIBase& withDebug();
    void move(std::optional<double> dx, std::optional<double> dy = std::nullopt);
    // Stores what is given and places the node again.
    void setPosition(std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);
    std::pair<double, double> getPosition() const { return {x, y}; }
    std::pair<double, double> getNodePosition() const;
    void setRotation(std::optional<double> r);
    void setScale(std::optional<double> sx, std::optional<double> sy = std::nullopt);
    std::pair<double, double> getScale() const { return {scalex, scaley}; }
    void setAlpha(double a);
    void hide();
    void show();
    void flash(std::optional<double> period = std::nullopt);
    void stopFlash();
    bool flashing() const { return flashId_ != 0; }
    void replaceNode(UIBase& target);

    // The father's box: size and anchors, from the father widget or record.
    struct Box {
        double width = 0, height = 0, anchorx = 0, anchory = 0;
    };
    Box fatherBox() const;
    // Appends `child` where this widget's node goes: the father widget's node,
    // the father record's node or stage. False when there is none.
    bool attachToFather(const engine::Node::Ptr& child) const;
    WidgetPtr self() { return std::static_pointer_cast<UIBase>(shared_from_this()); }

protected:
    // Takes the base fields of the data record with their defaults (before the children are made);
    // a picture's size, when given, stands in for the record's width and height.
    void applyFields(const Father& father, const layout::WidgetData& data,
                     std::optional<std::array<double, 2>> size = std::nullopt);
    // Makes the children and enters the widget under its name.
    void makeChildren(const layout::Node& data, Symbols& symbols);

private:
    engine::ListenerId flashId_ = 0;
    std::vector<std::weak_ptr<UIBase>> layouts_;
};

// Makes the widget of a data node with its subtree: "CCBRoot" and
// "gameui.MenuNode" give gameui.Node, any other type is a class name looked up
// once in the class registry. Throws when the type names no widget class.
WidgetPtr createNode(const Father& father, const layout::Node& data, Symbols& symbols);

// Makes the widget of a data node that names a nested document.
using NestedDocumentMaker = std::function<WidgetPtr(const Father& father, const layout::Node& data, Symbols& symbols)>;
// While one lives, createNode hands every node naming a nested document to
// its maker instead of making a gameui.CCB: an entry module that builds
// nested documents its own way installs one around its build.
class NestedDocumentScope {
public:
    explicit NestedDocumentScope(NestedDocumentMaker maker);
    ~NestedDocumentScope();
    NestedDocumentScope(const NestedDocumentScope&) = delete;
    NestedDocumentScope& operator=(const NestedDocumentScope&) = delete;

private:
    NestedDocumentMaker previous_;
};

// Registers the widget class T under `name` ("gameui.Button3State") on the
// class `baseName`, so that createNode finds it.
template <class T>
struct WidgetClass {
    explicit WidgetClass(const char* name, const char* baseName = "gameui.UIBase")
        : reg(name, baseName, [] { return ClassSpec{.make = makeObject<T>}; }) {}
    ClassModule reg;
};

// Makes a widget of class T outside a layout (T registered as a widget class).
template <class T>
std::shared_ptr<T> makeWidget(const std::string& className) {
    return construct<T>(requireClass(className), "new");
}

}  // namespace velmora::gameui
