#pragma once
// The card model: an owned footballer or training card, the server's record
// read over its type's prototype. A field is answered from the record, else
// from the prototype (unless it is false there), else from the values the
// model derives from both (level cap, prices, experience, the ten attributes
// and the overall rating), so a value the server sent hides the prototype's
// and the derived one. Worn equipment adds its bonus on top of an attribute,
// whichever of the three gave it; the bonus is kept beside the record, never
// written into it.
//
// A record is checked once, when the card is made: `id` and `uuid` are whole
// numbers or their digits, `lv` at least 1, `breakthlv` and `intsylv` 0 to 5,
// `visibility` (fame) 1 to 4, `quality` (when the record has one) 1 to 6. An
// absent one counts as level 1, breakthrough and special training 0 and fame
// 1, as on a new card.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "settings/cards/skillMaxTable.hpp"

namespace velmora {

// Training cards are material for training only, never footballers. A card is
// one when its footballer id (`roleId`) is 7000000 or more; a rule that has
// only a type id at hand (a first sighting) applies the same test to it. No
// real type is exactly 7000000. Every training-card test goes through this.
inline constexpr std::int64_t kFirstTrainingId = 7000000;
constexpr bool isTrainingCard(std::int64_t roleId) { return roleId >= kFirstTrainingId; }

// A card type without a prototype: "找不到正确的卡片ID" and the id.
class UnknownCard : public std::runtime_error {
public:
    explicit UnknownCard(std::int64_t id);
    std::int64_t id() const { return id_; }

private:
    std::int64_t id_;
};

// A whole number, or a text of its digits, as ids and uuids arrive; fails naming the field otherwise.
std::int64_t idOf(const engine::record::Field& f);

class Card {
public:
    using Ptr = std::shared_ptr<Card>;
    using Attr = skillMaxTable::Attr;

    // The server's fields the model computes with, read at the edge.
    struct Fields {
        std::int64_t id = 0, uuid = 0;
        std::int64_t lv = 1;
        int breakthlv = 0, intsylv = 0, visibility = 1;
        std::optional<int> quality, location;  // the record's own, which hide the prototype's
        double awakeLevel = 0;
        std::vector<std::int64_t> equips;  // equipment uuid by slot, 0 for an empty slot
    };

    Card(engine::Value record, Fields fields, initCardPrototype::Ptr prototype);

    // ---- what the server sent ----
    const engine::Value& record() const { return record_; }
    std::int64_t id() const { return f_.id; }
    std::int64_t uuid() const { return f_.uuid; }
    std::int64_t lv() const { return f_.lv; }
    int breakthlv() const { return f_.breakthlv; }
    int intsylv() const { return f_.intsylv; }
    int visibility() const { return f_.visibility; }
    const std::vector<std::int64_t>& equips() const { return f_.equips; }
    // The passive skill states (skill id as text -> {lv, exp, ...}); nil when none.
    engine::Value pskill() const { return record_.get("pskill"); }

    // ---- the prototype ----
    const initCardPrototype::Prototype& prototype() const { return *proto_; }
    int quality() const;
    int location() const;
    bool isTrainingCard() const { return proto_->isTrainingCard(); }

    // ---- the lookup ----
    // A field by name in the lookup order above (bonus included); nil when none answers.
    engine::Value get(std::string_view field) const;
    // The same as a number; 0 when the field is no number.
    double number(std::string_view field) const;

    // Typed reads of the lookup; each derived value is computed on every read.
    double maxLv() const { return number("maxLv"); }
    double price() const { return number("price"); }
    double sell() const { return number("sell"); }
    double upgradeExp() const { return number("upgradeExp"); }
    double eatCost() const { return number("eatCost"); }
    double eatedExp() const { return number("eatedExp"); }
    double scoopExp() const { return number("scoopExp"); }
    // An attribute as number() gives it, read without looking its name up (the line-up's figures read many).
    double attribute(Attr a) const;
    double att() const { return number("att"); }

    // The derived value of a field (no record, no prototype, no bonus); nil for a field that is none.
    engine::Value derived(std::string_view field) const;

    // ---- equipment ----
    // What worn equipment adds to each numbered attribute.
    const std::array<double, skillMaxTable::kNumbered>& bonus() const { return bonus_; }
    void setBonus(const std::array<double, skillMaxTable::kNumbered>& bonus) { bonus_ = bonus; }
    // New slots from the server; the record's `equips` follows.
    void setEquips(std::vector<std::int64_t> slots);

private:
    double baseAttribute(Attr a) const;
    double derivedAttribute(Attr a) const;
    double derivedAtt() const;

    engine::Value record_;
    Fields f_;
    initCardPrototype::Ptr proto_;
    std::array<double, skillMaxTable::kNumbered> bonus_{};
};

namespace CardClass {

// Makes the card of a server record, checked as above: record::Error names
// the bad field, UnknownCard a type without prototype. The record itself is
// kept, not copied.
Card::Ptr createCard(const engine::record::Field& record);
Card::Ptr createCard(const engine::Value& record);

}  // namespace CardClass
}  // namespace velmora
