/*
 * Builds the arena's two widgets, the opponent's card and the news row, and writes their texts.
 * The card is constructed through a registered class, whose initialiser unpacks generic values and
 * calls `init`; the row is made first and then given its `init` directly. In both, `init` loads
 * the layout and keeps the record, so it has to come before the methods that write texts or attach
 * taps. The kept record drives what follows: the card hands its entry to the tap callback, and the
 * row's outcome decides both its wording and its button.
 */
#include "scripts/ui/match/arenaWidgets.hpp"

#include "engine/Engine.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/match/matchPictures.hpp"

namespace velmora::arenaWidgets {

using engine::Value;

namespace {

ClassModule cardClass(kCardClass, "", [] {
    return ClassSpec{.make = makeObject<CreateArenaTeamSelection>,
                     .initialisers = {{"", initialiser<CreateArenaTeamSelection>([](CreateArenaTeamSelection& self,
                                                                                    std::span<const Value> a) {
                                           // Arguments left out are read as nil instead of reading
                                           // past the end of the span.
                                           auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                                           self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)), at(2));
                                           return Value();
                                       })}}};
});
ClassModule newsClass(kNewsClass, "", [] { return component::rowSpec<CreateArenaNewsSelection>(); });

std::string plain(const Value& v) {
    if (v.isString()) return v.asString();
    return v.isNumber() ? engine::numberText(v.asNumber()) : std::string();
}

// Makes up a record with the same keys as a given one. The name index ends at size - 1, so ten
// names give 0 to 9. A rank is drawn for a won row too, although `newsText` does not use it there.
Value drawnRecord() {
    auto& random = engine::Engine::get().random();
    Value r = Value::table();
    r.set("nick", kNewsNames[static_cast<std::size_t>(random.range(0, kNewsNames.size() - 1))]);
    r.set("win", random.range(0, 1));
    r.set("rank", random.range(kNewsRankLow, kNewsRankHigh));
    return r;
}

}  // namespace

// ---- the opponent's card ----

void CreateArenaTeamSelection::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& e) {
    check(agent && parent, "CreateArenaTeamSelection needs an agent and a parent node");
    rtAgent = agent;
    entry = e;
    // The layout loader expects a parent record and not a bare node, so the node is wrapped here.
    // The call also receives `symbols` and `selectors` to fill for this card.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    rootNode = gameui::newCCB(agent, father, kCardLayout, &symbols, &selectors).root;
}

void CreateArenaTeamSelection::initTeamInfo() {
    // A field the entry lacks is shown as empty text, because `plain` turns anything but a string
    // or number into that. A missing `resId` falls back to 0 for the logo.
    component::setSysText(member("font_arenasel_name"), sysfonts::sysfont20(), plain(entry.get("nick")));
    component::setSysText(member("font_arenasel_rank"), sysfonts::sysfont18(), plain(entry.get("rank")));
    component::setSysText(member("font_arenasel_lv"), sysfonts::sysfont18(), plain(entry.get("lv")));
    component::setSysText(member("font_arenasel_ability"), sysfonts::sysfont18(), plain(entry.get("power")));
    if (auto holder = member("frame_arenasel_logo"))
        matchPictures::teamLogo(rtAgent, holder->getNode(), static_cast<long long>(entry.get("resId").asInt(0)),
                                "arena");
}

void CreateArenaTeamSelection::setPos(double x, double y) {
    // Without a root node the call does nothing, so a position set before `init` is lost and not
    // applied later.
    if (rootNode && rootNode->getNode()) rootNode->getNode()->setPosition(x, y);
}

void CreateArenaTeamSelection::setScale(double s) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->setScale(s, s);
}

// The card must already be owned by a shared pointer, as `shared_from_this` needs one. The handler
// holds the card weakly so that it does not keep its own card alive, and it reads the entry at the
// time of the tap, so a rank changed by `setRank` is the one passed on.
void CreateArenaTeamSelection::addTeamListener(std::function<void(const Value&, CreateArenaTeamSelection&)> callback) {
    std::weak_ptr<CreateArenaTeamSelection> weak =
        std::static_pointer_cast<CreateArenaTeamSelection>(shared_from_this());
    onTap("bt_arena_team_selection", rtAgent, [weak, callback] {
        if (auto self = weak.lock(); self && callback) callback(self->entry, *self);
    });
}

void CreateArenaTeamSelection::setRank(const Value& rank) {
    // The entry changes together with the text; otherwise a later tap would report the old rank.
    entry.set("rank", rank);
    component::setSysText(member("font_arenasel_rank"), sysfonts::sysfont18(), plain(rank));
}

CardPtr createArenaTeamSelection(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& entry) {
    // The order has to match the initialiser of the card's class: agent, parent node, entry.
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(parent)), entry};
    return construct<CreateArenaTeamSelection>(requireClass(kCardClass), "new", a);
}

// ---- the news row ----

std::string newsText(const Value& r) {
    std::string nick = plain(r.get("nick"));
    // Only a `win` equal to 1 reads as a victory. Everything else, a missing value included, takes
    // the defeat text: a loss with rank 812 ends in "排名降至812位".
    if (r.get("win") == Value(1)) return nick + "向你发起了挑战，你胜利了，排名不变";
    return nick + "向你发起了挑战，你战败了，排名降至" + plain(r.get("rank")) + "位";
}

void CreateArenaNewsSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, Value r) {
    build(agent, parent, kNewsLayout);
    // Anything but a table leads to a drawn record. It is drawn once and kept, so the text and the
    // fight-back button agree on the outcome.
    record = r.isTable() ? r : drawnRecord();
}

void CreateArenaNewsSelection::initInfo() {
    component::setSysText(member("font_arenasel_news"), sysfonts::sysfont18(), newsText(record));
}

void CreateArenaNewsSelection::addNewListener(std::function<void()> callback) {
    // Relies on the record from `init`. A won row returns before the button is shown, and its
    // callback is dropped.
    if (record.get("win") == Value(1)) return;
    showMember("frame_arenasel_showbt", true);
    onTap("bt_arenasel_fightback", rtAgent, [callback] {
        if (callback) callback();
    });
}

NewsPtr createArenaNewsSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                 const Value& record) {
    auto row = component::makeRow<CreateArenaNewsSelection>(kNewsClass);
    row->init(agent, parent, record);
    return row;
}

}  // namespace velmora::arenaWidgets
