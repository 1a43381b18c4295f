/*
 * Builds the arguments for one update run and hands them to a single Updater, made on first use,
 * which the file check set by install() uses as well. The address is copied from the state when
 * run() starts, so setUpdateUrl() has to come before it.
 */
#include "launcher/updateFiles.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/updateManager.hpp"

namespace velmora::updateFiles {

namespace {
struct State {
    std::unique_ptr<Updater> shared;
    std::string url;
    std::size_t toFetch = 0, fetched = 0;
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

Updater& sharedUpdater() {
    auto& s = state();
    if (!s.shared) s.shared = std::make_unique<Updater>(true);
    return *s.shared;
}

void setUpdateUrl(std::string url) { state().url = std::move(url); }
const std::string& updateUrl() { return state().url; }

void run(const std::set<std::string>& paths, std::function<void()> callback,
         std::function<void(const std::string&)> onFileDone) {
    Updater::Args a;
    a.localDir = "data://cache/";
    a.localStartupDir = "res://";
    a.remoteDir = state().url;
    a.indexFile = "Velmora.idx";
    a.revisionFile = "Velmora.rev";
    a.localIndexFile = "local.index";
    a.localIndexBackupFile = "local.indexbak";
    a.onIndexDone = [](std::size_t, std::size_t toFetch) { state().toFetch = toFetch; };
    // A caller's own handler replaces this one, so `fetched` grows only in runs made without a
    // handler.
    a.onFileDone = onFileDone ? onFileDone : [](const std::string&) { ++state().fetched; };
    a.filterSet = paths;
    // An empty std::function throws when called, so a missing callback becomes one that does
    // nothing.
    auto cb = callback ? std::move(callback) : std::function<void()>([] {});
    sharedUpdater().update(std::move(a), [cb](const Error& err) {
        if (err) engine::log::print("更新失败 " + err.text());
        cb();
    });
}

void install() {
    updateManager::setUpdateFiles(run);
    updateManager::setCheckFileUpdated([](const std::string& path) { return sharedUpdater().checkFileUpdated(path); });
}

}  // namespace velmora::updateFiles
