/*
 * Brings a local folder up to date with a server by comparing two indexes that map paths to
 * revisions, and downloads the files whose local revision is missing or older. A run goes through
 * start, fetchIndex when the server has a newer index, compare, two parallel chains of work,
 * finish and end. Each file written is noted in a journal, which the next start on the folder
 * merges into the local index. Runs on one folder queue in a map shared by the updaters, and
 * release hands the folder on. Steps run inside guard, so an exception becomes the run's error.
 */
#include "prelauncher/update.hpp"

#include <deque>
#include <map>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "prelauncher/http.hpp"

namespace velmora {

namespace files = engine::files;
using updateIndex::Index;

namespace {

std::string joinDir(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::optional<Index> readIndex(const std::string& uri) {
    auto text = files::read(uri);
    if (!text) return std::nullopt;
    return updateIndex::parse(*text);
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n\v\f"), b = s.find_last_not_of(" \t\r\n\v\f");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Takes only digits, with white space around them allowed: "42\n" gives 42, while "", "-1" and "4
// 2" give none. The limit of 18 digits keeps the value below the 64-bit maximum of about 9.2e18,
// so the sum cannot overflow.
std::optional<std::int64_t> parseRevision(const std::string& body) {
    std::string t = trim(body);
    if (t.empty() || t.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

struct CannotWrite {
    std::string uri;
};

}  // namespace

// One update call. Callbacks and the folder queue hold it by shared pointer, so it can outlive its
// updater; they check ended or owner before going on.
struct Updater::Run {
    Updater* owner;  // none once the updater is gone
    Args args;
    Callback callback;
    Index local;
    std::vector<updateIndex::Entry> list;
    std::size_t cursor = 0;
    int workers = 0;
    Error firstError;
    bool ended = false;

    std::string local_(const std::string& name) const { return joinDir(args.localDir, name); }
    std::string journal() const { return local_(args.localIndexTempFile); }
    // A path of the server as it goes into a request address.
    std::string remote(const std::string& path) const { return joinDir(args.remoteDir, Http::encodePath(path)); }
    // Backup first, then the index, then an empty journal.
    void save() {
        // With the backup complete before the index is touched, an interruption leaves at least
        // one of them whole. The journal is emptied last because until then it may be the only
        // record of the new files; replaying it twice just sets the same revisions again.
        std::string text = updateIndex::write(local);
        if (!files::write(local_(args.localIndexBackupFile), text))
            throw CannotWrite{local_(args.localIndexBackupFile)};
        if (!files::write(local_(args.localIndexFile), text)) throw CannotWrite{local_(args.localIndexFile)};
        if (!files::write(journal(), "")) throw CannotWrite{args.localIndexTempFile};
    }
};

namespace {
// Runs on one local folder share its journal and index files, so they take
// turns: the folder's active run, then those waiting, oldest first.
struct Folder {
    std::shared_ptr<Updater::Run> active;
    std::deque<std::shared_ptr<Updater::Run>> waiting;
};
struct State {
    std::map<std::string, Folder> busyFolders;
};
// Kept outside the updaters, so that two of them working on the same folder still take turns.
std::map<std::string, Folder>& busyFolders() { return engine::moduleState<State>().busyFolders; }
}  // namespace

// The folder goes to the next waiting run, which starts on the next frame.
void Updater::release(const std::shared_ptr<Run>& run) {
    auto& busy = busyFolders();
    auto it = busy.find(run->args.localDir);
    // Only the active run can give the folder away; a call for another run changes nothing.
    if (it == busy.end() || it->second.active != run) return;
    Folder& f = it->second;
    f.active.reset();
    while (!f.waiting.empty() && !f.active) {
        auto next = std::move(f.waiting.front());
        f.waiting.pop_front();
        if (next->owner) f.active = next;
    }
    if (!f.active) {
        busy.erase(it);
        return;
    }
    // The updater may be destroyed before the next frame, so owner and ended are tested again
    // there.
    engine::Engine::get().root()->nextTick([next = f.active] {
        if (next->owner && !next->ended) next->owner->start(next);
    });
}

Updater::Updater(bool keepCaches) : keepCaches_(keepCaches), http_(std::make_unique<Http>()) {}

Updater::~Updater() {
    // Nothing of this updater may hold a folder or wait for one any more.
    std::vector<std::shared_ptr<Run>> mine;
    // Waiting runs are removed first, so that release cannot pick one of them. Active runs are
    // collected and released after the loop, because release may erase the map entry being
    // visited.
    for (auto& [dir, f] : busyFolders()) {
        std::erase_if(f.waiting, [this](const std::shared_ptr<Run>& r) { return r->owner == this; });
        if (f.active && f.active->owner == this) mine.push_back(f.active);
    }
    for (auto& run : mine) {
        run->owner = nullptr;
        run->ended = true;
        release(run);
    }
}

// Gives false when no index is cached, an empty value when the path is not in it, and otherwise
// the revision held. The cache is filled only with keepCaches_.
engine::Value Updater::checkFileUpdated(const std::string& path) const {
    if (!localCache_) return engine::Value(false);
    auto it = localCache_->find(path);
    return it == localCache_->end() ? engine::Value() : engine::Value(static_cast<long long>(it->second));
}

void Updater::clearCache() {
    localCache_.reset();
    remoteCache_.reset();
    serverRevision_.reset();
}

// Missing folders raise here, before a run exists, so the callback is not called for them. The
// default names build on each other and must be filled in this order: "index" gives "index.local",
// then "index.local.bak" and "index.local.tmp".
void Updater::update(Args a, Callback callback) {
    if (a.localDir.empty()) raise("invalid args: localDir");
    if (a.remoteDir.empty()) raise("invalid args: remoteDir");
    if (a.localIndexFile.empty()) a.localIndexFile = a.indexFile + ".local";
    if (a.localIndexBackupFile.empty()) a.localIndexBackupFile = a.localIndexFile + ".bak";
    if (a.localIndexTempFile.empty()) a.localIndexTempFile = a.localIndexFile + ".tmp";
    if (a.filterSet) {
        // The set replaces any filter given. Sharing it by pointer keeps copies of the filter from
        // copying the set.
        auto set = std::make_shared<std::set<std::string>>(std::move(*a.filterSet));
        a.filter = [set](const std::string& p) { return set->count(p) != 0; };
    }
    auto run = std::make_shared<Run>();
    run->owner = this;
    run->args = std::move(a);
    run->callback = callback ? std::move(callback) : Callback([](const Error&) {});

    Folder& f = busyFolders()[run->args.localDir];
    if (f.active) {
        f.waiting.push_back(run);
        return;
    }
    f.active = run;
    // Starts at once, so the callback can run before update returns, for instance with
    // notUpdateIndex set and nothing to download.
    start(run);
}

// Whatever a step raises ends its run with that error instead of stopping it
// half way; what the run's own callback raises is only reported.
template <class Step>
void Updater::guard(const std::shared_ptr<Run>& run, Step step) {
    if (run->ended) return;
    Error err;
    try {
        step();
        return;
    } catch (const CannotWrite& w) {
        err = Error("Cannot write uri" + w.uri);
    } catch (const std::exception& e) {
        err = Error(e.what());
    }
    // A step that already called end can still raise, for example from the caller's callback. The
    // outcome has been delivered by then, so a second end would be lost.
    if (!run->ended)
        end(run, err);
    else
        warning("error after an update run ended: " + err.text());
}

void Updater::start(std::shared_ptr<Run> run) {
    guard(run, [&] {
        Args& a = run->args;
        // The local index: the cached one, else the local file, else its backup, else the packaged one.
        if (keepCaches_ && localCache_) {
            run->local = *localCache_;
        } else if (auto idx = readIndex(run->local_(a.localIndexFile))) {
            run->local = std::move(*idx);
        } else {
            // The backup counts only when the index file exists but cannot be read. If the file is
            // missing, the packaged index is used, or an empty one, against which every entry of
            // the update index counts as new.
            bool exists = files::exists(run->local_(a.localIndexFile));
            std::optional<Index> backup = exists ? readIndex(run->local_(a.localIndexBackupFile)) : std::nullopt;
            if (backup) {
                if (!files::write(run->local_(a.localIndexFile), updateIndex::write(*backup)))
                    throw CannotWrite{run->local_(a.localIndexFile)};
                run->local = std::move(*backup);
            } else {
                run->local = readIndex(joinDir(a.localStartupDir, a.localIndexFile)).value_or(Index{});
            }
        }
        if (keepCaches_) localCache_ = run->local;
        files::makeDirectory(a.localDir);

        // Files completely written by an interrupted run are recorded, not fetched again.
        if (auto journal = files::read(run->journal())) {
            auto entries = updateIndex::parseEntries(*journal);
            for (const auto& e : entries) run->local[e.path] = e.revision;
            if (!entries.empty()) {
                run->save();
                if (keepCaches_) localCache_ = run->local;
            }
        }
        // Emptied before the first download appends to it. A folder that cannot be written also
        // ends the run here, before anything is requested.
        if (!files::write(run->journal(), "")) throw CannotWrite{a.localIndexTempFile};

        // An update index held in the local folder that cannot be read is as good as none.
        std::int64_t current = 0;
        // The update index has its own entry in the local index, under its file name. Resetting an
        // unreadable one to 0 makes any positive server revision count as newer.
        if (auto it = run->local.find(a.indexFile); it != run->local.end()) current = it->second;
        if (files::exists(run->local_(a.indexFile)) && !readIndex(run->local_(a.indexFile))) current = 0;
        if (a.notUpdateIndex) return compare(run);
        if (keepCaches_ && serverRevision_) return fetchIndex(run, current, *serverRevision_);
        http_->get(run->remote(a.revisionFile),
                   [this, run, current](const std::optional<std::string>& body, const Error& err) {
                       // The response arrives after the outer guard has returned, so it needs its
                       // own to catch exceptions and to ignore a run that has ended.
                       guard(run, [&] {
                           if (!body) return end(run, err ? err : Error("invalid response content"));
                           auto rev = parseRevision(*body);
                           if (!rev) return end(run, Error("invalid response content"));
                           if (keepCaches_) serverRevision_ = rev;
                           fetchIndex(run, current, *rev);
                       });
                   });
    });
}

// A newer update index replaces the held one only once it has been read whole.
void Updater::fetchIndex(std::shared_ptr<Run> run, std::int64_t current, std::int64_t server) {
    engine::log::print("server revision " + std::to_string(server));
    if (server <= current) return compare(run);
    const Args& a = run->args;
    std::string name = a.indexFile + "." + std::to_string(server);
    http_->get(run->remote(name), [this, run, server, name](const std::optional<std::string>& body, const Error& err) {
        guard(run, [&] {
            if (!body) return end(run, err);
            const Args& a = run->args;
            if (!updateIndex::parseWhole(*body)) return end(run, Error("Damaged update index " + name));
            if (!files::write(run->local_(a.indexFile), *body)) return end(run, Error("write file error"));
            // Recorded only after the file is written. An interruption in between just fetches the
            // index again, while the reverse order could record a file that was never stored.
            run->local[a.indexFile] = server;
            files::append(run->journal(), updateIndex::entryLine(server, a.indexFile));
            if (keepCaches_) remoteCache_.reset();  // a newer index replaces the one read before
            compare(run);
        });
    });
}

void Updater::compare(std::shared_ptr<Run> run) {
    const Args& a = run->args;
    std::optional<Index> remote;
    if (keepCaches_ && remoteCache_) remote = remoteCache_;
    if (!remote) remote = readIndex(run->local_(a.indexFile));
    if (!remote) remote = readIndex(joinDir(a.localStartupDir, a.indexFile));
    if (!remote) return end(run, Error("Cannot open " + a.indexFile));
    if (keepCaches_) remoteCache_ = remote;
    for (const auto& [path, rev] : *remote) {
        auto it = run->local.find(path);
        // An equal revision is current: local 7 against 7 is skipped, against 8 it is listed.
        if (it != run->local.end() && it->second >= rev) continue;
        if (!updateIndex::isPlainRelativePath(path)) {
            engine::log::print("update: skipping unsafe path in the index: " + path);
            continue;
        }
        if (a.filter && !a.filter(path)) continue;
        run->list.push_back({rev, path});
    }
    if (a.onIndexDone) a.onIndexDone(remote->size(), run->list.size());
    // Both workers are counted before either starts, since work can return without a request. With
    // an empty list the first call takes the count from 2 to 1 and the second to 0, so finish runs
    // once.
    run->workers = 2;
    work(run);
    work(run);
}

void Updater::work(std::shared_ptr<Run> run) {
    if (run->ended) return;
    // After an error no new file is taken, but the other worker completes its current one. The
    // last worker to stop calls finish.
    if (run->firstError || run->cursor >= run->list.size()) {
        if (--run->workers == 0) guard(run, [&] { finish(run); });
        return;
    }
    // Advancing the cursor before the request keeps the two workers from taking the same entry.
    updateIndex::Entry e = run->list[run->cursor++];
    auto failed = [this, run](const Error& err) {
        if (!run->firstError) run->firstError = err;
        work(run);
    };
    try {
        // The revision is part of the name on the server: "a b.png" at revision 8 is requested as
        // "a%20b.png.8" under remoteDir.
        http_->get(run->remote(e.path + "." + std::to_string(e.revision)),
                   [this, run, e, failed](const std::optional<std::string>& body, const Error& err) {
                       if (run->ended) return;
                       if (!body) return failed(err ? err : Error("download failed"));
                       // Written whole under a temporary name and renamed, so a half file never shadows the
                       // packaged one.
                       if (!files::write(run->local_(e.path), *body)) return failed(Error("write file error"));
                       run->local[e.path] = e.revision;
                       if (keepCaches_) localCache_ = run->local;
                       files::append(run->journal(), updateIndex::entryLine(e.revision, e.path));
                       // If onFileDone raises, the run ends without saving the index, but the
                       // journal line above is already appended for the next start to merge.
                       guard(run, [&] {
                           if (run->args.onFileDone) run->args.onFileDone(e.path);
                           work(run);
                       });
                   });
    } catch (const std::exception& ex) {
        failed(Error(ex.what()));  // an address the HTTP client refuses fails that file
    }
}

void Updater::finish(std::shared_ptr<Run> run) {
    // Saved even when a download failed, so the files that did arrive are not fetched again.
    run->save();
    if (keepCaches_) localCache_ = run->local;
    end(run, run->firstError);
}

void Updater::end(std::shared_ptr<Run> run, const Error& err) {
    if (run->ended) return;
    // Set before the callback runs, so that nothing it triggers can end this run a second time.
    run->ended = true;
    // The next run waiting on this folder starts on the next frame, whatever the caller does now.
    release(run);
    run->callback(err);
}

}  // namespace velmora
