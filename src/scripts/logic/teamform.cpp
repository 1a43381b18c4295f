/*
 * Turns an index into a formation id, the id into coefficients, and those with a drawn level into
 * the detail, reporting failures through the same callback.
 */
#include "scripts/logic/teamform.hpp"

#include "engine/Engine.hpp"

namespace velmora::teamform {

void getFormData(int index, formation::DetailCallback callback) {
    if (!callback) callback = nop;
    if (index < 1 || index > static_cast<int>(formation::kIds.size()))
        return callback(Error("no formation of index " + std::to_string(index)), formation::Detail{});
    int fid = formation::kIds[static_cast<std::size_t>(index - 1)];
    auto coefficients = formation::expCoefficients(fid);
    if (!coefficients) return callback(Error("no data of formation " + std::to_string(fid)), formation::Detail{});
    std::int64_t lv = engine::Engine::get().random().range(10, 50);
    const auto& [a, b, c] = *coefficients;
    // With coefficients 1, 2 and 3, level 10 gives 100 + 20 + 3 = 123 experience.
    double x = static_cast<double>(lv);
    callback(Error(), *formation::detailAt(fid, lv, a * x * x + b * x + c));
}

void clear() {}

}  // namespace velmora::teamform
