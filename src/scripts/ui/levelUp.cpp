/*
 * Builds the level-up popup once per agent and keeps it hidden until show() fills it. The
 * registrar's factory loads the layout, hides its root and remembers the screen weakly for
 * current(). show() settles the level, writes the texts from the user's present data and starts
 * the timeline. The close button is bound only in the timeline's end callback, so taps cannot
 * close the popup earlier. onHide() hides the root and takes the effect away.
 */
#include "scripts/ui/levelUp.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/teamLogo.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::levelUp {

using engine::Value;

namespace {
// The float divisor matters: 16 / 255 in integers would be 0, while 16 / 255.f gives about 0.063.
const engine::Color kBlue{16 / 255.f, 65 / 255.f, 93 / 255.f, 1}, kGreen{9 / 255.f, 134 / 255.f, 0, 1},
    kYellow{1, 228 / 255.f, 0, 1};

struct State {
    // Weak, so this module state does not keep a popup alive after its owner drops it.
    std::weak_ptr<LevelUpScreen> last;
};
State& state() { return engine::moduleState<State>(); }

// A level without a leadership value is printed as 0.
std::string numberOf(std::optional<double> v) { return engine::numberText(v.value_or(0)); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto s = std::make_shared<LevelUpScreen>();
    // Set before anything can call show(), which copies it into the timeline's callback.
    s->self = s;
    s->agent = agent;
    try {
        s->layout = component::buildOnOwnStage(agent, kLayout, {kClose});
        component::goWithScreen(agent, s->layout);
    } catch (const std::exception& e) {
        // A layout that fails to build is only logged and the screen is still returned, which is
        // why rootNode is tested before each use.
        engine::log::print(std::string("ui.levelUp: ") + e.what());
    }
    s->rootNode = s->layout.root;
    if (s->rootNode) s->rootNode->hide();
    debugSelectors(s->layout.selectors);
    state().last = s;
    return s;
});

}  // namespace

// A popup whose agent was removed counts as gone, even if something still holds the object.
LevelUpPtr current() {
    auto s = state().last.lock();
    return s && s->agent && !s->agent->removed() ? s : nullptr;
}

bool LevelUpScreen::shown() const { return rootNode && rootNode->getNode() && rootNode->getNode()->visible(); }

std::string LevelUpScreen::text(const std::string& member) const {
    auto t = component::textOf(layout.member(member));
    return t ? t->text() : std::string();
}

void LevelUpScreen::show(const engine::Values& args) {
    // Without an argument, or with one that is no whole number, the user's current level is taken.
    level = args.empty() ? userInfo::getLV() : engine::record::wholeOf(args[0]).value_or(userInfo::getLV());
    soundDispose::levelup();
    // The colour is set only where the member has a node; `big` picks the 20 font instead of the
    // 18.
    auto write = [this](const char* member, const std::string& text, engine::Color colour, bool big = false) {
        auto w = layout.member(member);
        component::setSysText(w, big ? sysfonts::sysfont20() : sysfonts::sysfont18(), text);
        if (w && w->getNode()) w->getNode()->setMaskColor(colour);
    };
    // This is the energy after the rise, so the left end is counted back from it: 100 now reads
    // "85--100".
    long long energy = userInfo::getEnergyCount();
    write("font_team_upgrade_l_1", "体力值恢复:", kBlue);
    write("font_team_upgrade_l_2", "领导力上限:", kBlue);
    // Two levels at once still show one level's energy: the popup knows only the level reached.
    write("font_team_upgrade_r_1",
          engine::numberText(std::int64_t(energy - kEnergyPerLevel)) + "--" + engine::numberText(std::int64_t(energy)),
          kGreen);
    // The left end is looked up for the level before: for level 12 it is that of level 11. The
    // right end is the user's present leadership.
    write("font_team_upgrade_r_2",
          numberOf(userInfo::getLeaderShipWithLv(level - 1)) + "--" + numberOf(userInfo::getLeaderShip()), kGreen);
    write("font_team_upgrade_r_3", "+20000", kGreen);
    write("font_team_upgrade_r_4", "+20", kGreen);
    write("font_team_upgrade_newlv", "等级提升至" + engine::numberText(std::int64_t(level)) + "级", kYellow, true);
    component::addTeamLogo(layout.node("frame_team_upgrade_logo"), userInfo::getResId());
    createShowShare::shareBt(agent, layout.node("frame_upgrade_share"), "lvup", level);
    closable_ = false;
    // The callback holds the screen weakly, so a celebration still running does not prolong its
    // life.
    std::weak_ptr<LevelUpScreen> weak = self;
    effect = effects::play(agent, kTimeline, "bg", gameui::symbolNodes(layout.symbols),
                           [weak] {
                               auto s = weak.lock();
                               // Ends here if the screen is gone or the callback has already run
                               // for this show, so the tap is bound once per show.
                               if (!s || s->closable_) return;
                               s->closable_ = true;
                               auto it = s->layout.selectors.find(kClose);
                               if (it != s->layout.selectors.end())
                                   component::bindToModule(it->second, s->agent, [weak] {
                                       if (auto me = weak.lock(); me && me->shown()) me->hide();
                                   });
                           },
                           {.awaited = true});
    // Shown last, when the new texts are already in place.
    if (rootNode) rootNode->show();
}

void LevelUpScreen::onHide(const engine::Values&) {
    if (rootNode) rootNode->hide();
    effects::removeIn(effect);
}

}  // namespace velmora::levelUp
