/*
 * Registers three developer scenes under their module names and gives other code a way to reach
 * the two that keep state. Each entry function takes its agent as the first argument, sets up a
 * background, binds its keys and returns a default Value. The browser and the role viewer are held
 * by a handler on their agent's destroyed event, while the module state only watches them. Keys
 * then drive show and next, which step a 1-based index through the two name lists. The connection
 * test keeps no object; its reply handler checks that the agent is still there.
 */
#include "scripts/check/devScreens.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "launcher/base.hpp"
#include "scripts/check/checkScenes.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/main.hpp"
#include "scripts/scene/footballerNode.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::checkScenes {

using engine::Value;

namespace {

// Weak references, so the module state never prolongs a scene's life. Opening a scene again
// overwrites its entry, and after the object is released the lock in the current functions yields
// null.
struct State {
    std::weak_ptr<LayoutBrowser> browser;
    std::weak_ptr<RoleViewer> viewer;
};
State& state() { return engine::moduleState<State>(); }

void say(const std::string& text) { engine::log::print(text); }

// Kept while the agent lives.
template <class T>
void keepWith(const engine::Agent::Ptr& agent, std::shared_ptr<T> held) {
    // The handler itself owns the object. When the event fires, ownership moves into an empty task
    // for the next tick, so the object outlasts the other destroyed handlers and whatever code is
    // still running in this tick. The lambda has to be mutable: on a const member std::move would
    // only copy, and the handler would keep its own reference.
    agent->destroyed.add([held]() mutable {
        auto keep = std::move(held);
        engine::Engine::get().root()->nextTick([keep] {});
    });
}

Value layoutBrowser(std::span<const Value> args) {
    // An empty argument list must not be indexed, so it becomes a null agent and ends in the check
    // below.
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "testui needs its agent");
    say("ABC");
    display_ex::newBgColorStage(0.2, 0.2, 0.2);
    auto b = std::make_shared<LayoutBrowser>();
    b->agent = agent;
    state().browser = b;
    keepWith(agent, b);
    // Shown before the keys are bound, so the first key steps from index 1: "right" asks for 2,
    // "left" asks for 0, which show wraps to 95.
    b->show(1);
    // A plain pointer is enough for the key handler, because keepWith holds the browser for as
    // long as the agent the keys are bound to.
    LayoutBrowser* self = b.get();
    onKeys(agent, [self](const std::string& key) {
        if (key == "right") self->show(self->index + 1);
        if (key == "left") self->show(self->index - 1);
    });
    return Value();
}
engine::modules::Registrar regBrowser(kLayoutBrowser, layoutBrowser);

Value roleAnimation(std::span<const Value> args) {
    auto parent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(parent != nullptr, "testRoleAnimation needs its agent");
    auto agent = parent->newAgent();
    display_ex::newBgColorStage(0.1, 0.27, 0.12);
    auto layer = display_ex::newStage2D();
    auto v = std::make_shared<RoleViewer>();
    v->agent = agent;
    state().viewer = v;
    keepWith(agent, v);
    // Without the sheet the scene still opens: the viewer has no sprite, and next goes on changing
    // the index and the action name alone.
    if (auto sheet = scene::sheetOrNone(kRoleAnimation, kMemberSheet, 8)) {
        sheet->WithDirections(scene::FootballerNode::directions());
        // The sprite is created in "Run", then turned to direction (1, 0) and switched to "Cheer",
        // so "Cheer" is the action the scene opens with.
        auto node = animation::newSpriteWith(layer, agent, sheet, SpriteAction{std::string("Run")});
        node->setPosition(300, 300);
        v->sprite = presentations::of<DSprite>(node);
        if (v->sprite) {
            v->sprite->setDirection(1, 0);
            v->sprite->changeAction(std::string("Cheer"));
        }
    }
    // Set whether or not a sprite was made. The index stays 0, so the opening "Cheer" does not
    // count as a step and the first "right" shows "Bicycle", not the action after "Cheer".
    v->action = "Cheer";
    RoleViewer* self = v.get();
    onKeys(parent, [self](const std::string& key) {
        if (key == "right") self->next();
    });
    return Value();
}
engine::modules::Registrar regRole(kRoleAnimation, roleAnimation);

Value testConn(std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.testConn needs its agent");
    display_ex::newBgColorStage(0.2, 0.2, 0.2);
    Value stage = Value::table();
    stage.set("id", Value(1));
    // The reply can come after the scene has closed. A weak reference keeps the pending request
    // from holding the agent alive, and the handler drops the reply when the agent is gone or
    // already removed.
    std::weak_ptr<engine::Agent> weak = agent;
    sendRequest("level.startActLevel", stage, [weak](const Value& reply) {
        auto a = weak.lock();
        if (!a || a->removed()) return;
        printTable(reply.get("retval"), 4);
    });
    onKeys(agent, [](const std::string& key) {
        // The comparison is exact: the key name has to be the capital "R".
        if (key != "R") return;
        // The connection is closed before the login scene is loaded, so that scene does not start
        // on the one used here.
        base::closeConnection();
        director::load(Value(scriptsMain::kLogin));
    });
    return Value();
}
engine::modules::Registrar regConn(kTestConn, testConn);

}  // namespace

// Built on the first call and shared by reference afterwards. The position is the browser's index
// less one, and show puts each name unchanged between the folder and ".ccb", so an entry has to be
// spelled exactly like its layout file.
const std::vector<std::string>& layoutNames() {
    static const std::vector<std::string> names{"battle_finish",
                                                "battle_prepare_roleinfo",
                                                "battle_prepare_teaminfo",
                                                "universal_title",
                                                "books",
                                                "universal_role_selection",
                                                "confirm",
                                                "dealcenter",
                                                "dealcenter_action",
                                                "dealcenter_action_tencards",
                                                "dealcenter_selection",
                                                "dot",
                                                "universal_role_image",
                                                "universal_role_formation",
                                                "universal_role_desc",
                                                "universal_role_card_famous",
                                                "universal_rolename_selection",
                                                "universal_equip_selection",
                                                "universal_court",
                                                "universal_bg",
                                                "activity",
                                                "train_selection",
                                                "train_scoop",
                                                "train_remove",
                                                "train_finish",
                                                "train_equip",
                                                "friend",
                                                "friendmail_title",
                                                "friend_add",
                                                "friend_info",
                                                "friend_selection_1",
                                                "friend_selection_2",
                                                "friend_selection_3",
                                                "laucnher_createrole",
                                                "battle",
                                                "launcher",
                                                "launcher_action",
                                                "launcher_bg",
                                                "launcher_login_bg",
                                                "launcher_patch",
                                                "launcher_server_selection",
                                                "activity_selection",
                                                "loading",
                                                "loading_pre",
                                                "lottery",
                                                "lottery_light",
                                                "lottery_selection",
                                                "mail",
                                                "mail_info",
                                                "mail_selection",
                                                "mainui",
                                                "activity_giftsignin_selection",
                                                "activity_giftlevel_selection",
                                                "match",
                                                "match_club",
                                                "match_continents",
                                                "match_continents_selection",
                                                "match_country",
                                                "match_country_selection",
                                                "match_map",
                                                "match_mapicon_selection",
                                                "match_map_selection",
                                                "match_selection",
                                                "setting",
                                                "stadium",
                                                "stadium_games_1",
                                                "stadium_games_2",
                                                "stadium_games_3",
                                                "stadium_games_4",
                                                "stadium_games_action_first",
                                                "stadium_games_action_second",
                                                "stadium_games_action_third",
                                                "stadium_games_selection",
                                                "stadium_selection",
                                                "team",
                                                "team_adjust",
                                                "team_equip",
                                                "team_formation",
                                                "team_formation_selection",
                                                "team_role",
                                                "team_role_selection",
                                                "team_storage",
                                                "team_storage_selection",
                                                "team_tactical",
                                                "team_tactical_selection",
                                                "tips",
                                                "train",
                                                "train_action_awake",
                                                "train_action_break",
                                                "train_action_scoop",
                                                "train_action_second",
                                                "train_action_third",
                                                "train_awake",
                                                "train_bg",
                                                "train_break"};
    return names;
}

// The order is the stepping order of the viewer, alphabetical here. The names go unchanged to the
// sprite as action names, so they have to match those of the sheet.
const std::vector<std::string>& roleActions() {
    static const std::vector<std::string> actions{
        "Bicycle", "Break", "Cheer", "Dismay",   "Dribbling", "Fall",    "Glide",   "Goal",
        "Header",  "Kick",  "Pass",  "PreBreak", "PreHeader", "PreKick", "PrePass", "PreThrowin",
        "Recoil",  "Run",   "Side",  "Tackling", "Throwin",   "Wait"};
    return actions;
}

bool LayoutBrowser::show(int k) {
    index = wrap(k, int(layoutNames().size()));
    // The old stage goes before the new build, so two layouts are never stacked and a failed one
    // leaves no stage from its predecessor behind.
    if (stage) stage->remove();
    stage.reset();
    std::string uri = kLayoutFolder + layoutNames()[index - 1] + ".ccb";
    say("CCBURI " + uri);
    // Cleared ahead of the try block, so an exception leaves it false.
    built = false;
    try {
        auto made = gameui::newCCB(agent, gameui::Father(), uri);
        if (made.root) stage = made.root->stage;
        // Success is judged by the root node, not by the stage: a build that returns no root
        // leaves this false as well.
        built = made.root != nullptr;
    } catch (const std::exception& e) {
        // The error is printed and goes no further, so one broken layout does not end the
        // browsing.
        say(std::string("testui: ") + uri + ": " + e.what());
    }
    return built;
}

std::shared_ptr<LayoutBrowser> currentBrowser() { return state().browser.lock(); }

// Steps to the following action and wraps after the last: index 0 gives 0 % 22 + 1 = 1, "Bicycle",
// and 22 gives 22 % 22 + 1 = 1 again. The remainder is taken before adding 1, which keeps the
// result within 1 to 22 and index - 1 a valid position.
void RoleViewer::next() {
    index = index % int(roleActions().size()) + 1;
    action = roleActions()[index - 1];
    if (sprite) sprite->changeAction(action);
}

std::shared_ptr<RoleViewer> currentRoleViewer() { return state().viewer.lock(); }

}  // namespace velmora::checkScenes
