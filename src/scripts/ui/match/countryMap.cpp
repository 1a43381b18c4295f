/*
 * Builds the stage map's widgets from their layouts and wires their switches, taps and drags. The
 * create functions at the end pack their arguments into an array and go through the class
 * registry; the initialisers registered at the top unpack that array by position and call init, so
 * both ends must keep the same order. A map finds the last open stage, makes buttons up to it and
 * joins their switches in one group keyed by stage number, whose selections go out as events. The
 * unlock animation lives in balanceLevelAction, so maps and buttons ask there to start or remove
 * it. DragArea stands apart from the widgets and only turns drags on a node into a pair of x
 * values.
 */
#include "scripts/ui/match/countryMap.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/balanceLevelAction.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "settings/worldmap/worldmap.hpp"

namespace velmora::matchMap {

using engine::Value;

namespace {

// Reading past the end gives an empty Value, so an initialiser called with fewer arguments falls
// back to its defaults, such as side 1, instead of reading out of range.
Value at(std::span<const Value> a, std::size_t i) { return i < a.size() ? a[i] : Value(); }
// Anything but a function becomes an empty std::function, so whoever receives it must test it
// before calling. The Value is captured by copy and so outlives the argument array.
std::function<void()> fnOf(const Value& v) {
    if (!v.isFunction()) return {};
    return [v] { v.call(); };
}
// The reverse of fnOf. An empty function must travel as an empty Value: wrapped, it would look
// callable on the other side and throw when called.
Value fnValue(std::function<void()> fn) {
    if (!fn) return Value();
    return Value::function([fn](std::span<const Value>) {
        fn();
        return Value();
    });
}
Value nodeValue(const engine::Node::Ptr& n) { return Value(std::make_shared<component::NodeValue>(n)); }

ClassModule buttonClass("countryButton", "", [] {
    return ClassSpec{
        .make = makeObject<countryButton>,
        .initialisers = {{"", initialiser<countryButton>([](countryButton& self, std::span<const Value> a) {
                              self.init(at(a, 0).as<engine::Agent>(), component::nodeIn(at(a, 1)), at(a, 2).asInt(),
                                        static_cast<int>(at(a, 3).asNumber(1)), fnOf(at(a, 4)));
                              return Value();
                          })}}};
});
ClassModule mapClass("countryMap", "", [] {
    return ClassSpec{.make = makeObject<countryMap>,
                     .initialisers = {{"", initialiser<countryMap>([](countryMap& self, std::span<const Value> a) {
                                           self.init(at(a, 0).as<engine::Agent>(), component::nodeIn(at(a, 1)),
                                                     static_cast<int>(at(a, 2).asNumber(0)),
                                                     static_cast<int>(at(a, 3).asNumber(0)), at(a, 4).asInt());
                                           return Value();
                                       })}}};
});
ClassModule flagClass("CreateCountryFlagSelection", "", [] {
    return ClassSpec{.make = makeObject<CreateCountryFlagSelection>,
                     .initialisers = {{"", initialiser<CreateCountryFlagSelection>([](CreateCountryFlagSelection& self,
                                                                                      std::span<const Value> a) {
                                           self.init(at(a, 0).as<engine::Agent>(), at(a, 1).as<gameui::UIBase>(),
                                                     static_cast<int>(at(a, 2).asNumber(1)), at(a, 3).asInt());
                                           return Value();
                                       })}}};
});
ClassModule oldClass("country", "", [] {
    return ClassSpec{.make = makeObject<country>,
                     .initialisers = {{"", initialiser<country>([](country& self, std::span<const Value> a) {
                                           // Only a number counts as a country, so "no country"
                                           // stays distinct from country 0 and init can take its
                                           // branch without buttons.
                                           Value c = at(a, 3);
                                           self.init(at(a, 0).as<engine::Agent>(), component::nodeIn(at(a, 1)),
                                                     static_cast<int>(at(a, 2).asNumber(0)),
                                                     c.isNumber() ? std::optional<long long>(c.asInt()) : std::nullopt,
                                                     fnOf(at(a, 4)));
                                           return Value();
                                       })}}};
});

gameui::WidgetPtr buildIn(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const char* uri,
                          gameui::Symbols& symbols, gameui::Selectors& selectors) {
    // newCCB wants a father record or widget, not a bare node, so the node is wrapped in a record
    // that carries nothing else.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    return gameui::newCCB(agent, father, uri, &symbols, &selectors).root;
}

// The buttons of a country up to `last` (stage ids above it are not open), each on its node in the content frame.
std::vector<ButtonPtr> buildButtons(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& content, int degree,
                                    long long countryId, level::StageId last, const char* who) {
    std::vector<ButtonPtr> out;
    const auto& table = worldmap::worldmap();
    auto it = table.find(static_cast<int>(countryId));
    // A country missing from the table is reported and yields an empty list; callers go on with a
    // map that has no buttons.
    if (it == table.end()) {
        warning(std::string(who) + ": country " + std::to_string(countryId) + " has no stage buttons on the world map");
        return out;
    }
    if (!content || !content->getNode()) return out;
    // Stages count from 1 and the table's entries from 0, hence k - 1 here and k in the stage id.
    for (int k = 1; k <= 10; ++k) {
        const auto& b = it->second[static_cast<std::size_t>(k - 1)];
        auto node = engine::Node::create();
        content->getNode()->addChild(node);
        node->setPosition(b.x, b.y);
        level::StageId id = level::buildStageId(degree, static_cast<int>(countryId), k);
        // Stopping at the first closed stage relies on ids rising with k. With `last` at this
        // country's stage 3, k = 4 ends the loop and three buttons come back, so the list's size
        // is also the number of open stages.
        if (id > last) break;
        out.push_back(createCountryButton(agent, node, id, b.style));
    }
    return out;
}

// The key is the button's place in the list plus one, which is its stage number. A button without
// a switch is left out without shifting the others: if the second has none, the keys are 1, 3, 4
// and so on.
std::shared_ptr<gameui::Group> groupOf(const std::vector<ButtonPtr>& buttons) {
    gameui::Group::Members members;
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (auto sw = buttons[k]->switchButton()) members.emplace_back(Value(static_cast<long long>(k + 1)), sw);
    return gameui::Group::newWithSwitch(members, true);
}

}  // namespace

level::StageId progressStage(int degree, const char* who) {
    if (auto id = level::getLevelId(degree)) return *id;
    engine::log::print(std::string(who) + ": no progress of degree " + std::to_string(degree) +
                       " yet; taken as the first stage of continent 1");
    return level::buildStageId(degree, 101, 1);
}

// ---- the stage button ----

void countryButton::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, level::StageId id, int s,
                         std::function<void()> cb) {
    check(agent && parent, "countryButton needs an agent and a parent node");
    rtAgent = agent;
    stageId = id;
    // The side becomes part of the member names below, so a value outside 1 to 4 is replaced by 1;
    // side 5 would ask for "frame_icon_teamname_5".
    side = s < 1 || s > 4 ? 1 : s;
    callback = std::move(cb);
    ccb = buildIn(agent, parent, kButtonLayout, symbols, selectors);
    ccb->getNode()->setPosition(parent->position().x, parent->position().y);
    std::string n = std::to_string(side);
    showMember("frame_icon_teamname_" + n, true);
    Value record = level::getLevelData(id);
    Value name = record.get("name");
    std::string text = name.isString() ? name.asString() : "";
    // The name goes into two labels of the chosen side, the plain one and its "_1" twin, which
    // must always carry the same text.
    component::setSysText(member("font_icon_teamname_" + n), sysfonts::sysfont18(), text);
    component::setSysText(member("font_icon_teamname_" + n + "_1"), sysfonts::sysfont18(), text);
    Value resId = record.get("resId");
    // The crest needs both the holder and a numeric resId; the number is the frame's name in the
    // club sheet.
    if (auto holder = member("icon_icon"); holder && resId.isNumber())
        matchPictures::sheetFrame(agent, holder->getNode(), teamIcon::kClubSheet, std::to_string(resId.asInt()),
                                  "countryButton");
}

void countryButton::startAni() { balanceLevelAction::balanceLevel(rtAgent, side, symbols, callback); }

void countryButton::hideFrameIcom() { showMember("frame_icon_teamname_" + std::to_string(side), false); }

// Takes away the running unlock animation, not this button's layout. removeLevel is not told which
// button is meant, so call it only when the animation is this button's.
void countryButton::remove() { balanceLevelAction::removeLevel(); }

// Null when the member is missing or is not a ButtonSwitch; groupOf then leaves the button out of
// the group.
std::shared_ptr<gameui::ButtonSwitch> countryButton::switchButton() const {
    return std::dynamic_pointer_cast<gameui::ButtonSwitch>(member("bt_switch_icon"));
}

// ---- the country map ----

void countryMap::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int c, int d,
                      long long countryIdIn) {
    check(agent && parent, "countryMap needs an agent and a parent node");
    rtAgent = agent;
    continent = c;
    degree = d;
    countryId = countryIdIn;
    ccb = buildIn(agent, parent, kMapLayout, symbols, selectors);
    if (auto bg = member("icon_map_country"))
        matchPictures::picture(bg->getNode(), matchPictures::countryBackground(countryId), "countryMap");
    level::StageId progress = progressStage(degree, "countryMap");
    buttons = buildButtons(agent, member("frame_map_country_content"), degree, countryId, progress, "countryMap");
    group = groupOf(buttons);
    std::size_t n = buttons.size();
    // The unlock plays on the newest open stage only while progress still stands in this country.
    // Progress at stage 4 gives n = 4 and animates button 4. Progress beyond the country also
    // gives n = 10, so the tenth id has to equal progress before button 10 is animated; otherwise
    // the country is finished and nothing plays.
    if (n > 0 && (n < 10 || progress == level::buildStageId(degree, static_cast<int>(countryId), 10))) {
        animated = buttons.back();
        // The name frame that init turned on is put away before the animation starts on the same
        // button.
        animated->hideFrameIcom();
        animated->startAni();
    }
    // The listener captures nothing of the map, so the event carries only the stage number; who
    // needs the country or degree reads getSelect().
    group->evSelected->add([](const Value& key, const gameui::WidgetPtr&, bool) {
        if (key.isNumber()) eventCollection::evChallClub()(static_cast<int>(key.asInt()));
    });
}

void countryMap::groupSelect(int index) {
    // The bound is the number of open buttons as well as 10: with four stages open, index 5 is
    // ignored rather than passed to the group as an unknown key.
    if (index < 1 || index > 10 || index > static_cast<int>(buttons.size()) || !group) return;
    group->select(Value(static_cast<long long>(index)));
}

void countryMap::clearGroup() {
    if (group) group->clearSelection();
}

// Keys start at 1, which leaves 0 free to mean that nothing is selected.
int countryMap::selectedIndex() const {
    return group && group->selected.isNumber() ? static_cast<int>(group->selected.asInt()) : 0;
}

void countryMap::remove() {
    // Only a map that started an animation removes it, since removeLevel would otherwise take one
    // that belongs elsewhere. This and the group's switches go before the layout they work on.
    if (animated) balanceLevelAction::removeLevel();
    animated = nullptr;
    if (group) group->removeAllSwitch();
    if (ccb) ccb->remove();
}

// ---- the flag tile ----

void CreateCountryFlagSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int pos,
                                      long long c) {
    check(agent && parent, "CreateCountryFlagSelection needs an agent and a parent");
    rtAgent = agent;
    position = pos;
    countryId = c;
    // The parent is already a widget here, so it is handed to newCCB directly, without the record
    // buildIn makes for a bare node.
    ccb = gameui::newCCB(agent, parent, kFlagLayout, &symbols, &selectors).root;
    // Positions count from 1: the first flag stands at 0 and the third at (3 - 1) * 70 = 140.
    ccb->getNode()->setPosition((position - 1) * kFlagSpacing, 0);
}

void CreateCountryFlagSelection::createCountryIcon(long long mark, long long c) {
    if (auto holder = member("frame_mapicon_flag"))
        flag = matchPictures::sheetFrame(rtAgent, holder->getNode(), matchPictures::kFlagSheet, std::to_string(c),
                                         "CreateCountryFlagSelection");
    matchPictures::setGrey(flag, c > mark);
    if (mark == position) selectedShow();
}

void CreateCountryFlagSelection::addCountryListener(long long frontier, std::function<void(long long)> cb) {
    // The handler is reached through this tile's own selectors, so a strong pointer in it would
    // keep the tile alive through itself. The tile must already be owned by a shared_ptr when this
    // is called.
    std::weak_ptr<CreateCountryFlagSelection> weak =
        std::static_pointer_cast<CreateCountryFlagSelection>(shared_from_this());
    onTap("bt_mapicon_flag", rtAgent, [weak, frontier, cb] {
        auto self = weak.lock();
        // The frontier was copied when the listener was added; when progress moves on, the
        // listener has to be added again with the new one.
        if (!self || self->countryId > frontier) return;
        // Turns on this tile's mark only. A flag marked earlier keeps its mark until selectedHide
        // is called on it.
        self->selectedShow();
        if (cb) cb(self->countryId);
    });
}

void CreateCountryFlagSelection::selectedShow() { showMember("bg_mapicon_flag_red", true); }
void CreateCountryFlagSelection::selectedHide() { showMember("bg_mapicon_flag_red", false); }
// Changes the picture's colour only. Whether a tap is accepted still depends on the frontier given
// to addCountryListener.
void CreateCountryFlagSelection::statrCountry() { matchPictures::setGrey(flag, false); }
void CreateCountryFlagSelection::closeCountry() { matchPictures::setGrey(flag, true); }
bool CreateCountryFlagSelection::marked() const { return shown("bg_mapicon_flag_red"); }
bool CreateCountryFlagSelection::greyed() const { return matchPictures::isGrey(flag); }

// ---- the older map ----

void country::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int d, std::optional<long long> c,
                   std::function<void()> cb) {
    check(agent && parent, "country needs an agent and a parent node");
    rtAgent = agent;
    degree = d;
    countryId = c;
    callback = std::move(cb);
    ccb = buildIn(agent, parent, kMapLayout, symbols, selectors);
    // An empty group is still made, so `group` is set on both paths out of init.
    if (!countryId) {
        engine::log::print("country: built without a country (degree " + std::to_string(d) + "); no stage buttons");
        group = groupOf({});
        return;
    }
    if (auto bg = member("icon_map_country"))
        matchPictures::picture(bg->getNode(), matchPictures::countryBackground(*countryId), "country");
    auto present = level::getPresentId(degree);
    if (!present) engine::log::print("country: no present stage of degree " + std::to_string(degree));
    // With no present stage, 0 lies below the stage ids, so buildButtons stops at once and the map
    // stays without buttons.
    level::StageId last = present.value_or(0);
    buttons = buildButtons(agent, member("frame_map_country_content"), degree, *countryId, last, "country");
    group = groupOf(buttons);
    // When the present stage lies beyond this country, its index would belong to another country.
    // Capping it at the tenth button's id makes the selection below land on button 10. With fewer
    // buttons, the last open stage is the present one.
    if (buttons.size() == 10 && last > buttons.back()->stageId) last = buttons.back()->stageId;
    if (!buttons.empty()) {
        // Selected before the listener is added, so this first selection is not reported as a
        // change of stage.
        if (auto index = level::getStageIndex(last)) group->select(Value(static_cast<long long>(*index)));
    }
    int degreeNow = degree;
    long long countryNow = *countryId;
    // Degree and country are copied, so a later setGroupId does not alter what these taps report.
    group->evSelected->add([degreeNow, countryNow](const Value& key, const gameui::WidgetPtr&, bool) {
        if (!key.isNumber()) return;
        int k = static_cast<int>(key.asInt());
        // Reports the tapped stage twice: in the map's own degree and as the same stage in degree
        // 1.
        level::evCountryChange(level::buildStageId(degreeNow, static_cast<int>(countryNow), k),
                               level::buildStageId(1, static_cast<int>(countryNow), k), degreeNow);
    });
}

// ---- the drag area ----

void DragArea::attach(const engine::Agent::Ptr& agent, const engine::Node::Ptr& holder) {
    // Must come before start(), which does nothing without a holder.
    agent_ = agent;
    holder_ = holder;
}

void DragArea::start(double x, double y, double w, double h, std::function<void(double, double)> onEnd) {
    // Drops the earlier pair first; otherwise a second start() would make one drag call back
    // twice.
    stopListening();
    if (!holder_) return;
    auto touch = ui::getOrRegisterNode(agent_, holder_);
    if (!touch) return;
    touch->withShape(std::make_shared<ui::Rect>(x, y, w, h));
    touch->catchDrag();
    touch->enable();
    auto& ev = ui::gestureEvents(holder_);
    // Both listeners share the start value itself and not the DragArea, so they do not depend on
    // its lifetime. A drag begun at x = 300 and let go at 120 calls onEnd(300, 120); the sign of
    // the difference gives the direction.
    begin_ = ev.evDragBegin.add([at = startX_](const engine::Node::Ptr&, ui::TouchEvent& t) { *at = t.x; });
    end_ = ev.evDragEnd.add([at = startX_, onEnd = std::move(onEnd)](const engine::Node::Ptr&, ui::TouchEvent& t) {
        if (onEnd) onEnd(*at, t.x);
    });
}

void DragArea::stopListening() {
    if (!holder_) return;
    auto& ev = ui::gestureEvents(holder_);
    // Removes by id, so drag listeners others have put on the same node stay, unlike in
    // clearGestures().
    ev.evDragBegin.remove(begin_);
    ev.evDragEnd.remove(end_);
    begin_ = end_ = 0;
}

void DragArea::stop() {
    stopListening();
    if (holder_)
        if (auto t = ui::getOrRegisterNode(agent_, holder_)) t->stopCatchDrag();
}

// Switches the touch only; the listeners stay registered, so turning it on again needs no new
// start().
void DragArea::setEnabled(bool on) {
    if (!holder_) return;
    if (auto t = ui::getOrRegisterNode(agent_, holder_)) on ? t->enable() : t->disable();
}

bool DragArea::enabled() const {
    if (!holder_) return false;
    auto t = ui::getOrRegisterNode(agent_, holder_);
    // Counts any drag-end listener on the node, not just the one start() added.
    return t && !t->disabled() && !ui::gestureEvents(holder_).evDragEnd.empty();
}

// Empties the node's drag events whoever added the listeners. The touch itself stays as it was,
// and start() is needed before drags are reported again.
void DragArea::clearGestures() {
    if (!holder_) return;
    auto& ev = ui::gestureEvents(holder_);
    ev.evDragBegin.clear();
    ev.evDragEnd.clear();
}

// ---- construction ----

ButtonPtr createCountryButton(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, level::StageId id,
                              int side, std::function<void()> callback) {
    Value a[] = {Value(agent), nodeValue(parent), Value(static_cast<long long>(id)), Value(side), fnValue(callback)};
    return construct<countryButton>(requireClass("countryButton"), "new", a);
}
MapPtr createCountryMap(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int continent, int degree,
                        long long countryId) {
    Value a[] = {Value(agent), nodeValue(parent), Value(continent), Value(degree), Value(countryId)};
    return construct<countryMap>(requireClass("countryMap"), "new", a);
}
FlagPtr createFlag(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int position, long long c) {
    Value a[] = {Value(agent), Value(parent), Value(position), Value(c)};
    return construct<CreateCountryFlagSelection>(requireClass("CreateCountryFlagSelection"), "new", a);
}
OldMapPtr createOldCountry(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int degree,
                           std::optional<long long> c, std::function<void()> callback) {
    // No country travels as an empty Value, which the initialiser turns back into an empty
    // optional.
    Value a[] = {Value(agent), nodeValue(parent), Value(degree), c ? Value(*c) : Value(), fnValue(callback)};
    return construct<country>(requireClass("country"), "new", a);
}

}  // namespace velmora::matchMap
