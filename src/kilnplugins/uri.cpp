#include "kilnplugins/uri.hpp"

#include <vector>

#include "engine/Files.hpp"

namespace velmora::uri {

namespace {

bool isWord(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The root of a URI and where the rest begins in the original text.
struct Root {
    // Not always a prefix of the input: "x.zip##a" gives "x.zip##/" here with restAt 7, so the
    // input itself must be cut at restAt and never at the length of this text.
    std::string text;
    std::size_t restAt = 0;
};

// Where "://" of the protocol run starts, with the run's start; npos when there is none.
std::pair<std::size_t, std::size_t> protocolAt(std::string_view uri) {
    std::size_t at = uri.find("://");
    if (at == std::string_view::npos) return {at, at};
    std::size_t start = at;
    while (start > 0 && (isWord(uri[start - 1]) || uri[start - 1] == '@')) --start;
    // A bare "://a" has no run before the mark and counts as having no protocol.
    if (start == at) return {std::string_view::npos, std::string_view::npos};
    return {start, at};
}

Root rootOf(std::string_view p, bool normaliseArchive) {
    std::size_t hash = p.rfind("##");
    if (hash != std::string_view::npos) {
        std::string archive(p.substr(0, hash));
        // The recursion ends because normalize gets only the text before the last mark, which is
        // shorter each time.
        if (normaliseArchive) archive = normalize(archive);
        std::size_t rest = hash + 2;
        if (rest < p.size() && p[rest] == '/') ++rest;
        return {archive + "##/", rest};
    }
    if (auto [start, at] = protocolAt(p); at != std::string_view::npos) {
        // Text before the protocol run stays with the root so that nothing is lost.
        std::size_t end = at + 3;
        if (p.substr(start, at - start) == "file") {
            std::size_t slash = p.find('/', end);
            if (slash != std::string_view::npos) end = slash + 1;
        }
        return {std::string(p.substr(0, end)), end};
    }
    if (!p.empty() && p.front() == '/') return {"/", 1};
    return {"", 0};
}

// Empty components are dropped, so "a//b/" gives "a" and "b". The views point into the text behind
// rest, which must outlive the result.
std::vector<std::string_view> components(std::string_view rest) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i <= rest.size()) {
        std::size_t j = rest.find('/', i);
        if (j == std::string_view::npos) j = rest.size();
        if (j > i) out.push_back(rest.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string joinComponents(const std::vector<std::string_view>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace

bool isabs(std::string_view str) {
    if (!str.empty() && str.front() == '/') return true;
    std::size_t i = 0;
    while (i < str.size() && isWord(str[i])) ++i;
    return i > 0 && str.substr(i, 3) == "://";
}

std::optional<Parts> splitprotocol(std::string_view uri) {
    auto [start, at] = protocolAt(uri);
    if (at == std::string_view::npos) return std::nullopt;
    return Parts{std::string(uri.substr(start, at - start)), "://", std::string(uri.substr(at + 3))};
}

std::optional<Parts> splitarchieve(std::string_view uri) {
    std::size_t at = uri.rfind("##");
    if (at == std::string_view::npos) return std::nullopt;
    // The slash after the mark stays with the tail: "x.zip##/a" gives "x.zip" and "/a".
    return Parts{std::string(uri.substr(0, at)), "##", std::string(uri.substr(at + 2))};
}

std::string normalize(std::string_view uri) {
    if (uri.empty()) return ".";
    Root root = rootOf(uri, true);
    // The kept components are written straight after the root; ".." takes the last one back.
    std::string out = std::move(root.text);
    const std::size_t base = out.size();
    std::string_view rest = uri.substr(root.restAt);
    out.reserve(base + rest.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i <= rest.size();) {
        std::size_t j = rest.find('/', i);
        if (j == std::string_view::npos) j = rest.size();
        std::string_view c = rest.substr(i, j - i);
        i = j + 1;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (kept > 0) {
                std::size_t slash = out.rfind('/');
                // With a single component kept, the last slash is the root's own or there is none,
                // so the component starts at base.
                std::size_t last = slash == std::string::npos || slash < base ? base : slash + 1;
                // Without a root, leading ".." components are kept and must not cancel each other:
                // "../../a" stays as it is.
                if (std::string_view(out).substr(last) != "..") {
                    out.resize(last > base ? last - 1 : base);
                    --kept;
                    continue;
                }
            } else if (base > 0) {
                continue;  // nothing climbs above a root
            }
        }
        if (kept++ > 0) out += '/';
        out += c;
    }
    // A path without a root that cancels out, such as "a/..", becomes "."; with a root, the root
    // alone is returned.
    if (base == 0 && kept == 0) return ".";
    return out;
}

std::string join(std::initializer_list<std::string_view> parts) {
    // The starting "." makes "a" and "b" join to "./a/b"; normjoin takes the "./" away again.
    std::string built = ".";
    for (std::string_view part : parts) {
        if (isabs(part) && part.front() == '/') {
            Root root = rootOf(built, false);
            // With no root built yet the rooted part stands for itself.
            built = root.text.empty() ? std::string(part) : root.text + std::string(part.substr(1));
        } else if (isabs(part)) {
            // A part with its own protocol discards everything joined before it.
            built = std::string(part);
        } else {
            built += '/';
            built += part;
        }
    }
    return built;
}

std::string normjoin(std::initializer_list<std::string_view> parts) { return normalize(join(parts)); }

std::pair<std::string, std::string> split(std::string_view p) {
    Root root = rootOf(p, false);
    std::size_t slash = p.rfind('/');
    if (slash != std::string_view::npos && slash >= root.restAt) {
        std::size_t end = slash;
        while (end > root.restAt && p[end - 1] == '/') --end;
        return {std::string(p.substr(0, end)), std::string(p.substr(slash + 1))};
    }
    if (!root.text.empty()) return {std::string(p.substr(0, root.restAt)), std::string(p.substr(root.restAt))};
    return {"", std::string(p)};
}

std::string dirname(std::string_view p) { return split(p).first; }
std::string basename(std::string_view p) { return split(p).second; }

std::pair<std::string, std::string> splitext(std::string_view p) {
    // The last character is never the dot: a name ending in "." has no extension.
    for (std::size_t i = p.size() >= 2 ? p.size() - 1 : 0; i-- > 0;) {
        char c = p[i];
        if (c == '.') return {std::string(p.substr(0, i)), std::string(p.substr(i))};
        // Stopping here keeps a dot in a directory or archive name from counting: "x.zip##a" has
        // no extension.
        if (c == '/' || (c == '#' && i > 0 && p[i - 1] == '#')) break;
    }
    return {std::string(p), ""};
}

std::string extension(std::string_view p) { return splitext(p).second; }

std::string absolute(std::string_view uri, int /*lvl*/) { return normjoin("res://", uri); }

std::string reluri(std::string_view uri, std::string_view start) {
    std::string a = absolute(uri), s = absolute(start);
    Root ra = rootOf(a, false), rs = rootOf(s, false);
    if (ra.text != rs.text) return a;
    auto ca = components(std::string_view(a).substr(ra.restAt));
    auto cs = components(std::string_view(s).substr(rs.restAt));
    std::size_t common = 0;
    while (common < ca.size() && common < cs.size() && ca[common] == cs[common]) ++common;
    std::vector<std::string_view> out(cs.size() - common, "..");
    out.insert(out.end(), ca.begin() + static_cast<std::ptrdiff_t>(common), ca.end());
    return out.empty() ? "." : joinComponents(out);
}

bool mkdirRecursively(std::string_view uri) {
    std::string dir = dirname(uri);
    // A bare name has an empty directory part and is refused, so for a path without a root the
    // first component must already exist.
    if (dir.empty()) return false;
    // A root is its own directory part; it ends the walk.
    if (dir != uri && !engine::files::isDirectory(dir) && !mkdirRecursively(dir)) return false;
    return engine::files::makeDirectory(uri);
}

}  // namespace velmora::uri
