/*
 * Shows the match cut-ins, each described by a row that names its layout, timeline, action and
 * sound cue. Full-screen ones go through a single module-wide slot, so a new one ends the one
 * before, and they build, play and fill their layout before the slot's timer starts. Passive
 * skills bypass the slot and hang over a node with a timer of their own. In both cases the length
 * comes from the cut-in table and not from the timeline, so a missing picture does not hold up the
 * match.
 */
#include "scripts/actions/core/battleAction.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::battleAction {

namespace {

constexpr double kPassiveRise = 30;
constexpr const char* kScorerPicture = "bg_battle_action_goal_player";

// The full-screen cut-in on show and the timer that completes it. Passive skills are not recorded
// here.
struct State {
    Shown shown;
    match::TimedSlot slot;
};

State& state() { return engine::moduleState<State>(); }

void log(const std::string& text) { engine::log::print("battleAction: " + text); }

double lengthOf(const Row& row) { return match::tables::get()->cutIns.seconds(row.operation, row.name); }

std::string layoutUri(const Row& row) { return std::string(kLayoutFolder) + row.layout; }
std::string timelineName(const Row& row) { return std::string(kTimelineFolder) + row.timeline; }

// The player goes before the layout whose nodes it animates. Resetting the record makes a second
// call harmless, as there is then no player or layout left in it.
void removeShown(Shown& shown) {
    if (shown.player) shown.player->remove();
    shown.layout.remove();
    shown = Shown{};
}

// Builds the row's layout on a stage of its own (`under` none) or under a node,
// smoothly filtered and fitted; an empty layout, logged, when it cannot be built.
component::PopupLayout build(const engine::Agent::Ptr& agent, const Row& row, const engine::Node::Ptr& under) {
    component::PopupLayout l;
    try {
        if (!under) {
            l = component::buildOnOwnStage(agent, layoutUri(row), {});
        } else {
            auto father = std::make_shared<gameui::FatherRecord>();
            father->node = under;
            l.root = std::dynamic_pointer_cast<gameui::CCB>(
                gameui::newCCB(agent, gameui::Father(father), layoutUri(row), &l.symbols).root);
            bestfit::bestFit(gameui::symbolNodes(l.symbols));
        }
    } catch (const std::exception& e) {
        log(layoutUri(row) + ": " + e.what());
        // A layout that failed halfway may already have made nodes, so what exists is removed
        // before the empty one is returned.
        l.remove();
        return {};
    }
    if (l.root) funcs::SamplerEffectPng(l.root->getNode());
    return l;
}

// A fresh copy of the row's timeline playing its action over the layout, or
// none (logged) when the file or the action is missing; a layer naming a
// member the layout lacks is logged and left out.
Action::Ptr play(const engine::Agent::Ptr& agent, const Row& row, const component::PopupLayout& layout) {
    // An unbuilt layout has been logged by build, so there is nothing to add here.
    if (!layout.root) return nullptr;
    std::string timeline = timelineName(row);
    engine::Value data = timelines::load(timeline);
    if (!data.isTable()) {
        log(timeline + " cannot be played");
        return nullptr;
    }
    engine::Value layers = data.get(row.action);
    if (!layers.isTable()) {
        log(timeline + " has no action " + row.action);
        return nullptr;
    }
    // This pass only reports missing members; the player is made from the whole timeline data
    // either way.
    for (const engine::Value& layer : layers.asTable()->listPart()) {
        const std::string& symbol = layer.get("symbol").asString();
        if (!layout.node(symbol))
            log(timeline + ", action " + row.action + ": " + layoutUri(row) + " has no member \"" + symbol + "\"");
    }
    auto player = Action::create(agent, layout.stage, data,
                                 ActionLayout{layout.stage, gameui::symbolNodes(layout.symbols), engine::Value()});
    // Play goes on from the cut-in's timer, so the action's own end changes nothing.
    player->playAction(row.action);
    return player;
}

// A text member: its own font unless one is given.
void setText(const component::PopupLayout& layout, const Row& row, const std::string& member, const std::string& text,
             const TextFontPtr& font = nullptr) {
    // A missing member or one that shows no text is logged and skipped, so a changed layout costs
    // one text and not the cut-in. With a font given, the text check is not made.
    auto widget = layout.member(member);
    if (!widget || !widget->getNode()) return log(layoutUri(row) + " has no member \"" + member + "\"");
    if (!font && !component::textOf(widget)) return log(layoutUri(row) + ": \"" + member + "\" shows no text");
    component::setSysText(widget, font, text);
}

std::string digits(int n) { return engine::numberText(static_cast<std::int64_t>(n)); }

// The full-screen cut-in of a row: the one before ends, the layout is built
// and played, `fill` completes it, and `done` runs after the row's length.
void full(const engine::Agent::Ptr& agent, const Row& row, Done done,
          const std::function<void(const component::PopupLayout&)>& fill = {}) {
    double seconds = lengthOf(row);
    State& s = state();
    // The one before ends now: its completion runs once, and may start another, which ends too.
    s.slot.end();
    // Must follow the slot's end: a completion that started another cut-in has put a new record
    // here, and that is the one to remove.
    removeShown(s.shown);
    // Without a live agent the old cut-in is still cleared, but nothing is shown and done is not
    // called.
    if (!agent || agent->removed()) return;
    Shown shown;
    // Points into the static table of rows(), so it stays valid for the whole run.
    shown.row = &row;
    shown.layout = build(agent, row, nullptr);
    shown.player = play(agent, row, shown.layout);
    // Runs at once, before this function returns, so callers may capture their locals by
    // reference. It is skipped when the layout could not be built.
    if (fill && shown.layout.root) fill(shown.layout);
    s.shown = std::move(shown);
    // Started even when the layout or the player is missing, so the match still goes on after the
    // usual time.
    s.slot.start(agent, seconds, std::move(done));
}

}  // namespace

// Columns are operation, name, layout, timeline, action and cue. Goal and active skill rows need a
// cue because their functions play it unchecked; cutScenes tests for an empty one, and battleEnd
// and passiveSkills play none.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"cutScenes", "foul", "battle_action_foul.ccb", "balance.battle_action_foul", "bg", "battle_foul"},
        {"cutScenes", "cornerkick", "battle_action_kick.ccb", "balance.battle_action_kick", "cornerkick",
         "battle_foul"},
        {"cutScenes", "goalkick", "battle_action_kick.ccb", "balance.battle_action_kick", "goalkick", "battle_foul"},
        {"cutScenes", "freekick", "battle_action_kick.ccb", "balance.battle_action_kick", "freekick", "battle_foul"},
        {"cutScenes", "throwin", "battle_action_kick.ccb", "balance.battle_action_kick", "throwin", "battle_foul"},
        {"cutScenes", "halftime", "battle_action_kick.ccb", "balance.battle_action_kick", "halftime", "battle_foul"},
        {"cutScenes", "kickoff", "battle_action_kick.ccb", "balance.battle_action_kick", "kickoff", ""},
        {"goal", "leftgoal", "battle_action_goal.ccb", "balance.battle_action_goal", "leftgoal", "battle_goal"},
        {"goal", "rightgoal", "battle_action_goal.ccb", "balance.battle_action_goal", "rightgoal", "battle_goal"},
        {"battleEnd", "win", "battle_action_end.ccb", "balance.battle_action_end", "win", ""},
        {"battleEnd", "loss", "battle_action_end.ccb", "balance.battle_action_end", "loss", ""},
        {"activeSkill", "turn", "skill_action_1_turn.ccb", "activeSkill.skill_1", "skill", "battle_skill1"},
        {"activeSkill", "arc", "skill_action_2_arc.ccb", "activeSkill.skill_2", "skill", "battle_skill2"},
        {"activeSkill", "boom", "skill_action_3_boom.ccb", "activeSkill.skill_3", "skill", "battle_skill3"},
        {"activeSkill", "sliding", "skill_action_4_sliding.ccb", "activeSkill.skill_4", "skill", "battle_skill4"},
        {"activeSkill", "elevator", "skill_action_5_elevator.ccb", "activeSkill.skill_5", "skill", "battle_skill5"},
        {"passiveSkills", "save", "battle_action_passive.ccb", "balance.battle_action_passive", "save", ""},
        {"passiveSkills", "volley", "battle_action_passive.ccb", "balance.battle_action_passive", "volley", ""},
        {"passiveSkills", "marsellesa", "battle_action_passive.ccb", "balance.battle_action_passive", "marsellesa", ""},
        {"passiveSkills", "steal", "battle_action_passive.ccb", "balance.battle_action_passive", "steal", ""},
    };
    return table;
}

// Both parts must match exactly, and a pair without a row ends in fail. Callers look the row up
// first, so a wrong name leaves the cut-in on show untouched.
const Row& rowOf(const std::string& operation, const std::string& name) {
    for (const Row& row : rows())
        if (operation == row.operation && name == row.name) return row;
    fail("battleAction: no cut-in " + name + " of " + operation);
}

const char* passiveName(int skillId) {
    const char* name = match::passiveCutIn(skillId);
    // Checked here because rowOf takes a std::string, which must not be made from a null pointer.
    check(name != nullptr, "battleAction: no passive cut-in for the skill " + std::to_string(skillId));
    return name;
}

const Shown& current() { return state().shown; }

void cutScenes(const engine::Agent::Ptr& agent, const std::string& name, Done done) {
    const Row& row = rowOf("cutScenes", name);
    if (*row.cue) soundDispose::play(row.cue);
    full(agent, row, std::move(done));
}

// Takes the score as it stood before the goal and adds the new one itself. With "leftgoal" at 2 to
// 1, the right side shows 1 as unchanged and the left goes from 2 to 3. Without shooter data the
// scorer's picture is left out and the scores are still set.
void goal(const engine::Agent::Ptr& agent, const std::string& name, match::CutInPort::GoalArgs args,
          initCardPrototype::Ptr shooterData, Done done) {
    const Row& row = rowOf("goal", name);
    full(agent, row, std::move(done), [&](const component::PopupLayout& l) {
        if (shooterData) {
            if (auto holder = l.node(kScorerPicture))
                cards::createCard(holder, cards::Look{std::nullopt, shooterData->resId});
            else
                log(layoutUri(row) + " has no member \"" + kScorerPicture + "\"");
        }
        // rowOf has refused every name but the two goal rows, so anything else here is
        // "rightgoal".
        bool left = name == "leftgoal";
        int before = left ? args.leftScore : args.rightScore;
        std::string scoring = left ? "left" : "right", other = left ? "right" : "left";
        setText(l, row, "font_battle_action_goal_" + other + "_unchg", digits(left ? args.rightScore : args.leftScore));
        setText(l, row, "font_battle_action_goal_" + scoring + "_before", digits(before));
        setText(l, row, "font_battle_action_goal_" + scoring + "_after", digits(before + 1));
    });
    soundDispose::play(row.cue);
}

void battleEnd(const engine::Agent::Ptr& agent, const std::string& name, match::CutInPort::EndArgs args, Done done) {
    const Row& row = rowOf("battleEnd", name);
    // The completion hides this panel, whatever the slot holds by then.
    auto shown = std::make_shared<component::PopupLayout>();
    // The completion is made before the layout exists, so both lambdas share one record: the fill
    // step stores the layout in it and the completion reads it later. If nothing was built, the
    // record stays empty and only done runs.
    full(
        agent, row,
        [shown, done = std::move(done)] {
            // Hides the panel and does not remove it; removal comes with the next full-screen
            // cut-in.
            if (shown->stage)
                shown->stage->hide();
            else if (shown->root && shown->root->getNode())
                shown->root->getNode()->hide();
            if (done) done();
        },
        [&](const component::PopupLayout& l) {
            *shown = l;
            // A null font makes setText fall back to the member's own font, so the names still
            // appear.
            auto font = sysfonts::sysfont18();
            if (!font) log("no system fonts: the team names keep the layout's font");
            setText(l, row, "font_end_teamname_1", args.leftName, font);
            setText(l, row, "font_end_teamname_2", args.rightName, font);
            setText(l, row, "font_end_left_score", digits(args.leftScore));
            setText(l, row, "font_end_right_score", digits(args.rightScore));
        });
}

void activeSkill(const engine::Agent::Ptr& agent, const std::string& name, Done done) {
    const Row& row = rowOf("activeSkill", name);
    soundDispose::play(row.cue);
    full(agent, row, std::move(done));
}

// Shows the effect over a node without touching the shared slot, so several can run at once and
// beside a full-screen cut-in. Without a live node there is no picture, yet the timer still runs
// and done is called on time.
void passiveSkills(const engine::Agent::Ptr& agent, const engine::Node::Ptr& effectNode, int skillId, Done done) {
    const Row& row = rowOf("passiveSkills", passiveName(skillId));
    double seconds = lengthOf(row);
    if (!agent || agent->removed()) return;
    engine::Node::Ptr holder;
    component::PopupLayout layout;
    Action::Ptr player;
    if (effectNode && effectNode->alive()) {
        holder = engine::Node::create();
        effectNode->addChild(holder);
        // The holder's local y is the effect node's own y less 30, so a node at y 100 gives 70.
        holder->setPosition(0, effectNode->position().y - kPassiveRise);
        layout = build(agent, row, holder);
        player = play(agent, row, layout);
    } else {
        log(std::string("no footballer to show ") + row.name + " over");
    }
    // The closure owns the holder, layout and player, which no module state records, and is what
    // removes them. It calls done first, while the effect is still in place.
    agent->timeout(seconds, [done = std::move(done), holder, layout, player] {
        if (done) done();
        if (player) player->remove();
        layout.remove();
        if (holder) holder->remove();
    });
}

}  // namespace velmora::battleAction
