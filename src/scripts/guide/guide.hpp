#pragma once
// The tutorial runner ("ui.guide.guide"): one guide's steps, one at a time,
// over whatever screens are open, on a stage of its own that comes back on
// top after every module switch and at every resume. Its agent is a child of
// the root agent, so the guide outlives the module that started it.
//
// A step whose operation is unknown, names a layout or member that is not
// there, gets arguments of the wrong kind or whose hook cannot act stops the
// runner cleanly: the message is logged (with the error dialog where the
// error is raised), its touch filters and tap catchers are lifted, its stage
// goes, the resume slot is cleared if it is its own, and nothing is marked.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/guide/guideManager.hpp"

namespace velmora::guide {

inline constexpr const char* kGuideLayout = "res://res/ui/Resources/guide.ccb";

// One step: the operation's name and its arguments by position.
struct Step {
    std::string op;
    guideManager::Args args;
};
using Script = std::vector<Step>;

// The module name of a guide's step script: "settings.guide.guide%04d".
std::string scriptModule(long long guideId);
// A step script read from its JSON value: a list of steps, each a list whose
// first entry is the operation's name (a text); null stands for an absent
// argument. Anything else throws ScriptError naming `file` and the step.
Script readScript(const engine::Value& value, const std::string& file);
// The script of a guide, read once per run (a file that cannot be read throws).
const Script& loadScript(long long guideId);

class Runner : public std::enable_shared_from_this<Runner> {
public:
    using Ptr = std::shared_ptr<Runner>;
    // Starts at once and runs the first step before returning.
    static Ptr start(const engine::Agent::Ptr& caller, Script steps, std::function<void()> onEnd, long long guideId);

    // The resume operation: brings the stage on top and fires the resume event.
    void resume();
    // Ends the guide without running further steps (see the header).
    void stop(const std::string& reason);
    bool ended() const { return ended_; }
    long long guideId() const { return id_; }
    // The operation of the step now waiting, empty when none.
    const std::string& currentOp() const { return currentOp_; }
    // The step now waiting, null when none.
    const Step* currentStep() const { return currentOp_.empty() || next_ == 0 ? nullptr : &steps_[next_ - 1]; }
    std::size_t stepsLeft() const { return steps_.size(); }
    // Why the guide stopped, empty when it ran out of steps or still runs.
    const std::string& stopReason() const { return stopReason_; }

    // ---- what the operations work on ----
    engine::Agent::Ptr agent;    // child of the root agent
    engine::Agent::Ptr caller;   // the agent `check` was given
    engine::Stage2D::Ptr stage;  // null once removed
    engine::Node::Ptr mask;      // the dark mask, hidden
    gameui::Built layout;        // the guide layout, hidden but while a text waits
    engine::Node::Ptr layoutNode;
    engine::Node::Ptr spotlight;                       // the touch-mask slot
    std::map<std::string, engine::Node::Ptr> objects;  // named; unnamed ones under a made-up key
    std::optional<double> scale;                       // shrink factor for a small screen
    double contentWidth = 960, contentHeight = 640;
    engine::Dispatcher<> resumed;
    std::size_t unnamed = 0;

    // A touch filter of the running step, lifted by `dropFilter` or when the runner stops.
    int addFilter(ui::FilterHandle handle);
    void dropFilter(int key);
    std::size_t filters() const { return filters_.size(); }
    // Removes the stage from the display (and forgets it); the runner goes on.
    void removeStage();
    // The member of a registered layout: "Cannot find ccb " (assertion) for a
    // layout not registered, "Cannot find symbols " (error dialog) for a member it lacks.
    gameui::WidgetPtr member(const engine::Value& layoutName, const engine::Value& memberName);

private:
    Runner() = default;
    void runNext();
    void finish();
    void tearDown();
    friend class guideManager::Next;

    Script steps_;
    std::size_t next_ = 0;
    std::function<void()> onEnd_;
    long long id_ = 0;
    bool ended_ = false, leftModule_ = false;
    std::string currentOp_, stopReason_;
    std::uint64_t stepNo_ = 0;
    std::map<int, ui::FilterHandle> filters_;
    std::weak_ptr<guideManager::Next::Slot> waiting_;
    int lastFilter_ = 0;
    engine::ListenerId leaving_ = 0, entered_ = 0;
};

// ---- the built-in operations (guideOperations.cpp) ----
using Operation = void (*)(Runner& runner, const guideManager::Next& next, const guideManager::Args& args);
// The built-in operation of that name, null when there is none.
Operation builtIn(const std::string& name);
// The names of every built-in operation.
std::vector<std::string> builtInNames();

// Anchor codes: how a point designed for 960 × 640 follows the content size.
struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};
Point anchorPoint(Point p, const std::string& code, double cw, double ch);
// The short-screen corrections, after the anchor, when the content height is below 640.
Point spotlightCorrection(Point p, double ch);
Point handCorrection(Point p, double ch);

// The speech bubble's frame height and text y for a number of lines (1 to 5).
struct BubbleRow {
    int lines;
    double frameHeight, textY;
};
std::optional<BubbleRow> bubbleRow(int lines);

}  // namespace velmora::guide
