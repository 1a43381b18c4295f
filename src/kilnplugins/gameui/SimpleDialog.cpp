/*
 * Turns firings of a widget's selectors into named events. addSelector hooks a listener and
 * records it, and close unhooks everything on record, so a dialog started again after a close
 * needs its relays added again.
 */
#include "kilnplugins/gameui/SimpleDialog.hpp"

namespace velmora::gameui {

namespace {
ClassModule dialogReg("SimpleDialog", "", [] { return ClassSpec{.make = makeObject<SimpleDialog>}; });
ClassModule rootReg("gameui.RootNode", "", [] {
    auto nothing = [](KilnObject&, std::span<const engine::Value>) { return engine::Value(); };
    return ClassSpec{.make = makeObject<RootNode>, .initialisers = {{"WithStage", nothing}, {"WithNode", nothing}}};
});
}  // namespace

void SimpleDialog::addSelector(const Selector& selector, const std::string& evName) {
    auto ev = std::make_shared<PlainEvent>();
    events[evName] = ev;
    // The relay holds its event weakly: a replaced or dropped event stops being fired.
    auto id = selector.add([w = std::weak_ptr(ev)] {
        if (auto e = w.lock()) e->fire();
    });
    selectors.push_back({selector, id, evName});
}

void SimpleDialog::start() {
    if (uiNode) uiNode->show();
}

void SimpleDialog::close() {
    if (uiNode) uiNode->hide();
    for (auto& r : selectors) {
        r.selector.remove(r.listener);
        // The event itself stays in the map without listeners, so a lookup by name still finds it
        // after closing.
        if (auto it = events.find(r.event); it != events.end() && it->second) it->second->clear();
    }
    selectors.clear();
}

}  // namespace velmora::gameui
