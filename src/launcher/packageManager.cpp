#include "launcher/packageManager.hpp"

#include <climits>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "options.hpp"

namespace velmora::packageManager {

namespace {
constexpr const char* kFile = "@data://packageUpdateRecord.dat";

struct State {
    engine::Value record;
};
State& state() { return engine::moduleState<State>(); }

// Read once, when first used; a missing or damaged file leaves the map empty.
engine::Value packages() {
    State& s = state();
    if (s.record.isNil()) {
        s.record = options::loadRecord(kFile);
        if (!s.record.get("packages").isTable()) s.record.set("packages", engine::Value::table());
    }
    return s.record.get("packages");
}

void set(const std::string& key, int status) {
    packages().set(key, status);
    options::saveRecord(kFile, state().record);
}
}  // namespace

void setPkgComplete(const std::string& key) { set(key, 2); }
void setPkgStartUpdate(const std::string& key) { set(key, 1); }
void setPkgUncomplete(const std::string& key) { set(key, 0); }

int getPkgStatus(const std::string& key) {
    engine::Value v = packages().get(key);
    if (!v.isNumber()) return 0;
    // The record is a local file: a status it cannot hold counts as none.
    auto n = engine::record::wholeOf(v);
    if (!n || *n < INT_MIN || *n > INT_MAX) {
        engine::log::print("packageManager: " + key + " has no status: " + engine::record::describe(v));
        return 0;
    }
    return static_cast<int>(*n);
}

engine::Value getPkgCompleteList() { return packages(); }

}  // namespace velmora::packageManager
