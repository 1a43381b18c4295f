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
    // However the run ends later (a failed or refused request, an unreadable
    // index, an unwritable local index, an error raised inside a step), its
    // callback is called exactly once with the error and the local folder is
    // free for the next run. Dropping the updater frees its folders at once
    // and calls none of its runs' callbacks.
    void update(Args args, Callback callback);

    // The cached revision of a path: an integer, nil when not listed, false
    // while no run has loaded the local index.
    engine::Value checkFileUpdated(const std::string& path) const;
    void clearCache();
    std::optional<std::int64_t> getVersion() const { return serverRevision_; }

    Http& http() { return *http_; }

    struct Run;

private:
    template <class Step>
    void guard(const std::shared_ptr<Run>& run, Step step);
    void start(std::shared_ptr<Run> run);
    void fetchIndex(std::shared_ptr<Run> run, std::int64_t current, std::int64_t server);
    void compare(std::shared_ptr<Run> run);
    void work(std::shared_ptr<Run> run);
    void finish(std::shared_ptr<Run> run);
    void end(std::shared_ptr<Run> run, const Error& err);
    static void release(const std::shared_ptr<Run>& run);

    bool keepCaches_;
    std::unique_ptr<Http> http_;
    std::optional<updateIndex::Index> localCache_;
    std::optional<updateIndex::Index> remoteCache_;
    std::optional<std::int64_t> serverRevision_;
};

}  // namespace velmora
