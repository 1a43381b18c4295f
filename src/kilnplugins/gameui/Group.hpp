#pragma once
// The radio group: makes one of several switches the selected one. It does
// not own its members (a group from a layout or `create` holds them weakly;
// newWithSwitch keeps the caller's switches). Keys are member names, numbers
// or whatever the creator chose; nil means no selection.

#include <memory>
#include <utility>
#include <vector>

#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class Group : public UIBase {
public:
    using SwitchPtr = std::shared_ptr<ButtonSwitch>;
    using Members = std::vector<std::pair<engine::Value, SwitchPtr>>;

    engine::Value selected;  // nil: none
    bool strict = false;
    std::shared_ptr<SelectedEvent> evSelected = std::make_shared<SelectedEvent>();
    std::shared_ptr<ClearSelectedEvent> evClearSelected = std::make_shared<ClearSelectedEvent>();
    std::shared_ptr<PlainEvent> evAllCleared = std::make_shared<PlainEvent>();

    // A group without a display node, no members and no selection.
    static std::shared_ptr<Group> create(bool strict = false);
    // Over switches the caller holds, in the given order; nothing selected.
    static std::shared_ptr<Group> newWithSwitch(const Members& switches, bool strict = false);

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void toNode(Selectors& selectors, const engine::Agent::Ptr& agent) override;

    void setStrict(bool flag);
    void addSwitch(const engine::Value& key, const SwitchPtr& sw);
    void select(const engine::Value& key);
    SwitchPtr getSelection() const { return member(selected); }
    void clearSelection();
    void reset();
    // The member leaves with the group's listeners; the selected key stays.
    void removeSwitch(const engine::Value& key);
    void removeSwitch(const SwitchPtr& sw);
    void removeAllSwitch();
    // The live members in table order.
    Members members() const;

private:
    struct Entry {
        engine::Value key;
        std::weak_ptr<ButtonSwitch> weak;
        SwitchPtr strong;  // newWithSwitch only
        // The group's own listeners on the member, taken off when it leaves.
        engine::ListenerId onId = 0, offId = 0;
    };
    SwitchPtr member(const engine::Value& key) const;
    void watch(Entry& entry, const SwitchPtr& sw);
    void lineUp();
    void forget(std::size_t index);
    std::vector<Entry> entries_;
};

}  // namespace velmora::gameui
