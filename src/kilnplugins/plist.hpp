#pragma once
// Property lists (XML and binary "bplist00") read into values, and sprite-sheet
// descriptions turned into frame rows and sprite set rows.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.hpp"

namespace velmora::plist {

// A property list that cannot be read; malformed XML markup comes as the XML
// reader's own error.
struct PlistError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A text beginning with "bplist00" is read in the binary form, any other as
// XML. `sharesTables` (when given) tells whether a table of the result is
// reached twice, which only the binary form can do and any cycle needs.
engine::Value parse(std::string_view text, bool* sharesTables = nullptr);
// The XML form by the general XML reader alone, which the quick reader of
// common documents gives way to; for checking that both agree.
engine::Value parseXmlExactly(std::string_view text);
// The property list stored at uri (a relative path is taken under "res://").
engine::Value parseUri(std::string_view uri, bool* sharesTables = nullptr);

// Whether a table of v reaches itself: a binary property list may share its
// objects, so a broken or hostile file can nest a dictionary in itself.
bool refersToItself(const engine::Value& v);
// Empties every table reachable from v, so that no cycle among them outlives
// its last user.
void emptyAll(const engine::Value& v);

// The captures of the first match of the text pattern (Lua-style: %d, [...],
// *, +, -, ?, captures) in text, each as a number divided by scale; empty
// when the pattern does not match.
std::vector<double> matchInts(std::string_view text, std::string_view pattern, double scale = 1);

// One frame of a sheet, in points.
struct FrameRow {
    double left = 0, top = 0, right = 0, bottom = 0;                  // rectangle in the texture
    double drawLeft = 0, drawTop = 0, drawRight = 0, drawBottom = 0;  // from the untrimmed frame's centre
    double width = 0, height = 0;                                     // untrimmed frame
    std::optional<int> rotation;  // 5 stored rotated, 0 not; absent for the second description form
};

// One named animation: its frame numbers (from 1) and the delay between frames.
struct SetRow {
    std::string name;
    std::vector<int> frames;
    double delay = 0;
};

struct Sheet {
    std::string texture;
    std::vector<FrameRow> frames;
    std::vector<SetRow> sets;
    std::map<std::string, int> frameMap;  // full frame name to frame number
    engine::Value description;            // the parsed description, kept shared while in use
};

// fps: a number, a table from set name to frames per second, or nil (24).
// flag 1: one set per name; 0: one set per frame; other: no sets.
// array: when a table, set key to list of frame names, replacing the sets above.
Sheet loadPlistSheet(std::string_view uri, const engine::Value& fps = {}, int flag = 1,
                     const engine::Value& array = {});

}  // namespace velmora::plist
