#include "kilnplugins/updateManager.hpp"

#include <deque>
#include <exception>

#include "engine/Engine.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::updateManager {

namespace {
struct Entry {
    std::string path;
    std::function<void()> continuation;
};
struct Hooks {
    UpdateFiles updateFiles;
    CheckFileUpdated checkFileUpdated;
};

struct State {
    std::deque<Entry> queue;
    bool working = false;
    Hooks hooks;
    std::function<void()> loader;
    bool loaded = false;
};
State& state() { return engine::moduleState<State>(); }

// The manager loads at its first use once a loader is named; the loader
// installs the hooks, so the flag is set before it runs.
Hooks& hooks() {
    State& s = state();
    if (!s.loaded && s.loader) {
        s.loaded = true;
        auto load = s.loader;
        load();
    }
    return s.hooks;
}

void next() {
    State& s = state();
    s.working = false;
    if (s.queue.empty()) return;
    Entry e = std::move(s.queue.front());
    s.queue.pop_front();
    s.working = true;
    auto finished = std::make_shared<bool>(false);
    auto done = [finished, cont = std::move(e.continuation)] {
        if (*finished) return;
        *finished = true;
        if (cont) cont();
        next();
    };
    UpdateFiles run = hooks().updateFiles;  // a copy: the run may install another
    if (!run) {
        done();
        return;
    }
    try {
        run({e.path}, done, nullptr);
    } catch (const std::exception& ex) {
        // A run that raised instead of calling back must not stop the queue.
        warning(std::string("update of ") + e.path + " failed: " + ex.what());
        done();
    }
}
}  // namespace

void addToUpdateChain(const std::string& path, std::function<void()> continuation) {
    State& s = state();
    s.queue.push_back(Entry{path, std::move(continuation)});
    if (!s.working) next();
}

void setUpdateFiles(UpdateFiles fn) { hooks().updateFiles = std::move(fn); }

void setCheckFileUpdated(CheckFileUpdated fn) { hooks().checkFileUpdated = std::move(fn); }

void setLoader(std::function<void()> fn) { state().loader = std::move(fn); }

engine::Value checkFileUpdated(const std::string& path) {
    auto& fn = hooks().checkFileUpdated;
    return fn ? fn(path) : engine::Value();
}

bool working() { return state().working; }
std::size_t queued() { return state().queue.size(); }

}  // namespace velmora::updateManager
