/*
 * Shows a card's details in a reusable panel and guards its sell button. init builds the layout
 * with both buttons disabled and keeps the card without drawing it; updataFootballInfo does the
 * drawing, and can be called again for another card. A table drives the eighteen rows, giving each
 * a label and a card field, with a few row numbers formatted specially. The sell button's own
 * enabled state decides whether a tap reaches the listener.
 */
#include "scripts/ui/component/footballerInfoSelect.hpp"

#include <cmath>

#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"

namespace velmora::component {

using engine::Value;

namespace {

ClassModule infoClass(kInfoSelectClass, "", [] { return rowSpec<footballerInfoSelect>(); });

struct Row {
    const char* label;
    const char* field;
};
// The order is tied to infoValue, which treats rows by number: 1 to 9 are attributes, 12 the line,
// 13 the fame and 18 the skill. Moving an entry means changing those numbers too.
const Row kRows[kInfoRows] = {{"速度", "spe"},        {"力量", "str"},    {"射门", "sho"},      {"拦截", "int"},
                              {"抢断", "ste"},        {"传球", "pas"},    {"盘带", "dri"},      {"意识", "awa"},
                              {"扑救", "fig"},        {"等级", "lv"},     {"国籍", "country"},  {"位置", "location"},
                              {"名气", "visibility"}, {"球队", "club"},   {"生日", "birthday"}, {"身高", "height"},
                              {"体重", "weight"},     {"技能", "skillId"}};

// Any value that is neither a string nor a number, nil included, becomes empty text.
std::string text(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return engine::numberText(v.asNumber());
    return {};
}

// An id missing from the table gives empty text instead of the bare number.
std::string named(const std::map<int, std::string>& names, const Value& v) {
    if (!v.isNumber()) return {};
    auto it = names.find(static_cast<int>(v.asInt()));
    return it == names.end() ? std::string() : it->second;
}

}  // namespace

std::string infoLabel(int k) { return k >= 1 && k <= kInfoRows ? kRows[k - 1].label : ""; }

std::string infoValue(const Card& card, int k) {
    if (k < 1 || k > kInfoRows) return {};
    // Rows count from 1 and the table from 0, so row 10 reads entry 9, the level.
    Value v = card.get(kRows[k - 1].field);
    // Attributes grow by fractions; the panel shows their whole part.
    if (k <= 9) return v.isNumber() ? engine::numberText(std::floor(v.asNumber())) : std::string();
    // Line and fame come from the card's accessors rather than the raw field; the skill is looked
    // up by the field's own value.
    if (k == 12) return named(cards::locationNames(), Value(card.location()));
    if (k == 13) return named(cards::visibilityTable(), Value(card.visibility()));
    if (k == 18) return named(cards::skillInfoList(), v);
    return text(v);
}

void footballerInfoSelect::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, cards::CardPtr c) {
    build(agent, parent, kInfoSelectLayout);
    card = std::move(c);
    // Nothing is drawn yet, so selling stays off until updataFootballInfo shows a card.
    setSellBtEnabled(false);
    setButtonEnabled(member("bt_teamrole_2_lock"), false);
    std::weak_ptr<footballerInfoSelect> weak = std::static_pointer_cast<footballerInfoSelect>(shared_from_this());
    onTap("bt_teamrole_2_sell", agent, [weak] {
        if (auto p = weak.lock()) p->pressSell();
    });
    onTap("bt_teamrole_2_lock", agent, [] {});
}

void footballerInfoSelect::updataFootballInfo(cards::CardPtr c) {
    // Old icons leave the scene before the list is cleared, since the list is how the panel finds
    // them again. This happens even for a null card, which then leaves the texts, tile and kept
    // card unchanged.
    for (auto& icon : equipIcons)
        if (icon) icon->remvoe();
    equipIcons.clear();
    if (!c) return;
    card = c;
    // Switched on for the new card first, because the previous one may have left it off; the
    // formation check at the end can switch it off again.
    setSellBtEnabled(true);
    auto f14 = sysfonts::sysfont14();
    for (int k = 1; k <= kInfoRows; ++k) {
        setSysText(member("font_teamrole_2_property_" + std::to_string(k)), f14, infoLabel(k));
        setSysText(member("font_teamrole_2_" + std::to_string(k)), f14, infoValue(*card, k));
    }
    // The server's cost, else the type's (records the server has not filled yet), as the detail screen shows it.
    Value leader = card->get("leadernum");
    setSysText(member("font_teamrole_2_leadership"), f14, text(leader.isNil() ? card->get("leaderPower") : leader));
    setSysText(member("font_teamrole_2_fight"), f14, engine::numberText(std::floor(card->att())));
    setSysText(member("font_teamrole_2_title"), sysfonts::sysfont20(), kInfoTitle);
    auto intro = member("font_teamrole_2_introduction");
    setSysText(intro, f14, text(card->get("desc")));
    if (auto t = component::textOf(intro)) t->setMaxWidth(kIntroductionWidth);
    // The tile is reused between cards. If the holder is absent, no tile is made and the next call
    // tries again.
    if (!tile) {
        if (auto holder = node("frame_teamrole_2_card")) tile = createFootballerCard(rtAgent, holder, card, 0, 0);
    } else {
        tile->updataFootballCards(card);
    }
    const auto& slots = card->equips();
    for (std::size_t k = 0; k < slots.size() && k < 4; ++k) {
        // A slot value of 0 means nothing is worn there.
        if (slots[k] == 0) continue;
        auto piece = equip::getEquipData(slots[k]);
        auto holder = member("frame_teamrole_2_equip_" + std::to_string(k + 1));
        // A piece the store does not hold gets no icon.
        if (!piece || !piece->prototype || !holder) continue;
        // The list is packed while the holders follow the slots: with only slots 1 and 3 filled,
        // the icons are entries 0 and 1 but sit in holders 1 and 3.
        equipIcons.push_back(createEquip::create(rtAgent, holder, *piece->prototype));
    }
    // A card in the formation cannot be sold from here. This must come after the button is enabled
    // above, or that call would undo it.
    if (formation::checkCardInFormation(card->uuid())) setSellBtEnabled(false);
}

void footballerInfoSelect::addListener(std::function<void()> callback) { sell_ = std::move(callback); }

void footballerInfoSelect::setSellBtEnabled(bool flag) { setButtonEnabled(member("bt_teamrole_2_sell"), flag); }

bool footballerInfoSelect::sellEnabled() const { return buttonEnabled(member("bt_teamrole_2_sell")); }

bool footballerInfoSelect::lockEnabled() const { return buttonEnabled(member("bt_teamrole_2_lock")); }

// Real taps and direct calls both pass through here, so the same two conditions hold for each: an
// enabled button and a listener.
void footballerInfoSelect::pressSell() {
    if (sellEnabled() && sell_) sell_();
}

InfoSelectPtr newFootballerInfoSelect(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                      cards::CardPtr card) {
    auto panel = makeRow<footballerInfoSelect>(kInfoSelectClass);
    panel->init(agent, parent, std::move(card));
    return panel;
}

}  // namespace velmora::component
