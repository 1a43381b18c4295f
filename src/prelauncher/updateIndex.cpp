/*
 * Turns index text into a path-to-revision map or a list of entries, writes such a map back, and
 * checks paths. The readers share one line walker and one line parser and differ in what they
 * tolerate: the map readers need the end line while the list reader does not, and only the strict
 * map reader gives up at a malformed line. Nothing here touches the disk or keeps state between
 * calls.
 */
#include "prelauncher/updateIndex.hpp"

namespace velmora::updateIndex {

namespace {
constexpr std::string_view kEnd = "*end*";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Reads one "revision path" line; false when the line is not of that form.
bool parseLine(std::string_view line, Entry& out) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    // At most 18 digits, so the sum below cannot overflow 64 bits. At least one character must
    // follow the separator; further white space belongs to the path.
    if (i == 0 || i > 18 || i + 1 >= line.size() || !isSpace(line[i])) return false;
    std::int64_t rev = 0;
    for (std::size_t k = 0; k < i; ++k) rev = rev * 10 + (line[k] - '0');
    out.revision = rev;
    out.path = std::string(line.substr(i + 1));
    return true;
}

// Stops early when fn returns false. A last line without its line feed may have been cut short,
// path included, so it is dropped.
template <class Fn>
void forEachLine(std::string_view text, Fn fn) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            // Only a final end line may stand without its line feed.
            std::string_view tail = text.substr(start);
            while (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
            if (tail == "0 *end*") fn(tail);
            return;
        }
        if (!fn(text.substr(start, nl - start))) return;
        start = nl + 1;
    }
}

std::optional<Index> parseIndex(std::string_view text, bool whole) {
    Index index;
    bool ended = false, unreadable = false;
    forEachLine(text, [&](std::string_view line) {
        Entry e;
        if (!parseLine(line, e)) {
            unreadable = whole;
            return !whole;
        }
        if (e.path == kEnd) {
            ended = true;
            return false;
        }
        // A path listed twice keeps its last revision.
        index[e.path] = e.revision;
        return true;
    });
    if (!ended || unreadable) return std::nullopt;
    return index;
}
}  // namespace

std::optional<Index> parse(std::string_view text) { return parseIndex(text, false); }
std::optional<Index> parseWhole(std::string_view text) { return parseIndex(text, true); }

std::vector<Entry> parseEntries(std::string_view text) {
    std::vector<Entry> out;
    forEachLine(text, [&](std::string_view line) {
        Entry e;
        if (parseLine(line, e) && e.path != kEnd) out.push_back(std::move(e));
        return true;
    });
    return out;
}

std::string entryLine(std::int64_t revision, const std::string& path) {
    return std::to_string(revision) + " " + path + "\n";
}

std::string write(const Index& index) {
    std::string out;
    for (const auto& [path, rev] : index) out += entryLine(rev, path);
    out += "0 *end*\n";
    return out;
}

bool isPlainRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find("://") != std::string_view::npos ||
        p.find("##") != std::string_view::npos)
        return false;
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    std::size_t start = 0;
    // The bound includes the size itself so that a trailing slash yields an empty last part: for
    // "a/" start reaches 2, which is the size, and the path is refused.
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        if (slash == std::string_view::npos) slash = p.size();
        std::string_view part = p.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace velmora::updateIndex
