#pragma once
// The match input record: what the server answers when a match is asked for
// ("level.prepare", "arena.challenge", "friend.battle"). It is checked when it
// arrives; the match scene then edits it in place and the result screen reads
// it back. Keys the client does not read stay in the record's `source`.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Record.hpp"
#include "engine/Value.hpp"

namespace velmora::match {

// The nine attributes of a card as the match's formulas read them.
struct Attributes {
    double str = 0, spe = 0, sho = 0, dri = 0, pas = 0, awa = 0, ste = 0, int_ = 0, fig = 0;
};

struct FootballerInput {
    std::optional<std::int64_t> id = {};  // card type id; optional, as the samples' opponents carry none
    std::optional<std::string> name = {};
    std::optional<int> skill = {};  // 1 to 3, -1 for none; absent for none
    Attributes attributes = {};
    std::optional<double> bal = {};
    std::optional<std::int64_t> resId = {};
};

struct TeamInput {
    std::string name;  // `tname` as it arrives, `name` after the scene's edits
    std::int64_t resId = 0;
    double lv = 0;
    double power = 0;
    int formationID = 0;                 // `formId` as it arrives, `formationID` after the edits
    std::vector<FootballerInput> roles;  // in the order of the formation's positions
    std::optional<std::string> result;   // "win" or "lose", set by the scene
    engine::Value source;                // the team record itself
};

struct MatchInput {
    TeamInput player, enemys;
    bool isPVP = false;
    std::optional<double> win;
    std::optional<double> rank;
    std::optional<std::string> flag;  // "normal", "nation", "active1", "active2", "pvp", "friend"
    // Arena and friend matches: the rewards, shown when no result was reported.
    std::optional<double> exp, gold;
    std::vector<engine::Value> cards, equips;  // card and equipment records as they came
    engine::Value source;                      // the whole record, with the keys read elsewhere
};

// The eight formations a team can play.
inline constexpr std::array<int, 8> kFormationIds{433, 442, 352, 532, 451, 541, 424, 343};

// Reads and checks a record as it arrives: both teams with exactly eleven
// footballer records and one of the eight formations. A footballer carries
// the nine attributes: one that lacks some reads them as 0, one that carries
// none of them is refused. A team read again after the scene's edits gives
// `formationID` and `name`.
// A record that breaks this throws engine::record::Error naming the field,
// its path starting with `root` (or the field's own path, so that a reply's
// reader names "retval.player.roles").
MatchInput readMatchInput(const engine::Value& record, std::string_view root = "retval");
MatchInput readMatchInput(const engine::record::Field& record);

// The scene's edits, made on both team records in place: `result` added,
// `formId` moved to `formationID`, `tname` moved to `name`.
void applySceneEdits(MatchInput& input, const std::array<std::string, 2>& result);

}  // namespace velmora::match
