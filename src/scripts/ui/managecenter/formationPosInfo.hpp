#pragma once
// The earlier small pitch (`formationPosInfo`): the court layout with one
// marker per place of a formation, coloured by line (forward, midfield,
// defence, goalkeeper). No screen builds it; the pitch widget and the
// formation tile's small pitch took its place. The places come from the
// formation selector's table, the line from the first digit of each
// place's position code.

#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::formationPosInfo {

// The marker picture of a line 1 to 4; "" for another.
std::string markerImage(int line);

class FormationPosInfo {
public:
    // Builds the court in the host and keeps the formation index (1 to 8).
    FormationPosInfo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int index);
    // Replaces every marker by the places of that formation index; an index
    // outside the table leaves the markers as they were, with a warning.
    void setFormation(int index);

    int index() const { return index_; }
    const std::vector<engine::Node::Ptr>& markers() const { return markers_; }
    // The line each marker shows (1 to 4), by place.
    const std::vector<int>& lines() const { return lines_; }
    gameui::Symbols symbols;

private:
    engine::Agent::Ptr agent_;
    gameui::WidgetPtr root_;
    gameui::Selectors selectors_;
    int index_ = 0;
    std::vector<engine::Node::Ptr> markers_;
    std::vector<int> lines_;
};

}  // namespace velmora::formationPosInfo
