#pragma once
// Shows and hides a built widget and relays some of its selectors as events
// of its own, without their arguments. The dialog never removes the widget.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class SimpleDialog : public KilnObject {
public:
    struct Relay {
        Selector selector;
        engine::ListenerId listener = 0;
        std::string event;
    };

    SimpleDialog() = default;
    explicit SimpleDialog(WidgetPtr uiNode) : uiNode(std::move(uiNode)) {}

    // Makes events[evName] afresh and fires it on every firing of `selector`.
    void addSelector(const Selector& selector, const std::string& evName);
    void start();
    // Hides the widget and drops every relay with its event's listeners.
    void close();

    WidgetPtr uiNode;
    std::vector<Relay> selectors;
    std::map<std::string, std::shared_ptr<PlainEvent>> events;
};

// A class with two empty constructors, kept for the layouts' sake.
class RootNode : public KilnObject {};

}  // namespace velmora::gameui
