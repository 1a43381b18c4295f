#pragma once
// File storage by URI: "res://" is the packaged folder, "data://" the
// writable one. Nothing above the engine opens paths itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// Setting a root also removes the temporaries that a process killed while
// writing left under it.
void setResRoot(const std::filesystem::path& dir);
void setDataRoot(const std::filesystem::path& dir);
const std::filesystem::path& resRoot();
const std::filesystem::path& dataRoot();

// The local path of a "res://" or "data://" URI (a bare path counts as "res://");
// a leading "@" is dropped, it names the same file.
// None for another scheme, or for a path that would leave its root ("..").
std::optional<std::filesystem::path> localPath(std::string_view uri);

std::optional<std::string> read(std::string_view uri);
// Writes the whole file atomically: a temporary file in the root's folder of
// temporaries (which no URI names), then a rename into place.
bool write(std::string_view uri, std::string_view data);
bool exists(std::string_view uri);
bool isDirectory(std::string_view uri);
// Makes the directory and its parents; true when it exists afterwards.
bool makeDirectory(std::string_view uri);
bool remove(std::string_view uri);
bool rename(std::string_view from, std::string_view to);
// Names of the entries of a directory, sorted; empty when it is none.
std::vector<std::string> list(std::string_view uri);

// Counts the calls that may change files (writes, appends, removals, renames,
// new roots). The client changes its files only through this module (the
// updater's downloads included), so what a reader remembers of a file holds
// while the count stays the same.
std::uint64_t changeCount();

// The locale the client runs in ("zh_CN" by default; "--locale" may change it).
const std::string& locale();
void setLocale(std::string locale);

}  // namespace engine::files

namespace engine::files {
// Appends to a file (creating it) and flushes it to disk: journal lines survive a crash.
bool append(std::string_view uri, std::string_view data);
}  // namespace engine::files
