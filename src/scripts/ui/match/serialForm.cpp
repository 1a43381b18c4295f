/*
 * Animates the two teams' line-ups into the match loading display. run() slides both side panels
 * in at once, then on the agent's next tick fills each side with name, logo and player plates. The
 * plates start off screen and are set moving one per tick by a chain that reschedules itself.
 * Deferred steps hold the agent weakly and stop when it is gone or removed.
 */
#include "scripts/ui/match/serialForm.hpp"

#include <memory>

#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/match/matchPictures.hpp"

namespace velmora::serialForm {

using engine::Value;

namespace {

struct Side {
    const char* key;  // "L" or "R"
    double s;         // the direction plates start out to
};
// The index is the side number k used throughout: 0 is left, 1 is right.
const Side kSides[2] = {{"L", -1}, {"R", 1}};

// The layout's x of a design x: the layer's origin is the screen's left edge.
double layerX(double designX) { return designX - engine::screen::contentSize().width / 2; }

// Each panel ends at the position the layout gives it; only the start is computed. At a width of
// 960 the left panel starts at layer x -780 and the right one at 780. A missing panel is skipped
// and the other still slides.
void slidePanels(const engine::Agent::Ptr& agent, const component::PopupLayout& layout) {
    double w = engine::screen::contentSize().width;
    for (int k = 0; k < 2; ++k) {
        auto panel = layout.member(std::string("frame_bg_") + kSides[k].key);
        if (!panel || !panel->getNode()) continue;
        auto node = panel->getNode();
        auto at = node->position();
        node->setVisible(true);
        double from = k == 0 ? layerX(-kPanelOut) : layerX(w + kPanelOut);
        transition::move(agent, node, kPanelSeconds, from, at.y, at.x, at.y);
    }
}

// Shared by the successive ticks, so the plates stay alive until the last has been started. The
// agent is weak because it holds the tick callbacks that hold this chain.
struct Chain {
    std::vector<component::FormPtr> plates;
    std::weak_ptr<engine::Agent> agent;
};

// Starts plate i, counted from 0, and books the next one for the following tick. The third plate
// (i = 2) is created at y 52 and moves to y 54. Past the last plate, or with no plates, nothing is
// booked.
void slide(const std::shared_ptr<Chain>& c, std::size_t i) {
    if (i >= c->plates.size()) return;
    c->plates[i]->serialMove(kPlateSeconds, 0, double(i) * kRowTo);
    auto a = c->agent.lock();
    if (!a || a->removed() || i + 1 >= c->plates.size()) return;
    a->nextTick([c, i] { slide(c, i + 1); });
}

void fillSide(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, int k,
              const match::TeamInput& team) {
    std::string key = kSides[k].key;
    component::setSysText(layout.member("font_ready_name_" + key), sysfonts::sysfont20(), team.name);
    matchPictures::teamLogo(agent, layout.node("icon_ready_logo_" + key), team.resId, "serialForm");
    auto holder = layout.node("frame_ready_" + key + "_content");
    if (!holder) return;
    double start = k == 0 ? -kPlateOut : engine::screen::contentSize().width + kPlateOut;
    Value roles = team.source.get("roles");
    std::vector<component::FormPtr> plates;
    for (std::size_t i = 1; i <= team.roles.size(); ++i) {
        // The number of plates follows team.roles, while their contents come from the raw source
        // table; a missing record becomes an empty table so that the plate is still made.
        Value record = roles.isTable() ? roles.get(static_cast<long long>(i)) : Value();
        if (!record.isTable()) record = Value::table();
        auto plate = component::createFootballerForm(agent, holder, record);
        // Later plates start farther out: on the left, plate 1 at -515 and plate 2 at -630.
        plate->setPosition(start + kSides[k].s * double(i) * kPlateStep, double(i - 1) * kRowFrom);
        plates.push_back(plate);
    }
    // Plate 1 at once, each next one a frame later.
    auto chain = std::make_shared<Chain>();
    chain->plates = std::move(plates);
    chain->agent = agent;
    slide(chain, 0);
}

}  // namespace

void run(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, std::optional<int>, const Value& input,
         std::optional<int>) {
    level::MatchRecord record;
    // Unreadable input is logged and leaves the record empty: the panels still slide in, but no
    // names or plates follow.
    try {
        record = scene::inputOf(input);
    } catch (const std::exception& e) {
        engine::log::print(std::string("serialForm: no line-ups: ") + e.what());
    }
    slidePanels(agent, layout);
    if (!record) return;
    // Step 2 on the next frame; steps 3 and 4 have nothing to do.
    std::weak_ptr<engine::Agent> weak = agent;
    // The callback outlives this call, so it needs its own layout and not the caller's reference.
    auto layoutCopy = layout;
    agent->nextTick([weak, layoutCopy, record] {
        auto a = weak.lock();
        if (!a || a->removed()) return;
        fillSide(a, layoutCopy, 0, record->player);
        fillSide(a, layoutCopy, 1, record->enemys);
    });
}

}  // namespace velmora::serialForm
