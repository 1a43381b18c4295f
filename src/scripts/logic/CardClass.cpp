/*
 * Answers card fields by laying a server record over its type's prototype and computing what
 * neither supplies. createCard validates the record and finds the prototype; get and attribute
 * then walk the same lookup order, one by name and one by attribute, and must stay in step. The
 * formulas read the checked copies in Fields, while lookups by name read the raw record, so a
 * change to one has to reach the other, as setEquips does. Nothing derived is cached.
 */
#include "scripts/logic/CardClass.hpp"

#include <cmath>

#include "settings/cards/role_base.hpp"

namespace velmora {

using engine::Value;
using engine::record::Field;
using Attr = skillMaxTable::Attr;
using engine::record::numberValue;

namespace {

// Converts without a check: a negative number would become a huge index, so callers rely on the
// ranges createCard enforces.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

UnknownCard::UnknownCard(std::int64_t id) : std::runtime_error("找不到正确的卡片ID" + std::to_string(id)), id_(id) {}

std::int64_t idOf(const Field& f) {
    if (!f.value().isString()) return f.whole();
    if (auto n = engine::record::wholeOfText(f.value().asString())) return *n;
    f.fail("expected a whole number or its digits, got " + engine::record::describe(f.value()));
}

// Checks nothing itself: the fields must already be in range and the prototype non-null, since
// quality() and the formulas use them directly.
Card::Card(Value record, Fields fields, initCardPrototype::Ptr prototype)
    : record_(std::move(record)), f_(std::move(fields)), proto_(std::move(prototype)) {}

int Card::quality() const { return f_.quality.value_or(proto_->quality); }
int Card::location() const { return f_.location.value_or(proto_->location); }

Value Card::get(std::string_view field) const {
    Value v = record_.rawTable()->getText(field);
    if (v.isNil()) {
        v = proto_->field(field);
        if (!v.truthy()) v = derived(field);
    }
    auto attr = skillMaxTable::ofField(field);
    // bal is the one attribute that takes no equipment bonus; a value that is no number is
    // returned untouched.
    if (attr && *attr != Attr::bal && v.isNumber())
        return numberValue(v.asNumber() + bonus_[at(skillMaxTable::index(*attr))]);
    return v;
}

double Card::number(std::string_view field) const { return get(field).asNumber(0); }

double Card::attribute(Attr a) const {
    std::string_view field = skillMaxTable::field(a);
    double bonus = a == Attr::bal ? 0 : bonus_[at(skillMaxTable::index(a))];
    Value v = record_.rawTable()->getText(field);
    if (v.isNil()) {
        v = proto_->field(field);
        // A falsy prototype value counts as absent, so the formula answers instead. The bonus is
        // added after the formula's rounding.
        if (!v.truthy()) return derivedAttribute(a) + bonus;
    }
    return v.isNumber() ? v.asNumber() + bonus : 0;
}

void Card::setEquips(std::vector<std::int64_t> slots) {
    Value list = Value::table();
    for (std::int64_t uuid : slots) list.push(Value(uuid));
    record_.set("equips", list);
    f_.equips = std::move(slots);
}

// The ratios are summed before multiplying, so 0.1 and 0.2 give a factor of 1.3, not 1.32. Quality
// and fame start at 1 and are shifted to index from 0; the other two already start at 0. Growth is
// multiplied by the full level, so a level 1 card already has one step of it.
double Card::derivedAttribute(Attr a) const {
    const role_base::Table& t = role_base::table();
    auto q = at(quality() - 1), i = at(f_.intsylv), b = at(f_.breakthlv), fame = at(f_.visibility - 1);
    const auto& ar = t.attrFixRatio;
    const auto& gr = t.growFixRatio;
    double mulA = 1 + ar.quality[q] + ar.intsy[i] + ar.breakth[b] + ar.fame[fame];
    double mulG = 1 + gr.quality[q] + gr.intsy[i] + gr.breakth[b] + gr.fame[fame];
    auto n = at(skillMaxTable::index(a));
    return std::floor(proto_->base[n] * mulA + proto_->grow[n] * mulG * static_cast<double>(f_.lv));
}

// Built from attribute(), so values sent by the server and equipment bonuses count towards the
// rating. Each part is floored before the sum: attributes adding up to 200 give 66 for their
// third. Location 4 takes its last part from two attributes instead of three.
double Card::derivedAtt() const {
    auto v = [this](Attr a) { return attribute(a); };
    double attack = std::floor((v(Attr::str) + v(Attr::spe) + v(Attr::sho)) / 3);
    double play = std::floor((v(Attr::dri) + v(Attr::pas) + v(Attr::awa)) / 3);
    double defence = location() == 4 ? std::floor((v(Attr::str) + v(Attr::fig)) / 2)
                                     : std::floor((v(Attr::awa) + v(Attr::ste) + v(Attr::int_)) / 3);
    return attack + play + defence;
}

Value Card::derived(std::string_view field) const {
    // x counts levels gained, so it is 0 at level 1. At level 11 and quality 1, price is 400 +
    // 1000 + 1000 = 2400.
    double x = static_cast<double>(f_.lv - 1);
    double lv = static_cast<double>(f_.lv);
    double q = (quality() - 1) * 0.15 + 1;
    double training = std::pow(2.0, quality() - 1);
    if (auto attr = skillMaxTable::ofField(field)) return numberValue(derivedAttribute(*attr));
    if (field == "att") return numberValue(derivedAtt());
    if (field == "maxLv") return numberValue(role_base::levelCap(f_.breakthlv));
    if (field == "price" || field == "sell") return numberValue(std::floor((4 * x * x + 100 * x + 1000) * q));
    if (field == "upgradeExp") return numberValue(std::floor((2.5 * x * x + 2.5 * x + 100) * q));
    // Training cards ignore level here and double with each quality: quality 3 costs 1250 * 4 =
    // 5000.
    if (field == "eatCost")
        return numberValue(isTrainingCard() ? std::floor(1250 * training) : std::floor((2 * x * x + 50 * x + 500) * q));
    if (field == "eatedExp")
        return numberValue(isTrainingCard() ? std::floor(1500 * training)
                                            : std::floor((2 * x * x + 2 * x + 75) * q * 0.7));
    if (field == "scoopExp") {
        double p = quality() - 1;
        return numberValue(std::floor((1000 * p * p + 1000 * p + 5000) * (f_.intsylv + 1)));
    }
    // Uses the level itself rather than x, and is nil for a prototype without a curve.
    // Coefficients 1, 2, 3 at level 2 give 4 + 4 + 3 = 11.
    if (field == "nextExp") {
        if (!proto_->exp) return {};
        const auto& c = *proto_->exp;
        return numberValue(std::floor(c[0] * lv * lv + c[1] * lv + c[2]));
    }
    if (field == "leaderP") return numberValue(proto_->leaderPower + f_.awakeLevel);
    if (field == "maxExp") return Value(6000);
    if (field == "isExpCard") return Value(proto_->heroId == 20);
    if (field == "skillupRate") return numberValue(quality() * 0.05);
    if (field == "growLv") return numberValue(x);
    return {};
}

namespace CardClass {

Card::Ptr createCard(const Field& r) {
    r.table();
    Card::Fields c;
    c.id = idOf(r["id"]);
    c.uuid = idOf(r["uuid"]);
    // Looked up before the remaining fields are read, so an unknown type is reported ahead of a
    // bad level or quality.
    auto proto = initCardPrototype::find(c.id);
    if (!proto) throw UnknownCard(c.id);
    c.lv = r["lv"].optWhole(1, engine::record::kMaxWhole).value_or(1);
    c.breakthlv = static_cast<int>(r["breakthlv"].optWhole(0, 5).value_or(0));
    c.intsylv = static_cast<int>(r["intsylv"].optWhole(0, 5).value_or(0));
    c.visibility = static_cast<int>(r["visibility"].optWhole(1, 4).value_or(1));
    // Left unset when the record has none, which lets quality() and location() fall back to the
    // prototype.
    if (auto q = r["quality"].optWhole(1, 6)) c.quality = static_cast<int>(*q);
    if (auto l = r["location"].optWhole(1, 4)) c.location = static_cast<int>(*l);
    c.awakeLevel = r["awakeLevel"].optReal().value_or(0);
    c.equips = r["equips"].optList(idOf);
    return std::make_shared<Card>(r.value(), std::move(c), std::move(proto));
}

Card::Ptr createCard(const Value& record) { return createCard(Field(record)); }

}  // namespace CardClass
}  // namespace velmora
