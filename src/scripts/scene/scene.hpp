#pragma once
// The match scene as the player sees it, the full-screen module
// "scripts.core.scene" (short name "scene"), run by the director with its
// agent, the match input record and the match flag (1 for arena and friend
// matches). It is the play core (core/matchScene) with drawn ports: the
// pitch and its stages, the footballers and the ball, the in-match display
// over them, the music, the report through the request module and the
// developer keys, and the drawn cut-ins, shot effects and skill button
// (actions/core/drawnPorts). Each port ends by its headless twin's timer, so
// a drawn match plays the headless trace.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/core/matchScene.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/scene/matchView.hpp"
#include "scripts/ui/ingame.hpp"

namespace velmora::scene {

inline constexpr const char* kModule = "scripts.core.scene";
inline constexpr const char* kShortName = "scene";
inline constexpr const char* kResultScreen = "ui.balance";

// The match input record as the director hands it to the scene: the very
// record the campaign module holds, so that the scene's edits reach the
// result screen. A plain table is read and checked as it arrives.
struct InputRecord : engine::Object {
    explicit InputRecord(level::MatchRecord r) : record(std::move(r)) {}
    level::MatchRecord record;
};
engine::Value inputValue(level::MatchRecord record);
// The record a director argument carries; a table that breaks the record's rules throws, naming the field.
level::MatchRecord inputOf(const engine::Value& arg);

struct SceneOptions {
    std::optional<std::uint64_t> seed;  // else the command line's, else the build's
    // Plugged in for tests; the request module's report and the director's
    // result screen when empty.
    std::shared_ptr<match::ReportPort> report;
    std::function<void(const match::BalanceArgs&)> loadBalance;
    std::shared_ptr<match::SkillPromptPort> prompt;  // else the drawn skill button
    bool headlessCutIns = false;  // the timed headless cut-ins and effects in place of the drawn ones
};

class DrawnScene {
public:
    // Enters the scene on its root agent; it lives until that agent goes.
    static std::shared_ptr<DrawnScene> enter(const engine::Agent::Ptr& rootAgent, level::MatchRecord input,
                                             std::optional<int> flag, SceneOptions options = {});
    ~DrawnScene();
    DrawnScene(const DrawnScene&) = delete;
    DrawnScene& operator=(const DrawnScene&) = delete;

    match::MatchScene& core() { return *core_; }
    MatchView& view() { return *view_; }
    // The in-match display; null when its layout could not be read.
    const std::shared_ptr<ingame::Ingame>& display() const { return display_; }
    const engine::Node::Ptr& buttonPos() const { return buttonPos_; }
    const match::MatchInput& input() const { return *input_; }

    // A developer key, as the key listener gets it.
    void onKey(const std::string& name);

private:
    DrawnScene() = default;
    void build(const engine::Agent::Ptr& rootAgent, level::MatchRecord input, std::optional<int> flag,
               SceneOptions options);

    engine::Agent::Ptr root_;
    level::MatchRecord input_;
    engine::BgColorStage::Ptr background_;
    std::shared_ptr<MatchView> view_;
    std::shared_ptr<ingame::SceneLinks> links_;
    std::shared_ptr<ingame::Ingame> display_;
    engine::Node::Ptr buttonPos_;
    std::unique_ptr<match::MatchScene> core_;
    engine::ListenerId keys_ = 0;
    double timeRatio_ = 1;
};

// What the scene hands to the result screen, on the director: the records,
// the reward (or none) and the input record.
void loadResultScreen(const match::BalanceArgs& args);

}  // namespace velmora::scene
