#include "prelauncher/update.hpp"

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

// Runs on one local folder share its journal and index files, so they take turns.
struct State {
    std::map<std::string, std::vector<std::function<void()>>> busyFolders;
};
std::map<std::string, std::vector<std::function<void()>>>& busyFolders() {
    return engine::moduleState<State>().busyFolders;
}

struct CannotWrite {
    std::string uri;
};

}  // namespace

struct Updater::Run {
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

    // Backup first, then the index, then an empty journal.
    void save() {
        std::string text = updateIndex::write(local);
        if (!files::write(local_(args.localIndexBackupFile), text))
            throw CannotWrite{local_(args.localIndexBackupFile)};
        if (!files::write(local_(args.localIndexFile), text)) throw CannotWrite{local_(args.localIndexFile)};
        if (!files::write(journal(), "")) throw CannotWrite{args.localIndexTempFile};
    }
};

Updater::Updater(bool keepCaches) : keepCaches_(keepCaches), http_(std::make_unique<Http>()) {}
Updater::~Updater() = default;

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

void Updater::update(Args a, Callback callback) {
    if (a.localDir.empty()) raise("invalid args: localDir");
    if (a.remoteDir.empty()) raise("invalid args: remoteDir");
    if (a.localIndexFile.empty()) a.localIndexFile = a.indexFile + ".local";
    if (a.localIndexBackupFile.empty()) a.localIndexBackupFile = a.localIndexFile + ".bak";
    if (a.localIndexTempFile.empty()) a.localIndexTempFile = a.localIndexFile + ".tmp";
    if (a.filterSet) {
        auto set = std::make_shared<std::set<std::string>>(std::move(*a.filterSet));
        a.filter = [set](const std::string& p) { return set->count(p) != 0; };
    }
    auto run = std::make_shared<Run>();
    run->args = std::move(a);
    run->callback = callback ? std::move(callback) : Callback([](const Error&) {});

    auto& busy = busyFolders();
    auto it = busy.find(run->args.localDir);
    if (it != busy.end()) {
        it->second.push_back([this, run] { start(run); });
        return;
    }
    busy[run->args.localDir];
    start(run);
}

void Updater::start(std::shared_ptr<Run> run) {
    Args& a = run->args;
    try {
        // The local index: the cached one, else the local file, else its backup, else the packaged one.
        if (keepCaches_ && localCache_) {
            run->local = *localCache_;
        } else if (auto idx = readIndex(run->local_(a.localIndexFile))) {
            run->local = std::move(*idx);
        } else {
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
        if (!files::write(run->journal(), "")) throw CannotWrite{a.localIndexTempFile};
    } catch (const CannotWrite& w) {
        end(run, Error("Cannot write uri" + w.uri));
        return;
    }

    std::int64_t current = 0;
    if (auto it = run->local.find(a.indexFile); it != run->local.end()) current = it->second;
    if (a.notUpdateIndex) {
        compare(run);
        return;
    }
    auto withRevision = [this, run, current](std::int64_t server) {
        engine::log::print("server revision " + std::to_string(server));
        if (server <= current) {
            compare(run);
            return;
        }
        const Args& a = run->args;
        std::string url = joinDir(a.remoteDir, a.indexFile) + "." + std::to_string(server);
        http_->get(url, [this, run, server](const std::optional<std::string>& body, const Error& err) {
            if (!body) {
                end(run, err);
                return;
            }
            const Args& a = run->args;
            if (!files::write(run->local_(a.indexFile), *body)) {
                end(run, Error("write file error"));
                return;
            }
            run->local[a.indexFile] = server;
            files::append(run->journal(), updateIndex::entryLine(server, a.indexFile));
            if (keepCaches_) remoteCache_.reset();  // a newer index replaces the one read before
            compare(run);
        });
    };
    if (keepCaches_ && serverRevision_) {
        withRevision(*serverRevision_);
        return;
    }
    http_->get(joinDir(a.remoteDir, a.revisionFile),
               [this, run, withRevision](const std::optional<std::string>& body, const Error& err) {
                   if (!body) {
                       end(run, err ? err : Error("invalid response content"));
                       return;
                   }
                   auto rev = parseRevision(*body);
                   if (!rev) {
                       end(run, Error("invalid response content"));
                       return;
                   }
                   if (keepCaches_) serverRevision_ = rev;
                   withRevision(*rev);
               });
}

void Updater::compare(std::shared_ptr<Run> run) {
    const Args& a = run->args;
    std::optional<Index> remote;
    if (keepCaches_ && remoteCache_) remote = remoteCache_;
    if (!remote) remote = readIndex(run->local_(a.indexFile));
    if (!remote) remote = readIndex(joinDir(a.localStartupDir, a.indexFile));
    if (!remote) {
        end(run, Error("Cannot open " + a.indexFile));
        return;
    }
    if (keepCaches_) remoteCache_ = remote;
    for (const auto& [path, rev] : *remote) {
        auto it = run->local.find(path);
        if (it != run->local.end() && it->second >= rev) continue;
        if (!updateIndex::isPlainRelativePath(path)) {
            engine::log::print("update: skipping unsafe path in the index: " + path);
            continue;
        }
        if (a.filter && !a.filter(path)) continue;
        run->list.push_back({rev, path});
    }
    if (a.onIndexDone) a.onIndexDone(remote->size(), run->list.size());
    run->workers = 2;
    work(run);
    work(run);
}

void Updater::work(std::shared_ptr<Run> run) {
    if (run->firstError || run->cursor >= run->list.size()) {
        if (--run->workers == 0) finish(run);
        return;
    }
    updateIndex::Entry e = run->list[run->cursor++];
    std::string url = joinDir(run->args.remoteDir, e.path) + "." + std::to_string(e.revision);
    http_->get(url, [this, run, e](const std::optional<std::string>& body, const Error& err) {
        if (!body) {
            if (!run->firstError) run->firstError = err ? err : Error("download failed");
            work(run);
            return;
        }
        // Written whole under a temporary name and renamed, so a half file never shadows the packaged one.
        if (!files::write(run->local_(e.path), *body)) {
            if (!run->firstError) run->firstError = Error("write file error");
            work(run);
            return;
        }
        run->local[e.path] = e.revision;
        if (keepCaches_) localCache_ = run->local;
        files::append(run->journal(), updateIndex::entryLine(e.revision, e.path));
        if (run->args.onFileDone) run->args.onFileDone(e.path);
        work(run);
    });
}

void Updater::finish(std::shared_ptr<Run> run) {
    try {
        run->save();
    } catch (const CannotWrite& w) {
        end(run, Error("Cannot write uri" + w.uri));
        return;
    }
    if (keepCaches_) localCache_ = run->local;
    end(run, run->firstError);
}

void Updater::end(std::shared_ptr<Run> run, const Error& err) {
    if (run->ended) return;
    run->ended = true;
    // Let the next run waiting on this folder start before the caller goes on.
    auto& busy = busyFolders();
    auto it = busy.find(run->args.localDir);
    if (it != busy.end()) {
        if (it->second.empty()) {
            busy.erase(it);
        } else {
            auto next = std::move(it->second.front());
            it->second.erase(it->second.begin());
            engine::Engine::get().root()->nextTick(next);
        }
    }
    run->callback(err);
}

}  // namespace velmora
