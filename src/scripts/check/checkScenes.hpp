#pragma once
// The developer's pitch scenes, each a full-screen module driven by the
// keyboard (key-down only, bound to the scene's agent): the zone viewer
// "check.testArea" (the AI's zones on the flat plan), the perspective check
// "check.testField" (the same zones' edges projected onto the match's
// pitch), the formation viewer "check.testFormation" and the set-piece viewer
// "check.testSpecialPos" (both teams of the offline sample placed, not
// played). They share one frame: background, the match scene's stages and
// pitch, a title and a status line. The two match viewers reload themselves
// with the new index on "left" and "right"; the zone scenes keep theirs.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Stage.hpp"
#include "engine/Value.hpp"
#include "scripts/core/Match.hpp"
#include "scripts/core/camera.hpp"
#include "scripts/core/scene.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/scene/matchView.hpp"
#include "scripts/scene/stages.hpp"

namespace velmora::checkScenes {

inline constexpr const char* kTestArea = "check.testArea";
inline constexpr const char* kTestField = "check.testField";
inline constexpr const char* kTestFormation = "check.testFormation";
inline constexpr const char* kTestSpecialPos = "check.testSpecialPos";
inline constexpr const char* kSample = "settings.offlinebattle";

// One zone of "settings.AI.map_area" as the table gives it (missing ax, ay: 0).
struct Zone {
    int id = 0;
    double ax = 0, ay = 0, x = 0, y = 0, w = 0, h = 0;
    // Left, top, right, bottom in pitch units.
    std::array<double, 4> rect() const { return {x - w * ax, y - h * ay, x - w * ax + w, y - h * ay + h}; }
};
// Every zone by ascending id; a bad table is logged and gives none.
const std::vector<Zone>& zones();
// The line a zone scene prints for it.
std::string zoneLine(const Zone& z);
// The zone's corners on the match's screen (top-left, top-right, bottom-right, bottom-left).
std::array<match::Point, 4> projectedCorners(const Zone& z);

// The set pieces in viewer order (20).
const std::vector<std::string>& setPieces();
// The formation ids of the match's table, ascending.
std::vector<int> formations();

// 1-based wrap-around: one before 1 is n, one after n is 1.
int wrap(int index, int n);

// Keys on an agent: key-down only, gone with the agent.
void onKeys(const engine::Agent::Ptr& agent, std::function<void(const std::string& key)> fn);

// The shared frame.
struct Frame {
    engine::BgColorStage::Ptr background;
    scene::Stages stages;
    std::unique_ptr<match::Camera> camera;
    engine::Stage2D::Ptr textStage;
    engine::Node::Ptr title, status, info;
    void setStatus(const std::string& text);
    void applyCamera();
};

class PitchScene {
public:
    enum class Kind { Area, Field, Formation, SpecialPos };
    static std::shared_ptr<PitchScene> enter(const engine::Agent::Ptr& agent, Kind kind, int index);
    ~PitchScene();

    Kind kind = Kind::Area;
    engine::Agent::Ptr agent, base;
    Frame frame;
    int index = 1;  // the zone, formation or set piece shown, from 1
    engine::Node::Ptr zoneNode;
    // The match viewers' teams, not played.
    level::MatchRecord input;
    std::shared_ptr<scene::MatchView> view;
    std::unique_ptr<match::Scene> scene;
    std::unique_ptr<match::Match> match;
    std::optional<int> selected;  // into the footballer list, from 0
    engine::Node::Ptr alertNode;

    void onKey(const std::string& key);
    void showZone(int k);
    void select(int k, bool print);
    std::vector<match::Role*> footballers() const;

private:
    void build();
    void buildMatch(int formation);
};

// The scene the director entered last, while its agent lives (tests).
std::shared_ptr<PitchScene> current();

}  // namespace velmora::checkScenes
