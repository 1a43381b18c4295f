#pragma once
// One update run against the HTTP update server: the revision file, the
// update index when the server's is newer, then every changed file the
// filter accepts, two at a time, each recorded in a journal so that an
// interrupted run loses nothing that was completely written.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "prelauncher/updateIndex.hpp"

namespace velmora {

class Http;

class Updater {
public:
    struct Args {
        std::string localDir;  // required
        std::string localStartupDir = "res://";
        std::string remoteDir;  // required
        std::string indexFile = "index.txt";
        std::string revisionFile = "revision.txt";
        std::function<void(std::size_t entries, std::size_t toFetch)> onIndexDone;
        std::function<void(const std::string& path)> onFileDone;
        std::string localIndexFile;                           // default indexFile + ".local"
        std::string localIndexBackupFile;                     // default localIndexFile + ".bak"
        std::string localIndexTempFile;                       // default localIndexFile + ".tmp"
        std::function<bool(const std::string& path)> filter;  // default: every path
        std::optional<std::set<std::string>> filterSet;       // a set of accepted paths
        bool notUpdateIndex = false;
    };
    using Callback = std::function<void(const Error& err)>;

    // The second-stage updater keeps its local index, update index and server
    // revision between runs; the first-stage one reads everything afresh.
    explicit Updater(bool keepCaches);
    ~Updater();

    // Raises "invalid args: localDir" / "invalid args: remoteDir" at once.
    // Failures met later (including an unreadable index or an unwritable local
    // index) reach the callback, which is called exactly once.
    void update(Args args, Callback callback);

    // The cached revision of a path: an integer, nil when not listed, false
    // while no run has loaded the local index.
    engine::Value checkFileUpdated(const std::string& path) const;
    void clearCache();
    std::optional<std::int64_t> getVersion() const { return serverRevision_; }

    Http& http() { return *http_; }

private:
    struct Run;
    void start(std::shared_ptr<Run> run);
    void compare(std::shared_ptr<Run> run);
    void work(std::shared_ptr<Run> run);
    void finish(std::shared_ptr<Run> run);
    void end(std::shared_ptr<Run> run, const Error& err);

    bool keepCaches_;
    std::unique_ptr<Http> http_;
    std::optional<updateIndex::Index> localCache_;
    std::optional<updateIndex::Index> remoteCache_;
    std::optional<std::int64_t> serverRevision_;
};

}  // namespace velmora
