#include "scripts/logic/initCardPassSkillType.hpp"

#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace velmora::initCardPassSkillType {

namespace {

using engine::record::Field;

Definition readDefinition(std::int64_t id, const Field& f) {
    Definition d;
    d.id = id;
    d.skillName = f["skillName"].text();
    Field exp = f["exp"];
    if (exp.table().length() != 3) exp.fail("expected 3 coefficients");
    for (std::size_t i = 0; i < 3; ++i) d.exp[i] = exp[i + 1].real();
    d.propertyType = static_cast<int>(f["propertyType"].whole(1, 9));
    d.propertyBase = f["propertyBase"].real();
    d.propertyRise = f["propertyRise"].real();
    d.castBase = f["castBase"].real();
    d.castRise = f["castRise"].real();
    return d;
}

void report(const std::exception& e) { engine::log::print(std::string("initCardPassSkillType: ") + e.what()); }

std::map<std::int64_t, Ptr> load() {
    return engine::tables::readEach<Definition>(
        kIndex, [](std::int64_t id) { return engine::tables::idUri(kDefinitionFormat, id); }, readDefinition, report);
}

struct State {
    std::map<std::int64_t, Ptr> store = load();
};

}  // namespace

const std::map<std::int64_t, Ptr>& store() { return engine::moduleState<State>().store; }

Ptr find(std::int64_t id) {
    const auto& s = store();
    auto it = s.find(id);
    return it == s.end() ? nullptr : it->second;
}

}  // namespace velmora::initCardPassSkillType
