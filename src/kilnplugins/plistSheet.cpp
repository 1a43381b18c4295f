// Sprite-sheet descriptions of the plist module: frame rows, frame numbers
// and set rows.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/Engine.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::plist {

using engine::Value;

namespace {

[[noreturn]] void bad(const std::string& what) { throw PlistError("Sprite sheet: " + what); }

// The cache holds weak pointers, so it never keeps a description alive: the table lives as long as
// some Sheet or other holder keeps it. An expired entry stays in the map until the same path is
// asked for again.
struct State {
    // Parsed descriptions by absolute path, kept only while something uses them.
    std::unordered_map<std::string, std::weak_ptr<engine::Table>> cache;
};
std::unordered_map<std::string, std::weak_ptr<engine::Table>>& cache() { return engine::moduleState<State>().cache; }

// Gives the divisor that turns stored pixels into points. It is 1 when no filter is installed or
// the filter names no scale for the path, so sizes then pass through unchanged.
double scaleOf(const std::string& path) {
    if (!resourceFilter::installed()) return 1;
    return resourceFilter::mainFilter(path).scale.value_or(1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "{a,b}" at pos; `signs` allows a leading minus.
bool readPair(std::string_view s, std::size_t& pos, bool signs, double& a, double& b) {
    // Takes the longest run of digits and dots, after a minus where signs are allowed. An empty
    // run or a lone "-" fails; a plus sign or an exponent is not accepted.
    auto number = [&](double& out) {
        std::size_t start = pos;
        if (signs && pos < s.size() && s[pos] == '-') ++pos;
        while (pos < s.size() && (isDigit(s[pos]) || s[pos] == '.')) ++pos;
        if (pos == start || (pos == start + 1 && s[start] == '-')) return false;
        out = std::strtod(std::string(s.substr(start, pos - start)).c_str(), nullptr);
        return true;
    };
    auto lit = [&](char c) {
        if (pos >= s.size() || s[pos] != c) return false;
        ++pos;
        return true;
    };
    // Blanks are allowed only after the comma, so "{1, 2}" is read but "{ 1,2}" is refused.
    auto spaces = [&] {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    };
    if (!lit('{') || !number(a) || !lit(',')) return false;
    spaces();
    return number(b) && lit('}');
}

struct Rect {
    double x, y, w, h;
};

// Reads "{{x,y},{w,h}}": "{{2,3},{10,20}}" gives x 2, y 3, w 10, h 20. Minus signs are refused
// here, and nothing may follow the last brace. A missing or malformed value throws and names the
// frame and key.
Rect rectOf(const Value& v, const std::string& frame, const char* key) {
    std::string_view s = v.asString();
    std::size_t pos = 0;
    Rect r{};
    bool ok = v.isString() && pos < s.size() && s[pos++] == '{' && readPair(s, pos, false, r.x, r.y) &&
              pos < s.size() && s[pos++] == ',';
    if (ok)
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    ok = ok && readPair(s, pos, false, r.w, r.h) && pos + 1 == s.size() && s[pos] == '}';
    if (!ok) bad("frame " + frame + " has no rectangle '" + key + "'");
    return r;
}

// Unlike a rectangle, a pair may be negative, which offsets need. The whole string must be used
// up, so trailing text is an error.
std::pair<double, double> pairOf(const Value& v, const std::string& frame, const char* key) {
    std::string_view s = v.asString();
    std::size_t pos = 0;
    double a = 0, b = 0;
    if (!v.isString() || !readPair(s, pos, true, a, b) || pos != s.size())
        bad("frame " + frame + " has no pair '" + key + "'");
    return {a, b};
}

bool isWord(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_'; }

// The first run of letters, digits and "_" ending in "_" and digits, without that ending.
std::string setNameOf(const std::string& frame, const std::string& base) {
    std::string name = uri::splitext(frame).first;
    // With base "hero", "hero_walk_01.png" has by now lost its extension and loses "hero_" here,
    // leaving "walk_01", which yields the set "walk".
    if (name.compare(0, base.size() + 1, base + "_") == 0) name.erase(0, base.size() + 1);
    std::size_t i = 0;
    while (i < name.size()) {
        if (!isWord(name[i])) {
            ++i;
            continue;
        }
        // The scan runs backward and stops after i + 1, so the name returned is never empty:
        // "a_1_2" gives "a_1". Only the character right after "_" must be a digit, so "run_2b"
        // gives "run".
        std::size_t end = i;
        while (end < name.size() && isWord(name[end])) ++end;
        // Greedy: the last "_digit" inside the run that leaves something before it.
        for (std::size_t c = end; c-- > i + 1;)
            if (name[c] == '_' && c + 1 < end && isDigit(name[c + 1])) return name.substr(i, c - i);
        i = end;
    }
    // No numbered run was found, so the whole shortened name serves as the set and such a frame
    // shares a set only with frames of the same shortened name.
    return name;
}

FrameRow rowOf(const Value& entry, const std::string& name, double texScale, double descScale) {
    FrameRow row;
    Rect tex{}, trim{};
    double ox = 0, oy = 0, w = 0, h = 0;
    // The presence of "frame" alone selects the first form. The second form has neither offset nor
    // rotation here, so ox and oy stay 0 and rotation stays unset.
    bool firstForm = !entry.get("frame").isNil();
    if (firstForm) {
        tex = rectOf(entry.get("frame"), name, "frame");
        trim = rectOf(entry.get("sourceColorRect"), name, "sourceColorRect");
        std::tie(ox, oy) = pairOf(entry.get("offset"), name, "offset");
        std::tie(w, h) = pairOf(entry.get("sourceSize"), name, "sourceSize");
    } else {
        tex = rectOf(entry.get("textureRect"), name, "textureRect");
        trim = rectOf(entry.get("spriteColorRect"), name, "spriteColorRect");
        std::tie(w, h) = pairOf(entry.get("spriteSourceSize"), name, "spriteSourceSize");
    }
    // The texture rectangle is divided by the texture's scale but the drawing geometry by the
    // description's, since the two files can have different scales.
    tex = {tex.x / texScale, tex.y / texScale, tex.w / texScale, tex.h / texScale};
    trim = {trim.x / descScale, trim.y / descScale, trim.w / descScale, trim.h / descScale};
    ox /= descScale, oy /= descScale, w /= descScale, h /= descScale;
    if (firstForm) {
        row.rotation = 0;
        // A rotated frame has its axes exchanged throughout. Take frame {{2,3},{10,20}},
        // sourceColorRect {{1,4},{10,20}}, sourceSize {30,40} and offset {-9,6} at scale 1: the
        // texture rectangle becomes (2,3)–(22,13) and the untrimmed frame 40 by 30.
        if (entry.get("rotated").asBool()) {
            row.rotation = 5;
            std::swap(tex.w, tex.h);
            std::swap(trim.w, trim.h);
            std::swap(w, h);
            std::swap(trim.x, trim.y);
            std::swap(ox, oy);
            // After the swap ox holds the former y offset. In the example trim.x goes from 4 to 4
            // + 12 = 16, which is the margin on the opposite side (40 - 4 - 20), so drawLeft is -4
            // and drawRight 16. This must follow the swaps.
            trim.x += 2 * ox;
        }
    }
    row.left = tex.x, row.top = tex.y, row.right = tex.x + tex.w, row.bottom = tex.y + tex.h;
    row.drawLeft = trim.x - w / 2, row.drawTop = trim.y - h / 2;
    row.drawRight = row.drawLeft + trim.w, row.drawBottom = row.drawTop + trim.h;
    row.width = w, row.height = h;
    return row;
}

// A set missing from the table, or one whose entry is not a number, falls back to 24.
double fpsFor(const Value& fps, const std::string& set) {
    if (fps.isNumber()) return fps.asNumber();
    if (fps.isTable()) {
        Value v = fps.get(set);
        if (v.isNumber()) return v.asNumber();
    }
    return 24;
}

std::string keyText(const Value& k) {
    if (k.isString()) return k.asString();
    if (k.isNumber()) return engine::numberText(k);
    return k.toString();
}

Value description(const std::string& path) {
    auto& c = cache();
    if (auto it = c.find(path); it != c.end()) {
        // A live table is handed out again rather than copied, so every sheet of this path shares
        // it.
        if (auto t = it->second.lock()) return Value(t);
        c.erase(it);
    }
    Value v = parseUri(path);
    if (!v.isTable()) bad(path + " is not a dictionary");
    // Tables are held by shared pointers, so a cycle would never be freed; emptying them breaks it
    // before the error leaves. The cache is filled only after these checks, so a refused
    // description is never stored.
    if (refersToItself(v)) {
        emptyAll(v);
        bad(path + " refers to itself");
    }
    c[path] = v.asTable();
    return v;
}

}  // namespace

Sheet loadPlistSheet(std::string_view uriText, const Value& fps, int flag, const Value& array) {
    std::string path = uri::absolute(uriText);
    double descScale = scaleOf(path);
    auto [folder, file] = uri::split(path);
    std::string base = uri::splitext(file).first;

    Sheet sheet;
    sheet.description = description(path);
    Value meta = sheet.description.get("metadata"), frames = sheet.description.get("frames");
    if (!meta.isTable() || !frames.isTable()) bad(path + " has no metadata or frames");
    Value real = meta.get("realTextureFileName");
    // The texture is looked for beside the description; without a name in the metadata,
    // "hero.plist" leads to "hero.png".
    sheet.texture = real.isString() ? uri::join(folder, real.asString()) : uri::join(folder, base + ".png");
    double texScale = scaleOf(sheet.texture);

    std::vector<std::pair<std::string, Value>> named;
    for (const auto& [k, v] : frames.asTable()->entries()) {
        if (!k.isString() || !v.isTable()) bad(path + " has a frame that is not a named dictionary");
        named.emplace_back(k.asString(), v);
    }
    // Frame numbers come from this order, which makes them independent of the table's own order.
    // Names compare character by character, so "walk_10" comes before "walk_2".
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Maps a set name to its position in sheet.sets. Positions stay valid when the vector grows,
    // where pointers or references would not.
    std::unordered_map<std::string, std::size_t> setIndex;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto& [name, entry] = named[i];
        int number = static_cast<int>(i + 1);
        sheet.frameMap[name] = number;
        sheet.frames.push_back(rowOf(entry, name, texScale, descScale));
        if (flag == 1) {
            std::string set = setNameOf(name, base);
            auto [it, fresh] = setIndex.try_emplace(set, sheet.sets.size());
            if (fresh) sheet.sets.push_back({set, {}, 1 / fpsFor(fps, set)});
            sheet.sets[it->second].frames.push_back(number);
        } else if (flag == 0) {
            // The single frame is listed twice, giving a two-step set with a delay of 1; fps plays
            // no part.
            sheet.sets.push_back({name, {number, number}, 1});
        }
    }

    if (array.isTable()) {
        sheet.sets.clear();
        for (const auto& [k, list] : array.asTable()->entries()) {
            // Sets given by array have a fixed delay of 1/24, whatever fps says.
            SetRow row{keyText(k), {}, 1.0 / 24};
            for (std::size_t i = 1; i <= list.length(); ++i) {
                // Names must match the full frame name, extension included. An unknown name aborts
                // the whole load, while an empty list merely leaves its set out.
                auto it = sheet.frameMap.find(list.get(Value(static_cast<long long>(i))).asString());
                if (it == sheet.frameMap.end()) throw PlistError("assertion failed!");
                row.frames.push_back(it->second);
            }
            if (!row.frames.empty()) sheet.sets.push_back(std::move(row));
        }
    }
    return sheet;
}

}  // namespace velmora::plist
