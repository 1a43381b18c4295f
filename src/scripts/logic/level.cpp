#include "scripts/logic/level.hpp"

#include "engine/Engine.hpp"

namespace velmora::level {

namespace {
struct State {
    MatchRecord record;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void setPVData(MatchRecord record) { state().record = std::move(record); }

MatchRecord getSerLeveData() { return state().record; }

void clear() { state().record.reset(); }

}  // namespace velmora::level
