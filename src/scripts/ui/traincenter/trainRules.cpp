/*
 * Answers what the training screens ask about cards, taking them by const reference and keeping no
 * state, so the functions can be called in any order and again after a list changes. The target,
 * material and free-copy tests share isLocked, and scoopRate takes its per-card chance from
 * scoopChance, so a change to either helper reaches several rules. The snapshot functions build
 * new tables for the result screen, afterRecord by extending what snapshot returns.
 */
#include "scripts/ui/traincenter/trainRules.hpp"

#include "scripts/logic/formation.hpp"

namespace velmora::trainRules {

using engine::Value;

// The flag is accepted as a boolean or a number. A missing field, or a text such as "1", counts as
// not locked.
bool isLocked(const Card& card) {
    Value v = card.record().get("locked");
    if (v.isBool()) return v.asBool();
    return v.isNumber() && v.asNumber() != 0;
}

std::optional<int> scoopChance(int stars) {
    static const int chance[] = {100, 70, 40, 25, 20};
    if (stars < 0 || stars > 4) return std::nullopt;
    return chance[stars];
}

// With 2 stars the chance is 40, so one card gives 40, two give 80 and a third gives 100 with the
// cap set. Stars outside 0 to 4 leave before the cast, so a negative count cannot turn into a huge
// unsigned one.
Rate scoopRate(std::size_t selected, int stars) {
    auto chance = scoopChance(stars);
    if (!chance) return {};
    if (selected <= static_cast<std::size_t>(stars)) return {static_cast<int>(selected) * *chance, false};
    return {100, true};
}

bool scoopTarget(const Card& card) { return !isLocked(card) && card.quality() >= 3 && card.intsylv() < 5; }

bool scoopMaterial(const Card& card, const Card& target) {
    return !isLocked(card) && card.uuid() != target.uuid() && card.quality() == target.quality() &&
           !formation::checkCardInFormation(card.uuid()) && card.intsylv() < 5;
}

// Quality is tested before training, so a card that is both gets the grade question. Null entries
// are skipped.
std::optional<std::string> consumeWarning(const std::vector<cards::CardPtr>& selected, const std::string& verb) {
    for (const auto& c : selected) {
        if (!c) continue;
        if (c->quality() > 3) return "您选择的卡牌有A级以上卡牌,\n是否确定" + verb + "？";
        if (c->lv() > 1 || c->number("nexp") > 0) return "您选择的卡牌有培养过的卡牌,\n是否确定" + verb + "？";
    }
    return std::nullopt;
}

// A card of quality 4 qualifies at break-through 0 to 2. Quality 5 goes up to 3, whose next step
// is the 4 that awakeCandidate asks for.
bool breakCandidate(const Card& card) {
    return card.quality() != 1 && static_cast<double>(card.lv()) == card.maxLv() &&
           card.breakthlv() < card.quality() - 1;
}

bool awakeCandidate(const Card& card) {
    return card.quality() == 5 && card.intsylv() == 5 && card.number("isAwake") != 1 && card.breakthlv() == 4 &&
           static_cast<double>(card.lv()) == card.maxLv();
}

std::vector<std::int64_t> freeCopies(const std::vector<cards::CardPtr>& ordered, const Card& card, std::size_t most) {
    std::vector<std::int64_t> out;
    for (const auto& c : ordered) {
        // Tested before a card is added, so a `most` of 0 gives an empty list.
        if (out.size() >= most) break;
        if (!c || c->id() != card.id() || c->uuid() == card.uuid()) continue;
        if (formation::checkCardInFormation(c->uuid()) || isLocked(*c)) continue;
        out.push_back(c->uuid());
    }
    return out;
}

Value snapshot(const Card& card, bool withStars) {
    static const char* const kFields[] = {"roleId",   "resId", "name", "lv",  "maxLv", "quality",
                                          "location", "str",   "bal",  "spe", "sho",   "pas",
                                          "dri",      "awa",   "int",  "fig", "ste"};
    Value s = Value::table();
    for (const char* f : kFields) s.set(f, card.get(f));
    // The type id is the footballer's as the record names it.
    if (s.get("roleId").isNil()) s.set("roleId", Value(card.id()));
    // These two overwrite the raw fields copied above with the values of the card's accessors,
    // stored as whole numbers.
    s.set("quality", Value(static_cast<long long>(card.quality())));
    s.set("location", Value(static_cast<long long>(card.location())));
    if (withStars) {
        s.set("breakthlv", Value(static_cast<long long>(card.breakthlv())));
        s.set("intsylv", Value(static_cast<long long>(card.intsylv())));
    }
    return s;
}

Value afterRecord(const Card& card) {
    Value a = snapshot(card, true);
    a.set("uuid", Value(card.uuid()));
    a.set("id", Value(card.id()));
    a.set("visibility", Value(static_cast<long long>(card.visibility())));
    a.set("isAwake", card.get("isAwake"));
    return a;
}

}  // namespace velmora::trainRules
