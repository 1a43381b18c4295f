/*
 * Keeps one choice among a table of switches, identified by key. Layout children in toNode,
 * addSwitch and newWithSwitch each append an entry and hang two listeners on the switch through
 * watch. A switch turning on moves `selected` to its key, and lineUp then pushes that choice out
 * to the live members. Clear events fire while `selected` still has its old value, so listeners
 * get the member that is losing the selection.
 */
#include "kilnplugins/gameui/Group.hpp"

namespace velmora::gameui {

namespace {
static WidgetClass<Group> reg("gameui.Group");
}

std::shared_ptr<Group> Group::create(bool strict) {
    auto g = makeWidget<Group>("gameui.Group");
    g->setStrict(strict);
    return g;
}

std::shared_ptr<Group> Group::newWithSwitch(const Members& switches, bool strict) {
    auto g = makeWidget<Group>("gameui.Group");
    for (const auto& [key, sw] : switches) {
        // The pointer goes in twice, weak and strong, so this entry keeps its switch alive;
        // addSwitch leaves the strong one null.
        g->entries_.push_back({key, sw, sw});
        g->watch(g->entries_.back(), sw);
    }
    // Has to follow the loop: setStrict calls setAuto(false) only on members already in the table.
    g->setStrict(strict);
    return g;
}

void Group::initWithData(const Father& father, const layout::Node& data, Symbols& symbols) {
    UIBase::initWithData(father, data, symbols);
    // toNode adds the children later, so none is selected on joining unless setStrict(true) runs
    // in between.
    strict = false;
}

void Group::toNode(Selectors& selectors, const engine::Agent::Ptr& agent) {
    UIBase::toNode(selectors, agent);
    for (const auto& c : childs) {
        // Exactly the switch class, not one derived from it.
        if (!c->name || !c->type() || c->type()->name() != "gameui.ButtonSwitch") continue;
        if (auto sw = std::dynamic_pointer_cast<ButtonSwitch>(c)) addSwitch(engine::Value(*c->name), sw);
    }
    if (name) {
        selectors[*name + "_ItemSelected"] = Selector::of(evSelected);
        selectors[*name + "_ClearSelected"] = Selector::of(evClearSelected);
        selectors[*name + "_AllCleared"] = Selector::of(evAllCleared);
    }
}

Group::Members Group::members() const {
    Members out;
    for (const auto& e : entries_)
        if (auto sw = e.weak.lock()) out.emplace_back(e.key, sw);
    return out;
}

Group::SwitchPtr Group::member(const engine::Value& key) const {
    if (key.isNil()) return nullptr;
    for (const auto& e : entries_)
        if (e.key == key) return e.weak.lock();
    return nullptr;
}

void Group::setStrict(bool flag) {
    strict = flag;
    for (auto& [k, sw] : members()) sw->setAuto(false);
}

void Group::watch(Entry& entry, const SwitchPtr& sw) {
    std::weak_ptr<Group> weak = std::static_pointer_cast<Group>(self());
    std::weak_ptr<ButtonSwitch> weakSw = sw;
    // The listener copies the key and holds no reference to the entry, because entries_ moves its
    // elements as it grows or shrinks.
    engine::Value key = entry.key;
    entry.onId = sw->evOn->add([weak, key, weakSw](const engine::Node::Ptr&, ui::TouchEvent*, const WidgetPtr&) {
        auto g = weak.lock();
        auto m = weakSw.lock();
        if (!g || !m) return;
        g->evClearSelected->fire(g->selected, g->member(g->selected));
        g->selected = key;
        g->evSelected->fire(key, m, false);
        g->lineUp();
    });
    entry.offId = sw->evOff->add([weak, key, weakSw](const engine::Node::Ptr&, ui::TouchEvent*, const WidgetPtr&) {
        auto g = weak.lock();
        auto m = weakSw.lock();
        // Only the selected member's off counts. When B replaces A, `selected` is already B before
        // lineUp switches A off, so an off event from A stops here.
        if (!g || !m || g->selected.isNil() || !(g->selected == key)) return;
        if (g->strict) {
            // A strict group can't be emptied by switching its selected member off, so the member
            // is put back on.
            m->setState(true);
        } else {
            g->evClearSelected->fire(key, m);
            g->evAllCleared->fire();
            g->selected = engine::Value();
        }
    });
}

void Group::addSwitch(const engine::Value& key, const SwitchPtr& sw) {
    entries_.push_back({key, sw, nullptr});
    watch(entries_.back(), sw);
    // In a strict group with nothing selected, the joining switch becomes the selection at once.
    if (strict && selected.isNil()) {
        evClearSelected->fire(engine::Value(), nullptr);
        selected = key;
        evSelected->fire(key, sw, false);
        lineUp();
    }
}

void Group::lineUp() {
    for (auto& [key, sw] : members()) {
        bool on = !selected.isNil() && key == selected;
        sw->changeState(on);
        sw->setNormal();
    }
}

// Fires only the clear event, not evSelected. An unknown key is stored as it is, and lineUp then
// turns all live members off.
void Group::select(const engine::Value& key) {
    evClearSelected->fire(selected, member(selected));
    selected = key;
    lineUp();
}

void Group::clearSelection() {
    evClearSelected->fire(selected, member(selected));
    evAllCleared->fire();
    selected = engine::Value();
    lineUp();
}

// Drops the selection without firing the group's events, unlike clearSelection.
void Group::reset() {
    selected = engine::Value();
    lineUp();
}

void Group::forget(std::size_t index) {
    // Only the group's listeners: the screen's own stay on the switch.
    if (auto sw = entries_[index].weak.lock()) {
        sw->evOn->remove(entries_[index].onId);
        sw->evOff->remove(entries_[index].offId);
    }
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
}

void Group::removeSwitch(const engine::Value& key) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return forget(i);
}

// Stops at the first match, since forget shifts the later entries down.
void Group::removeSwitch(const SwitchPtr& sw) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].weak.lock() == sw) return forget(i);
}

void Group::removeAllSwitch() {
    while (!entries_.empty()) forget(entries_.size() - 1);
}

}  // namespace velmora::gameui
