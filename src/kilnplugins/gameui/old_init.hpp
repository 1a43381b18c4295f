#pragma once
// The toolkit's earlier entry module (version 30000), kept beside gameui for
// the layouts written against it. It builds with the same converter and
// widget classes, but:
// - converted layouts are held weakly: an entry lives while someone holds
//   its tree (a build holds the trees it uses until it ends), and is
//   converted again after that;
// - relative layout URIs are joined plainly onto a base that starts as
//   "res://data/ui" and moves to the directory of every absolute URI seen;
// - a nested document becomes a plain gameui.Node made from the nested
//   document's root, named "ccb_" + the nested URI as the outer one writes it;
// - create and createWithCCB build on a stage of their own, with the father
//   in the symbols as "root".

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Stage.hpp"
#include "kilnplugins/gameui/gameui.hpp"

namespace velmora::old_init {

inline constexpr int GAME_UI_VER = 30000;

// The URI itself when absolute (the base moves to its directory), else the
// base and the URI joined without normalising.
std::string toAbsolute(const std::string& uri);
// The directory relative layout URIs are joined onto.
const std::string& baseUri();
// True while one of this module's entries is building.
bool building();

// The converted tree of the URI text as given; converted again once nobody holds it.
layout::TreePtr loadFromCache(const std::string& uri);

// As gameui's, without build options.
gameui::Built newCCB(const engine::Agent::Ptr& agent, const gameui::Father& father, const std::string& uri,
                     gameui::Symbols* symbols = nullptr, gameui::Selectors* selectors = nullptr);
gameui::Built newCCBWithData(const engine::Agent::Ptr& agent, const gameui::Father& father, const layout::Tree& data,
                             gameui::Symbols* symbols = nullptr, gameui::Selectors* selectors = nullptr);

std::array<double, 2> getImageSize(const std::string& uri);
std::array<double, 2> getAniSize(const std::string& uri, const std::string& action, double fps = 0, int flag = 0);

// A stage that owns the widgets built on it: removing it removes them (their
// evRemoved fire, their touch nodes go), then clears and ends the stage.
class LayoutStage : public engine::Stage2D {
    struct Key {};

public:
    explicit LayoutStage(Key) {}
    // A new stage on the stage list.
    static std::shared_ptr<LayoutStage> create();
    void remove() override;
    // The father every widget of the stage is built under.
    gameui::WidgetPtr root;
};

struct Staged {
    std::shared_ptr<LayoutStage> stage;  // none when built under a node the caller gave
    gameui::Symbols symbols;             // with "root": the father
    gameui::Selectors selectors;
};

// Every top-level node of a layout data list, on a new stage, under a father
// of the content size whose origin is the stage's top-left corner.
// BASE_DATA_UI_URI, when set, becomes the base: relative resource paths,
// nested documents and older labels' fonts count from it.
Staged create(const std::vector<layout::Node>& data, const engine::Agent::Ptr& agent,
              gameui::Symbols* symbols = nullptr, gameui::Selectors* selectors = nullptr);
// The same from a data file: a JSON list of data nodes ({"type", "name",
// "uri", "data": the widget fields by name, "childs"}); the file's directory
// becomes the base. A file of another shape fails with LayoutError.
Staged create(const std::string& dataUri, const engine::Agent::Ptr& agent, gameui::Symbols* symbols = nullptr,
              gameui::Selectors* selectors = nullptr);
// As create, with base (when not empty) as the base.
Staged create(const std::vector<layout::Node>& data, const engine::Agent::Ptr& agent, gameui::Symbols* symbols,
              gameui::Selectors* selectors, const std::string& base);
// One document under fatherNode (none: a new stage). The father is a box of
// the options' width and height (else the document's stage size) whose
// origin is that node's origin.
Staged createWithCCB(const engine::Node::Ptr& fatherNode, const std::string& uri, const engine::Agent::Ptr& agent,
                     gameui::Symbols* symbols = nullptr, gameui::Selectors* selectors = nullptr,
                     const gameui::BuildOptions& options = {});

}  // namespace velmora::old_init
