#pragma once
// The update index format: lines of a decimal revision, one white-space
// character and a path, ended by "0 *end*". A text without the end line was
// not written completely and reads as no index at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::updateIndex {

// Path to revision; a map keeps the written order stable.
using Index = std::map<std::string, std::int64_t>;

struct Entry {
    std::int64_t revision;
    std::string path;
};

// Entry lines up to the end line; none when the end line is missing.
std::optional<Index> parse(std::string_view text);
// The same, for an index that comes from outside: also none when any line
// before the end line is not an entry line.
std::optional<Index> parseWhole(std::string_view text);
// Entry lines only, no end line required (the journal); malformed lines are skipped.
std::vector<Entry> parseEntries(std::string_view text);
// One line per path, then "0 *end*".
std::string write(const Index& index);
std::string entryLine(std::int64_t revision, const std::string& path);

// Whether a path from the index may be written under the local folder:
// relative, no "..", no scheme, no "##", no back-slash or control bytes.
bool isPlainRelativePath(std::string_view path);

}  // namespace velmora::updateIndex
