/*
 * Maps URIs to paths under the resource or data root and does the file work on them, reporting
 * failure by result. Each operation goes through localPath, which strips a leading "@", picks the
 * root and lets under refuse a path that leaves it. write prepares a temporary in a folder of the
 * same root and renames it into place; setting a root clears out stale temporaries. The roots, the
 * locale and the change counter are shared by the whole process and have no lock.
 */
#include "engine/Files.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::files {

namespace fs = std::filesystem;

namespace {
struct Roots {
    fs::path res = "res";
    fs::path data = "data";
    std::string locale = "zh_CN";
};
Roots& roots() {
    static Roots r;
    return r;
}

std::uint64_t changes = 0;  // what changeCount() answers

// The atomic writer's temporaries, one folder per root: outside every path a
// URI names, and emptied of what dead processes left when the root is set.
constexpr std::string_view kPartialDir = ".velmora-partial";

// Joins a relative path under root, refusing any step that climbs above it
// and the temporaries' folder.
std::optional<fs::path> under(const fs::path& root, std::string_view rel) {
    fs::path p = root;
    // Counts the steps below root. "a/../b" goes 1, 0, 1 and gives root/b, while "a/../../b"
    // reaches -1 and is refused.
    int depth = 0;
    std::size_t i = 0;
    // Running up to and including the size lets an empty path pass once; after the last part, i
    // becomes the size plus one and the loop ends.
    while (i <= rel.size()) {
        std::size_t j = rel.find('/', i);
        if (j == std::string_view::npos) j = rel.size();
        std::string_view part = rel.substr(i, j - i);
        if (part == "..") {
            if (--depth < 0) return std::nullopt;
            p = p.parent_path();
        } else if (!part.empty() && part != ".") {
            if (part.find('\0') != std::string_view::npos) return std::nullopt;
            // Only the name directly under root is reserved; deeper down it is an ordinary folder.
            if (depth == 0 && part == kPartialDir) return std::nullopt;
            p /= std::string(part);
            ++depth;
        }
        i = j + 1;
    }
    return p;
}

// A temporary is named "<pid>-<n>"; it is stale once that process has gone
// (a kill while writing), or when it is this process's own from before.
void removeStaleTemporaries(const fs::path& root) {
    std::error_code ec;
    fs::path dir = root / kPartialDir;
    if (!fs::is_directory(dir, ec)) return;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        // strtol stops at the dash, so "123-4" gives 123. A name without a leading number gives 0
        // and counts as stale.
        long pid = std::strtol(name.c_str(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
        // belongs to another user. This process's own files count as stale, so a root must not be
        // set during a write.
        bool alive = pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!alive) fs::remove_all(e.path(), ec);
    }
    if (fs::is_empty(dir, ec)) fs::remove(dir, ec);
}

// The root a URI's file lies under, as localPath picks it.
const fs::path& rootOf(std::string_view uri) {
    if (!uri.empty() && uri.front() == '@') uri.remove_prefix(1);
    // Must choose as localPath does, or write would put its temporary under the wrong root and
    // list would fail to hide the folder.
    return uri.substr(0, 7) == "data://" ? roots().data : roots().res;
}
}  // namespace

std::uint64_t changeCount() { return changes; }

void setResRoot(const fs::path& dir) {
    ++changes;
    roots().res = dir;
    removeStaleTemporaries(dir);
}
void setDataRoot(const fs::path& dir) {
    ++changes;
    roots().data = dir;
    removeStaleTemporaries(dir);
}
const fs::path& resRoot() { return roots().res; }
const fs::path& dataRoot() { return roots().data; }

std::optional<fs::path> localPath(std::string_view uri) {
    // A leading "@" only keeps the client's resource filter away; it names the same file.
    if (!uri.empty() && uri.front() == '@') uri.remove_prefix(1);
    constexpr std::string_view res = "res://", data = "data://";
    if (uri.substr(0, res.size()) == res) return under(roots().res, uri.substr(res.size()));
    if (uri.substr(0, data.size()) == data) return under(roots().data, uri.substr(data.size()));
    // Any other scheme has no local file; a path without a scheme falls through to the resource
    // root.
    if (uri.find("://") != std::string_view::npos) return std::nullopt;
    return under(roots().res, uri);
}

std::optional<std::string> read(std::string_view uri) {
    auto p = localPath(uri);
    if (!p) return std::nullopt;
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems, so it is turned away first.
    if (fs::is_directory(*p, ec)) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

bool write(std::string_view uri, std::string_view data) {
    // Counted before the work, so a failed attempt counts as well. makeDirectory does not count.
    ++changes;
    auto p = localPath(uri);
    if (!p || p->filename().empty()) return false;
    std::error_code ec;
    if (p->has_parent_path()) fs::create_directories(p->parent_path(), ec);
    static unsigned long serial = 0;
    // Keeping the temporary under the target's root normally keeps both on one filesystem, which
    // rename needs.
    fs::path tmp = rootOf(uri) / kPartialDir;
    fs::create_directories(tmp, ec);
    tmp /= std::to_string(::getpid()) + "-" + std::to_string(++serial);
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        // The call stands before "&& ok" so that it runs even after an earlier failure; for fclose
        // this means the handle is always released.
        ok = std::fflush(f) == 0 && ok;
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // incomplete content.
        ok = ::fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    // Replaces an existing target in one step, so a reader finds either the old content or the
    // new, whole.
    fs::rename(tmp, *p, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool append(std::string_view uri, std::string_view data) {
    ++changes;
    auto p = localPath(uri);
    if (!p || p->filename().empty()) return false;
    std::error_code ec;
    if (p->has_parent_path()) fs::create_directories(p->parent_path(), ec);
    // Adds to the file in place, without a temporary, so a failure partway can leave part of the
    // data at the end.
    std::FILE* f = std::fopen(p->c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

bool exists(std::string_view uri) {
    auto p = localPath(uri);
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

bool isDirectory(std::string_view uri) {
    auto p = localPath(uri);
    std::error_code ec;
    return p && fs::is_directory(*p, ec);
}

bool makeDirectory(std::string_view uri) {
    auto p = localPath(uri);
    if (!p) return false;
    std::error_code ec;
    fs::create_directories(*p, ec);
    // Asks for the outcome itself, because create_directories returns false when the directory was
    // already there.
    return fs::is_directory(*p, ec);
}

bool remove(std::string_view uri) {
    ++changes;
    auto p = localPath(uri);
    std::error_code ec;
    // Takes a file or an empty directory; a missing path or a directory with content gives false.
    return p && fs::remove(*p, ec);
}

bool rename(std::string_view from, std::string_view to) {
    ++changes;
    auto a = localPath(from), b = localPath(to);
    if (!a || !b) return false;
    std::error_code ec;
    if (b->has_parent_path()) fs::create_directories(b->parent_path(), ec);
    fs::rename(*a, *b, ec);
    return !ec;
}

std::vector<std::string> list(std::string_view uri) {
    std::vector<std::string> out;
    auto p = localPath(uri);
    std::error_code ec;
    if (!p || !fs::is_directory(*p, ec)) return out;
    // The temporaries' folder is hidden only in a listing of the root, the one place where it is
    // reserved.
    bool root = *p == rootOf(uri);
    for (const auto& e : fs::directory_iterator(*p, ec)) {
        std::string name = e.path().filename().string();
        if (!(root && name == kPartialDir)) out.push_back(std::move(name));
    }
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

const std::string& locale() { return roots().locale; }
void setLocale(std::string l) { roots().locale = std::move(l); }

}  // namespace engine::files
