#include "scripts/logic/initCardPrototype.hpp"

#include <algorithm>
#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "scripts/logic/CardClass.hpp"
#include "settings/cards/role_base.hpp"

namespace velmora::initCardPrototype {

using engine::Value;
using engine::record::Field;

namespace {

// In skillMaxTable::Attr order; paths keep their keys as views, so these are literals.
constexpr std::array<std::string_view, skillMaxTable::kAttributes> kBaseFields = {
    "strBase", "speBase", "shoBase", "driBase", "pasBase", "awaBase", "steBase", "intBase", "figBase", "balBase"};
constexpr std::array<std::string_view, skillMaxTable::kAttributes> kGrowFields = {
    "strGrow", "speGrow", "shoGrow", "driGrow", "pasGrow", "awaGrow", "steGrow", "intGrow", "figGrow", "balGrow"};

std::string optText(const Field& f) { return f.optText().value_or(""); }

Prototype readPrototype(std::int64_t id, const Field& f) {
    Prototype p;
    p.id = id;
    p.name = f["name"].text();
    p.quality = static_cast<int>(f["quality"].whole(1, 6));
    p.location = static_cast<int>(f["location"].whole(1, 4));
    p.pos = p.location;
    p.resId = f["resId"].whole();
    p.roleId = f["roleId"].optWhole().value_or(id);
    p.heroId = f["heroId"].optWhole().value_or(0);
    if (auto exp = f["exp"]; exp.present()) {
        if (exp.table().length() != 3) exp.fail("expected 3 coefficients");
        std::array<double, 3> c{};
        for (std::size_t i = 0; i < 3; ++i) c[i] = exp[i + 1].real();
        p.exp = c;
    }
    p.leaderPower = f["leaderPower"].optReal().value_or(0);
    p.skillId = f["skillId"].optWhole().value_or(-1);
    for (std::size_t a = 0; a < kBaseFields.size(); ++a) {
        p.base[a] = f[kBaseFields[a]].optReal().value_or(0);
        p.grow[a] = f[kGrowFields[a]].optReal().value_or(0);
    }
    p.country = optText(f["country"]);
    p.club = optText(f["club"]);
    p.birthday = optText(f["birthday"]);
    p.height = optText(f["height"]);
    p.weight = optText(f["weight"]);
    p.desc = optText(f["desc"]);
    f.value().asTable()->forEach([&](const Value& k, const Value& v) {
        if (k.isString() && (v.isNumber() || v.isString() || (v.isBool() && v.asBool())))
            p.fields.emplace_back(k.asString(), v);
    });
    p.fields.emplace_back("pos", Value(p.pos));
    std::sort(p.fields.begin(), p.fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return p;
}

void report(const std::exception& e) { engine::log::print(std::string("initCardPrototype: ") + e.what()); }

Store load() {
    try {
        role_base::table();
    } catch (const std::exception& e) {
        report(e);
        return {};
    }
    return engine::tables::readEach<Prototype>(
        kIndex, [](std::int64_t id) { return engine::tables::idUri(kPrototypeFormat, id); }, readPrototype, report);
}

struct State {
    Store store = load();
};

}  // namespace

bool Prototype::isTrainingCard() const { return velmora::isTrainingCard(roleId); }

Value Prototype::field(std::string_view name) const {
    if (name == "exp") {
        if (!exp) return {};
        Value list = Value::table();
        for (double c : *exp) list.push(Value(c));
        return list;
    }
    auto it = std::lower_bound(fields.begin(), fields.end(), name,
                               [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != fields.end() && it->first == name ? it->second : Value();
}

const Store& store() { return engine::moduleState<State>().store; }

Ptr find(std::int64_t id) {
    const Store& s = store();
    auto it = s.find(id);
    return it == s.end() ? nullptr : it->second;
}

std::optional<std::string> nameOf(std::int64_t id) {
    if (auto p = find(id)) return p->name;
    return std::nullopt;
}

}  // namespace velmora::initCardPrototype
