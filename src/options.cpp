#include "options.hpp"

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/stringize.hpp"

namespace velmora::options {

using engine::Value;

namespace {

// The "@" keeps the resource filter from redirecting these files.
constexpr const char* kOptions = "@data://options.dat";
constexpr const char* kCards = "@data://cards.dat";
constexpr const char* kProgress = "@data://CProgress.dat";

// Damaged copies kept beside a file: ".damaged", then ".damaged.2" up to this.
constexpr int kKeptCopies = 9;

std::string keptName(const std::string& file, int n) {
    return file + ".damaged" + (n == 1 ? "" : "." + std::to_string(n));
}

// A damaged file is moved aside rather than overwritten by the next save.
// Earlier kept copies stay: the oldest holds the settings and login last
// read whole. Once every name is taken, the newest kept copy gives way.
void keepDamaged(const std::string& path, const std::string& file, const std::string& why) {
    int n = 1;
    while (n < kKeptCopies && engine::files::exists(keptName(file, n))) ++n;
    std::string kept = keptName(file, n);
    engine::files::remove(kept);
    bool moved = engine::files::rename(file, kept);
    engine::log::print("Cannot read uri " + path + ": " + why + (moved ? "; kept as " + kept : ""));
}

// The table stored in the file; an empty one when it is missing or damaged.
Value load(const std::string& path) {
    std::string file = engine::resolveResourcePath(path);
    auto text = engine::files::read(file);
    if (!text) {
        engine::log::print("Cannot open uri " + path);
        return Value::table();
    }
    try {
        engine::Values values = eval(*text);
        if (!values.empty() && values[0].isTable()) return values[0];
        keepDamaged(path, file, "it holds no table");
    } catch (const EvalError& e) {
        keepDamaged(path, file, e.what());
    }
    return Value::table();
}

bool store(const std::string& path, const Value& table) {
    std::string error;
    auto text = stringize({table}, &error);
    if (!text) {
        engine::log::print("Cannot save uri " + path + ": " + error);
        return false;
    }
    if (!engine::files::write(engine::resolveResourcePath(path), *text)) return false;
    engine::log::print("save success");
    return true;
}

struct State {
    Value option = load(kOptions);
    Value cards = load(kCards);
    Value progress = load(kProgress);
};

State& state() { return engine::moduleState<State>(); }

}  // namespace

Value option() { return state().option; }
Value cards() { return state().cards; }
Value CProgress() { return state().progress; }

bool save() { return store(kOptions, state().option); }
bool saveHavedCard() { return store(kCards, state().cards); }
bool saveHavedCP() { return store(kProgress, state().progress); }

Value loadRecord(const std::string& path) { return load(path); }
bool saveRecord(const std::string& path, const Value& table) { return store(path, table); }

}  // namespace velmora::options
