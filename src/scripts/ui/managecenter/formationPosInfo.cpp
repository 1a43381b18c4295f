/*
 * Builds a court layout in a host node and fills its content node with one picture marker per
 * place of a chosen formation. The constructor builds the court and stores the index; markers
 * appear once setFormation is called, which swaps the earlier set for a new one. markers_ and
 * lines_ are filled together, so equal positions in both belong to the same place.
 */
#include "scripts/ui/managecenter/formationPosInfo.hpp"

#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/component/formationPosComp.hpp"
#include "settings/formation/formationInfo.hpp"

namespace velmora::formationPosInfo {

namespace {
constexpr const char* kPictures[4] = {"bg_formation_cf", "bg_formation_mf", "bg_formation_df", "bg_formation_gk"};
}  // namespace

std::string markerImage(int line) {
    if (line < 1 || line > 4) return {};
    return std::string("res://res/ui/Resources/") + kPictures[line - 1] + ".png";
}

FormationPosInfo::FormationPosInfo(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int index)
    : agent_(agent), index_(index) {
    check(agent && host, "formationPosInfo needs an agent and a host node");
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = host;
    root_ = gameui::newCCB(agent, father, component::kCourtLayout, &symbols, &selectors_).root;
}

void FormationPosInfo::setFormation(int index) {
    const auto& table = formationInfo::table();
    if (index < 1 || std::size_t(index) > table.size()) {
        warning("formationPosInfo: no formation " + std::to_string(index));
        return;
    }
    // The index and the content node are both checked before anything is changed, so a failed call
    // keeps index_, markers_ and lines_.
    auto it = symbols.find(component::kCourtContent);
    auto content = it != symbols.end() && it->second ? it->second->getNode() : nullptr;
    if (!content) {
        warning(std::string("formationPosInfo: the court has no ") + component::kCourtContent);
        return;
    }
    index_ = index;
    for (auto& m : markers_)
        if (m) m->remove();
    markers_.clear();
    lines_.clear();
    for (const auto& place : table[std::size_t(index - 1)].role) {
        // Dividing until one digit is left: 23 gives 2, and 4 stays 4.
        int line = place.code;
        while (line >= 10) line /= 10;  // the first digit
        auto marker = engine::Node::create();
        marker->setPosition(place.x, place.y);
        if (auto uri = markerImage(line); !uri.empty())
            if (auto t = engine::textures::loadNow(uri); t && t->ready())
                marker->setPresentation(std::make_shared<engine::ImageRect>(
                    t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
        // A place without a usable picture still gets its empty marker, which keeps the lists in
        // step with the table.
        content->addChild(marker);
        markers_.push_back(marker);
        lines_.push_back(line);
    }
}

}  // namespace velmora::formationPosInfo
