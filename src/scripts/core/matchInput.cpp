/*
 * Turns a loosely typed match record into typed input, checking the formations, squad sizes and
 * skills on the way. The reading goes from the match down to its two teams and their footballers,
 * with each level handing its fields to the reader below. Every team keeps its source record
 * beside the typed values, so that the scene's edits can be written to both. Those edits rename
 * two keys, and the team reader accepts records in either form.
 */
#include "scripts/core/matchInput.hpp"

#include <algorithm>

#include "engine/Record.hpp"

namespace velmora::match {

namespace {
using engine::record::Field;

// The order has to match the fields of Attributes, which readAttributes fills by position.
constexpr const char* kAttributeKeys[] = {"str", "spe", "sho", "dri", "pas", "awa", "ste", "int", "fig"};

// A missing attribute reads as 0; a record with none of them is no footballer.
Attributes readAttributes(const Field& f) {
    double v[9];
    bool any = false;
    for (int i = 0; i < 9; ++i) {
        auto n = f[kAttributeKeys[i]].optReal();
        any = any || n.has_value();
        v[i] = n.value_or(0);
    }
    if (!any) f.fail("carries none of the nine attributes");
    return Attributes{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

FootballerInput readFootballer(const Field& f) {
    FootballerInput r;
    f.table();
    // A footballer without a card type id is named and drawn otherwise (the samples' opponents).
    r.id = f["id"].optWhole();
    r.resId = f["resId"].optWhole();
    r.name = f["name"].optText();
    // The range lets 0 through, so it is refused separately below. Without a skill field, r.skill
    // keeps its default, which must not be 0 or the same check fails.
    auto skill = f["skill"].optWhole(-1, 3);
    if (skill) r.skill = static_cast<int>(*skill);
    if (r.skill == 0) f["skill"].fail("expected an active skill 1 to 3, or -1 for none");
    r.attributes = readAttributes(f);
    r.bal = f["bal"].optReal();
    return r;
}

int readFormationId(const Field& f) {
    // The bounds are checked before the cast, so the number fits an int; the list then narrows it
    // to the known formations.
    int id = static_cast<int>(f.whole(0, 999));
    if (std::find(kFormationIds.begin(), kFormationIds.end(), id) == kFormationIds.end())
        f.fail("expected one of the formations 433, 442, 352, 532, 451, 541, 424 and 343");
    return id;
}

TeamInput readTeam(const Field& f) {
    TeamInput t;
    t.source = f.table();
    // An edited record has formationID and no formId. This choice also decides the name's key, so
    // a record with formId is named by tname even if it carries a name as well.
    bool edited = !f["formId"].present() && f["formationID"].present();
    t.name = (edited ? f["name"] : f["tname"]).optText().value_or("");
    t.resId = f["resId"].optWhole().value_or(0);
    t.lv = f["lv"].optReal().value_or(0);
    t.power = f["power"].optReal().value_or(0);
    t.formationID = readFormationId(edited ? f["formationID"] : f["formId"]);
    t.roles = f["roles"].list(readFootballer);
    if (t.roles.size() != 11) f["roles"].fail("expected eleven footballers, got " + std::to_string(t.roles.size()));
    t.result = f["result"].optText();
    return t;
}

// Rewards are records the card and equipment stores read when they are handed out.
std::vector<engine::Value> readRewards(const Field& f) {
    return f.optList([](const Field& entry) { return entry.table(); });
}
}  // namespace

MatchInput readMatchInput(const Field& f) {
    MatchInput in;
    in.source = f.table();
    in.player = f["player"].record(readTeam);
    in.enemys = f["enemys"].record(readTeam);
    in.isPVP = f["isPVP"].value().truthy();
    in.win = f["win"].optReal();
    in.rank = f["rank"].optReal();
    in.flag = f["flag"].optText();
    in.exp = f["exp"].optReal();
    in.gold = f["gold"].optReal();
    in.cards = readRewards(f["cards"]);
    in.equips = readRewards(f["equips"]);
    return in;
}

MatchInput readMatchInput(const engine::Value& record, std::string_view root) {
    return readMatchInput(Field(record, root));
}

// Writes the fixed results, player first, into the typed teams and their source records, and moves
// formId to formationID and tname to name. A formId of 442 ends up as formationID 442 with formId
// nil, the form readTeam takes as edited.
void applySceneEdits(MatchInput& input, const std::array<std::string, 2>& result) {
    TeamInput* teams[] = {&input.player, &input.enemys};
    for (int i = 0; i < 2; ++i) {
        TeamInput& t = *teams[i];
        t.result = result[i];
        const engine::Value& rec = t.source;
        // A team without a source table still has its typed result set above; only the record's
        // edits are skipped.
        if (!rec.isTable()) continue;
        rec.set("result", result[i]);
        // The nil check makes a second call harmless: with formId already moved, formationID is
        // not overwritten with nil. The name below is guarded in the same way.
        if (!rec.get("formId").isNil()) {
            rec.set("formationID", rec.get("formId"));
            rec.set("formId", engine::Value());
        }
        if (!rec.get("tname").isNil()) {
            rec.set("name", rec.get("tname"));
            rec.set("tname", engine::Value());
        }
    }
}

}  // namespace velmora::match
