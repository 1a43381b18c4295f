#pragma once
// The stand-alone tutorial interpreter (module "tutorial"): runs one command
// script at a time over a host's widgets, events, registered functions,
// camera and game data, drawing its masks, texts and images on a spotlight
// stage of its own. No module of the game loads it; the game's own tutorial
// is the guide runner. A command is a list: its name, then its arguments by
// position; past the end of the script stands `finish`.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/GameData.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"

namespace velmora::tutorialPlugin {

// A host widget: show and hide, and optionally popup and popdown over seconds.
struct Widget {
    std::function<void()> show, hide;
    std::function<void(double)> popup, popdown;
};
using Event = engine::Dispatcher<const engine::Values&>;
using EventPtr = std::shared_ptr<Event>;
using Function = std::function<void(const engine::Values&)>;

struct Camera {
    bool lockOperation = false;
};
struct Level {
    double money = 0;
    Event evMoneyChanged;
};
// The host's game record: its camera and its level.
struct GameRecord {
    std::shared_ptr<Camera> camera;
    std::shared_ptr<Level> level;
    std::shared_ptr<Level> getLevel() const { return level; }
};
// What a host may hand over besides its maps; without it the camera and
// money commands do nothing but log.
struct HostRecord {
    std::shared_ptr<GameRecord> game;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<engine::GameData> data;
};

// Starts the script (a list of commands; nil for one `finish`): its first
// command runs on the agent's next tick.
void create(const engine::Agent::Ptr& agent, const engine::Value& script, std::map<std::string, Widget> widgets,
            std::map<std::string, EventPtr> events, std::map<std::string, Function> functions,
            std::optional<HostRecord> host = std::nullopt);
// Resets the state, removes the spotlight with its blocker and the spotlight stage.
void remove();

// For the host and tests.
bool running();
// The index of the command now running or waiting (from 1).
std::size_t index();
bool hasTapMask();
engine::Stage2D::Ptr spotlightStage();
engine::Node::Ptr spotlight();
// The command names it knows.
std::vector<std::string> commands();

}  // namespace velmora::tutorialPlugin
