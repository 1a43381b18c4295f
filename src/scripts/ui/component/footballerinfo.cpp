/*
 * Shows a card's full property panel under a plain node and lets its buttons open other screens or
 * report the card. init builds the layout, hides the badges and stars, creates the team icon and
 * wires the four equipment buttons, then fill writes the card's values. setFootballerInfo swaps
 * the card in the same layout, removing the old equipment sprites before filling again. The main
 * button has no action until addListener or btSelectListener wires it. Handlers read the current
 * card or its uuid when tapped, so they need no rewiring after a swap.
 */
#include "scripts/ui/component/footballerinfo.hpp"

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::component {

using engine::Value;

namespace {

ClassModule footballerInfoClass(kFootballerInfoClass, "", [] { return rowSpec<footballerinfo>(); });

constexpr const char* kButton = "bt_roleproperly_button";
// Ordered by the card's location, 1 to 4, which fill uses as the index plus one.
constexpr const char* kBadges[4] = {"bg_roleproperly_cf", "bg_roleproperly_mf", "bg_roleproperly_df",
                                    "bg_roleproperly_gk"};
// Labels font_roleproperly_1 to _10, in this order.
constexpr const char* kAttributes[10] = {"spe", "str", "sho", "pas", "dri", "awa", "int", "fig", "ste", "bal"};
constexpr engine::Color kSkillTint{0, 1, 0, 1};

std::string slotName(const char* base, int k) { return base + std::to_string(k); }

}  // namespace

void footballerinfo::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parentNode, cards::CardPtr card,
                          double x, double y) {
    check(agent != nullptr, "footballerinfo needs an agent");
    check(parentNode != nullptr, "footballerinfo needs a parent node");
    rtAgent = agent;
    // Wraps the bare parent node in the record newCCB takes as a parent.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parentNode;
    rootNode = gameui::newCCB(agent, father, kFootballerInfoLayout, &symbols, &selectors).root;
    setPos(x, y);
    data = std::move(card);
    // 0 stands for no card.
    index = data ? data->uuid() : 0;
    // Hidden up front because fill returns early without a card, which would leave the badges and
    // stars as the layout has them.
    for (const char* badge : kBadges) showMember(badge, false);
    for (int k = 1; k <= 5; ++k) showMember(slotName("bg_roleproperly_star_", k), false);
    if (auto host = node("frame_roleproperly_role")) {
        // The icon gets a node of its own inside the frame, separate from whatever else the frame
        // holds.
        auto holder = engine::Node::create();
        host->addChild(holder);
        icon = createTeamIcon(agent, holder, data, 0);
        icon->hideFootballTeamName();
        if (auto bg = icon->member("bg_people_2_role")) bg->show();
    }
    // Wired once: each tap acts on the card shown at the time.
    std::weak_ptr<footballerinfo> weak = std::static_pointer_cast<footballerinfo>(shared_from_this());
    for (int k = 1; k <= 4; ++k)
        onTap(slotName("bt_roleproperly_", k).c_str(), agent, [weak] {
            if (auto p = weak.lock()) p->openEquipment();
        });
    fill();
}

void footballerinfo::setFootballerInfo(cards::CardPtr card) {
    data = std::move(card);
    index = data ? data->uuid() : 0;
    if (icon) icon->updataFootballIcon(data);
    // Has to run before fill, which resets the sprite list: the old sprites would otherwise stay
    // on their holders with nothing left to remove them by.
    clearEquips();
    fill();
}

std::pair<double, double> footballerinfo::getPosition() const {
    if (!rootNode || !rootNode->getNode()) return {0, 0};
    auto p = rootNode->getNode()->position();
    return {p.x, p.y};
}

// Both dispatchers belong to the icon, so subscribers must come after init has built it. Later
// card swaps keep the same icon and therefore the same subscriptions.
engine::Dispatcher<>& footballerinfo::evChangForPos() { return icon->evChangForPos; }
engine::Dispatcher<>& footballerinfo::evBtChange() { return icon->evBtChange; }

void footballerinfo::fill() {
    if (!data) return;
    const Card& c = *data;
    setSysText(member("font_roleproperly_name"), sysfonts::sysfont18(), cardName(c));
    // Location 3 shows the third badge and hides the others; a value outside 1 to 4 hides all
    // four.
    for (int l = 1; l <= 4; ++l) showMember(kBadges[l - 1], c.location() == l);
    // The skill line reads the same for every card.
    auto skill = member("font_roleproperly_skill");
    setSysText(skill, sysfonts::sysfont18(), kSkillText);
    if (skill && skill->getNode()) skill->getNode()->setMaskColor(kSkillTint);
    // Label k takes entry k - 1, so label 1 shows "spe" and label 10 shows "bal".
    for (int k = 1; k <= 10; ++k)
        setSysText(member(slotName("font_roleproperly_", k)), sysfonts::sysfont14(),
                   engine::numberText(c.number(kAttributes[k - 1])));
    // Used twice: with the maximum, as in "12/40" for level 12 of 40, and alone in the separate
    // level label.
    std::string lv = engine::numberText(double(c.lv()));
    setSysText(member("font_roleproperly_lv"), sysfonts::sysfont14(), lv + "/" + engine::numberText(c.maxLv()));
    const auto& fame = cards::visibilityTable();
    auto name = fame.find(c.visibility());
    // A fame value missing from the table clears the label, so the previous card's text does not
    // remain.
    setSysText(member("font_roleproperly_visibility"), sysfonts::sysfont18(),
               name != fame.end() ? name->second : std::string());
    setSysText(member("font_roleproperly_leadership"), sysfonts::sysfont14(),
               engine::numberText(c.number("leadernum")));
    setSysText(member("font_roleproperty_level"), sysfonts::sysfont14(), lv);
    // Four fixed places, one per slot, so a sprite's position in the list tells its slot: with
    // slots 1 and 3 filled, entries 1 and 3 stay null.
    equipSprites.assign(4, nullptr);
    const auto& slots = c.equips();
    for (std::size_t k = 0; k < 4 && k < slots.size(); ++k) {
        if (slots[k] == 0) continue;
        auto piece = equip::getEquipData(slots[k]);
        auto holder = node(slotName("frame_roleproperly_", int(k) + 1));
        // A worn piece that cannot be drawn is logged and skipped, and the remaining slots are
        // still filled.
        if (!piece || !piece->prototype || !holder) {
            engine::log::print("footballerinfo: no piece " + engine::numberText(double(slots[k])) + " to show");
            continue;
        }
        if (auto sprite = sheetIcon(holder, kEquipSheet, std::to_string(piece->prototype->resId), "footballerinfo")) {
            sprite->setScale(kEquipScale);
            equipSprites[k] = sprite;
        }
    }
    // A value of 3 shows stars 1 to 3 and hides 4 and 5; 0 shows none, and anything above 5 shows
    // all five. Hiding matters when the previous card had more stars.
    for (int k = 1; k <= 5; ++k) showMember(slotName("bg_roleproperly_star_", k), k <= c.intsylv());
}

void footballerinfo::clearEquips() {
    // Slots without a sprite hold null and are passed over.
    for (auto& s : equipSprites)
        if (s) s->remove();
    equipSprites.clear();
}

// All four equipment buttons lead here, and the screen receives the card's uuid, not the slot that
// was tapped.
void footballerinfo::openEquipment() const {
    if (!data) return;
    if (auto screen = uiManager::newUI(rtAgent, Value::table(), Value("teamerequipment")))
        screen->show({Value(double(index))});
}

// Wires the same button as btSelectListener, but announces the card's uuid through evChangPos and
// leaves the action to the subscribers. Without a card it fires 0.
void footballerinfo::addListener() {
    std::weak_ptr<footballerinfo> weak = std::static_pointer_cast<footballerinfo>(shared_from_this());
    onTap(kButton, rtAgent, [weak] {
        if (auto p = weak.lock()) p->evChangPos.fire(p->index);
    });
}

// Opens the detail screen instead. The card is wrapped in a CardValue because screen arguments are
// passed as Values, and without a card the tap does nothing.
void footballerinfo::btSelectListener() {
    std::weak_ptr<footballerinfo> weak = std::static_pointer_cast<footballerinfo>(shared_from_this());
    onTap(kButton, rtAgent, [weak] {
        auto p = weak.lock();
        if (!p || !p->data) return;
        uiManager::showUI(p->rtAgent, Value::table(), Value("roledetail"),
                          {Value(std::make_shared<CardValue>(p->data))});
    });
}

bool footballerinfo::tap(const std::string& selector) const { return fireTap(selectors, selector); }

FootballerInfoPtr newFootballerInfo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                    cards::CardPtr card, double x, double y) {
    // The panel comes from the registry empty; init must run before any other call.
    auto panel = makeRow<footballerinfo>(kFootballerInfoClass);
    panel->init(agent, parent, std::move(card), x, y);
    return panel;
}

}  // namespace velmora::component
