/*
 * Draws the team record it is shown with on a pitch and takes that pitch down on close. `onShow`
 * converts the record into entries, hangs a fresh node under the court frame and builds the pitch
 * in it. `holder` and `pitch` are made together and dropped together through `removePitch`.
 */
#include "scripts/ui/memorial/teamFormation.hpp"

#include "engine/Log.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/friendsInfo.hpp"

namespace velmora::teamFormation {

using engine::Value;

namespace {
auto reg = component::registerScreen<TeamFormationScreen>(kModule);
}  // namespace

std::shared_ptr<TeamFormationScreen> current() { return component::currentScreen<TeamFormationScreen>(); }

std::shared_ptr<TeamFormationScreen> TeamFormationScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TeamFormationScreen>();
    s->buildLayout(agent, kLayout, {"frame_rankteaminfo_court"});
    std::weak_ptr<TeamFormationScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    registerSelectors(s->layout.selectors, {{"bt_rankteaminfo_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

void TeamFormationScreen::onShow(const engine::Values& args) {
    // A second show without a close in between would otherwise stack a new pitch on the old one.
    removePitch();
    Value record = args.empty() ? Value() : args[0];
    component::formationPosComp::SmallMap entries;
    // The conversion comes before any node is created, so a record that throws leaves an empty
    // court and nothing half built.
    try {
        entries = formation::createSmallMapData(friendsInfo::teamOf(record));
    } catch (const std::exception& e) {
        engine::log::print(std::string("teamFormation: no pitch for the team: ") + e.what());
        return;
    }
    // One pitch for the view, in a node of its own under the court frame.
    holder = engine::Node::create();
    layout.node("frame_rankteaminfo_court")->addChild(holder);
    pitch = component::createFormationPosComp(agent, holder, entries, {}, 3);
    pitch->createTeamHeadModelTwo();
    pitch->startAni();
}

void TeamFormationScreen::removePitch() {
    // The pitch goes first, as it was built inside `holder`. Both pointers are cleared, so a
    // repeated call does nothing.
    if (pitch) pitch->remove();
    pitch = nullptr;
    if (holder) holder->remove();
    holder = nullptr;
}

void TeamFormationScreen::onClose() {
    removePitch();
    loadingSmaCardRes::releaseResources();
}

}  // namespace velmora::teamFormation
