/*
 * Builds a screen around one chosen footballer: a pitch with the heads of the line-up, his own
 * panel and a scrolling column of panels for those who could take his place. onShow builds all of
 * it from a uuid, and both ways of moving on, a tap on a head and an accepted replacement, come
 * back to it through reopen. The owned list is read once in make, while the line-up is asked for
 * again at each onShow. Listeners hold the screen weakly, so they do nothing once it is gone.
 */
#include "scripts/ui/managecenter/teamadmin.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::teamadmin {

using engine::Value;

namespace {

auto reg = component::registerScreen<TeamAdminScreen>(kModule);

constexpr const char* kCourt = "frame_adminteam_court_content";
constexpr const char* kRole = "frame_adminteam_role_content";
constexpr const char* kList = "frame_adminteam_info_1";
constexpr int kPitchFlag = 2;

// Takes the first number among the arguments, so a callback standing before or after it does not
// matter; without a number the result is empty.
std::optional<std::int64_t> uuidIn(const engine::Values& args) {
    for (const auto& a : args)
        if (a.isNumber()) return a.asInt();
    return std::nullopt;
}

}  // namespace

// A null chosen gives an empty list. With an empty lineUp nobody is left out for being on the
// pitch, only the chosen footballer himself.
std::vector<cards::CardPtr> replacements(const cards::CardPtr& chosen, const std::vector<cards::CardPtr>& owned,
                                         const std::vector<std::int64_t>& lineUp) {
    std::vector<cards::CardPtr> out;
    if (!chosen) return out;
    for (const auto& c : owned)
        if (c->location() == chosen->location() && c->uuid() != chosen->uuid() &&
            std::find(lineUp.begin(), lineUp.end(), c->uuid()) == lineUp.end())
            out.push_back(c);
    return out;
}

// Half a row is added below the last panel: 3 panels give 220 * 3 + 110 = 770, and none give 110.
double contentHeight(std::size_t n) { return kRowHeight * double(n) + kRowHeight / 2; }

std::shared_ptr<TeamAdminScreen> current() { return component::currentScreen<TeamAdminScreen>(); }

std::shared_ptr<TeamAdminScreen> TeamAdminScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TeamAdminScreen>();
    s->buildLayout(agent, kLayout, {kCourt, kRole, kList, "bt_adminteam_close", "bt_adminteam_green"});
    s->owned = cards::getMyCards();
    std::weak_ptr<TeamAdminScreen> weak = s;
    auto close = [weak] {
        if (auto p = weak.lock()) p->hide();
    };
    registerSelectors(s->layout.selectors, {{"bt_adminteam_close", close}, {"bt_adminteam_green", close}});
    debugSelectors(s->layout.selectors);
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    return s;
}

// Panels go before the scroll view that holds them, and the pitch before its node. Each handle is
// emptied as well, so a first show or a repeated call finds nothing to remove.
void TeamAdminScreen::clear() {
    for (auto& p : list) p->remove();
    list.clear();
    if (scroll) scroll->remove();
    scroll.reset();
    if (panel) panel->remove();
    panel.reset();
    if (pitch) pitch->remove();
    pitch.reset();
    if (pitchNode_) pitchNode_->remove();
    pitchNode_.reset();
}

void TeamAdminScreen::onShow(const engine::Values& args) {
    clear();
    auto uuid = uuidIn(args);
    chosen = uuid ? cards::getCards(*uuid) : nullptr;
    slot = uuid ? formation::getFormationPos(*uuid) : std::nullopt;
    // Only logged: the pitch is still built, and the replacements come out empty because chosen is
    // null.
    if (!chosen) engine::log::print("teamadmin: no footballer to show");
    std::weak_ptr<TeamAdminScreen> weak = shared_from_this();
    auto held = formation::lineUp();
    if (auto court = layout.node(kCourt); court && held) {
        pitchNode_ = engine::Node::create();
        court->addChild(pitchNode_);
        pitch = component::createFormationPosComp(agent, pitchNode_, held, owned, kPitchFlag);
        pitch->createTeamHeadModelOne();
        for (const auto& head : pitch->teamIcon)
            if (head)
                head->addListener([weak](const cards::CardPtr& card, const component::HeadPtr&) {
                    if (auto p = weak.lock(); p && card) p->reopen(card->uuid());
                });
        pitch->startAni();
    }
    if (auto role = layout.node(kRole)) panel = component::newFootballerInfo(agent, role, chosen);
    // Without a line-up there are no ids to exclude, so the list then offers every other owned
    // footballer of the same location.
    auto rows = replacements(chosen, owned, held ? held->Ids : std::vector<std::int64_t>{});
    scroll = funcs::createScrollView(agent, layout.member(kList), kViewW, kViewH);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto row =
            component::newFootballerInfo(agent, scroll->container->getNode(), rows[k], 0, double(k) * kRowHeight);
        row->addListener();
        row->evChangPos.add([weak](std::int64_t in) {
            if (auto p = weak.lock()) p->replaceWith(in);
        });
        list.push_back(row);
    }
    scroll->setContentSize(kViewW, contentHeight(rows.size()));
    scroll->setScroll();
    scroll->setScissor();
}

void TeamAdminScreen::replaceWith(std::int64_t uuid) {
    // The slot is empty when formation gave no position for the chosen footballer, and then there
    // is nothing to put the replacement into.
    if (!slot) {
        engine::log::print("teamadmin: the chosen footballer is not in the line-up");
        return;
    }
    std::weak_ptr<TeamAdminScreen> weak = shared_from_this();
    formation::changePos(
        [weak, uuid](const Error& err) {
            auto p = weak.lock();
            // The reply can come after the screen or its agent has gone; rebuilding then would
            // draw on a removed agent.
            if (!p || p->agent->removed()) return;
            if (err) {
                engine::log::print("teamadmin: form.changePos failed: " + err.text());
                return;
            }
            p->reopen(uuid);
        },
        uuid, *slot);
}

// The uuid travels as a double, exact for whole numbers up to 2^53, and uuidIn reads it back as an
// integer.
void TeamAdminScreen::reopen(std::int64_t uuid) {
    // Built again in place: the opener's close callback waits for the real close.
    onShow({Value(double(uuid))});
}

}  // namespace velmora::teamadmin
