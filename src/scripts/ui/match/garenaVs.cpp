/*
 * Presents the two teams of a coming match and turns one start into one launch. show() checks the
 * record before anything else, stores the arguments in the screen and then draws both sides from
 * them. From there a launch comes either from a tap, which start() handles, or from a timer that
 * drawPitch() hangs on the entrance of the player's pitch. Both routes copy the stored arguments
 * into a Launch and end in launchMatch, which reads nothing from the screen. Module state keeps a
 * weak reference to the latest screen and the launch count.
 */
#include "scripts/ui/match/garenaVs.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/loading.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/analysismanager.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/loadingLogic.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "settings/loading.hpp"

namespace velmora::garenaVs {

using engine::Value;

namespace {

// Indexed by side, 0 for the player and 1 for the opponent; the letter ends the layout's member
// names, so side 0 draws into "frame_vs_L".
const char* const kSide[2] = {"L", "R"};

// The reference is weak so that this state never keeps a closed screen and its widgets alive.
struct State {
    std::weak_ptr<VsScreen> current;
    int launches = 0;
};
State& state() { return engine::moduleState<State>(); }

// The factory ignores the opening arguments it is handed; a new screen stays hidden until show()
// receives its own.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(VsScreen::make(agent));
});

// A missing trailing argument reads as nil, so a caller may pass just the first three and leave
// out flag and callback.
Value arg(const engine::Values& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }

// Takes a number or a text holding a whole number, so 12 and "12" both give 12. Anything else
// counts as not given.
std::optional<long long> wholeArg(const Value& v) {
    if (v.isNumber()) return v.asInt();
    if (v.isString()) {
        if (auto n = engine::record::wholeOfText(v.asString())) return *n;
    }
    return std::nullopt;
}

// Does nothing when the layout lacks the button or holds another kind of widget under that name.
void setStartEnabled(const component::PopupLayout& layout, bool on) {
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(layout.member("bt_vs_start"))) b->setEnabled(on);
}

// An unset mode counts as not normal, which leaves the record's own power on the panel.
bool debugModeNormal() {
    const auto& mode = debugcfg::current().mode;
    return mode && *mode == "normal";
}

// What a launch needs, held by the timers and the reply themselves, so that
// it goes on whatever became of the screen.
struct Launch {
    engine::Agent::Ptr agent;
    // Empty for a match without a stage; launchMatch then has no country background to release.
    std::optional<level::StageId> stage;
    std::optional<int> degree;
    level::MatchRecord record;
    std::optional<int> flag;
};

// Caches and the country background are let go before the preloader starts, so the old screens'
// pictures are not held while the match loads.
void launchMatch(const Launch& l) {
    ++state().launches;
    uiManager::clearCache();
    cacheManager::clearAniCache();
    cacheManager::clearCCBCache();
    if (l.stage) {
        if (auto country = level::getCountryId(*l.stage))
            resourceManager::releaseRes(matchPictures::countryBackground(*country));
    }
    loadingLogic::Options options;
    options.display = loadingLogic::DisplayKind::PreMatch;
    options.flag = l.flag;
    options.input = scene::inputValue(l.record);
    options.degree = l.degree;
    auto preloader = loadingLogic::Preloader::run(l.agent, loadingLists::loadingMatch(), options);
    // The load callback runs after this call may have returned and l is just a reference, so it
    // takes its own copies.
    auto record = l.record;
    auto flag = l.flag;
    preloader->startLoad([record, flag] {
        director::loadWith(Value(scene::kModule), {scene::inputValue(record), flag ? Value(*flag) : Value()});
    });
    // Drops the hold of the previous batch; the preloader's own batches begin a frame later.
    loading::startLoad({}, nop);
}

}  // namespace

VsScreenPtr current() { return state().current.lock(); }
int launches() { return state().launches; }

// The object must already be owned by a shared_ptr when build() runs, because build() calls
// weak_from_this(); hence two steps instead of a constructor.
std::shared_ptr<VsScreen> VsScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<VsScreen>();
    s->build(agent);
    state().current = s;
    return s;
}

void VsScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_vs_L", "frame_vs_R", "bt_vs_start"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    // Hidden until show() has a record to draw; a refused record leaves it hidden.
    if (layout_.stage) layout_.stage->hide();
    mycards_ = cards::getMyCards();
    guideManager::registerSymbols(agent, std::string(kGuideKey), layout_.symbols);
    // The handlers end up in the layout this screen owns, so a strong pointer in them would keep
    // the screen alive through itself.
    std::weak_ptr<VsScreen> weak = weak_from_this();
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) s->layout_.remove();
    });
    // The start button has no unlock level; it passes the button gate all the same.
    registerSelectors(layout_.selectors, {{std::string(tutorial::member::vsStart),
                                           [weak] {
                                               if (auto s = weak.lock()) s->start();
                                           }},
                                          {std::string(tutorial::member::vsBack), [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }}});
}

// Without a usable record it returns before changing a member, so an earlier match's data stays
// whole. A record that inputOf rejects by throwing is logged and treated like a missing one.
void VsScreen::show(const engine::Values& args) {
    Value recordArg = arg(args, 2);
    level::MatchRecord record;
    try {
        if (!recordArg.isNil()) record = scene::inputOf(recordArg);
    } catch (const std::exception& e) {
        engine::log::print(std::string("garenaVs: the match input record is refused: ") + e.what());
    }
    if (!record) {
        engine::log::print("garenaVs: shown without a match input record; nothing to start");
        return;
    }
    auto stage = wholeArg(arg(args, 0));
    auto degree = wholeArg(arg(args, 1));
    auto flag = wholeArg(arg(args, 3));
    level::setPVData(record);
    // An earlier start disabled the button, and this is where it becomes usable again.
    setStartEnabled(layout_, true);
    stage_ = stage ? std::optional<level::StageId>(*stage) : std::nullopt;
    degree_ = degree ? std::optional<int>(static_cast<int>(*degree)) : std::nullopt;
    record_ = record;
    flag_ = flag ? std::optional<int>(static_cast<int>(*flag)) : std::nullopt;
    close_ = arg(args, 4);
    // The members above must be set first: drawing reads record_, and an armed pitch copies flag_
    // into its Launch. Just side 0 can be armed, so one show sets up at most one automatic start.
    drawPitch(0, !stage_);
    drawPitch(1, false);
    fillRatings(0);
    fillRatings(1);
    fillPanel(0);
    fillPanel(1);
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    guideManager::resume(agent_);
}

void VsScreen::drawPitch(int side, bool armStart) {
    auto frame = layout_.node(std::string("frame_vs_") + kSide[side]);
    if (!frame) return;
    // A second show on the same screen replaces the pitch instead of stacking another over it.
    if (pitches_[static_cast<std::size_t>(side)]) pitches_[static_cast<std::size_t>(side)]->remove();
    if (armStart) {
        if (auto bottom = layout_.member("frame_prepare_botton")) bottom->hide();
    }
    auto holder = engine::Node::create();
    frame->addChild(holder);
    const match::TeamInput& team = side == 0 ? record_->player : record_->enemys;
    // If the map data throws, the entries stay empty but the pitch is still built and animated,
    // because the automatic launch depends on its entrance callback.
    component::formationPosComp::SmallMap entries;
    try {
        entries = formation::createSmallMapData(team);
    } catch (const std::exception& e) {
        engine::log::print(std::string("garenaVs: no small pitch: ") + e.what());
    }
    auto pitch = component::createFormationPosComp(agent_, holder, entries, mycards_, 3);
    pitch->createTeamHeadModelTwo();
    pitches_[static_cast<std::size_t>(side)] = pitch;
    std::function<void()> first;
    if (armStart) {
        // Back and a replacing opening stop none of it: the pitch and the launch are held here.
        Launch l{agent_, std::nullopt, std::nullopt, record_, flag_};
        // The delay counts from the moment the entrance reports back, not from show().
        first = [pitch, l] { l.agent->timeout(kAutoStartAfter, [l] { launchMatch(l); }); };
    }
    pitch->startAni(first);
}

// Labels count from 1 and ratings from 0: k = 0 on side 0 fills "font_vs_1_L". The ratings must
// come in the order of kRatingTexts, as one index reads both.
void VsScreen::fillRatings(int side) {
    const match::TeamInput& team = side == 0 ? record_->player : record_->enemys;
    formation::Ratings r = formation::combatAttribute(team.roles);
    for (std::size_t k = 0; k < r.size(); ++k)
        component::setSysText(layout_.member("font_vs_" + std::to_string(k + 1) + "_" + kSide[side]),
                              sysfonts::sysfont18(), std::string(kRatingTexts[k]) + std::to_string(r[k]));
}

void VsScreen::fillPanel(int side) {
    const match::TeamInput& team = side == 0 ? record_->player : record_->enemys;
    std::string s = kSide[side];
    logos_[static_cast<std::size_t>(side)] =
        matchPictures::teamLogo(agent_, layout_.node("icon_vs_logo_" + s), team.resId, "garenaVs");
    // Ids above the limit are club crests. The same test picks the source of the power below.
    bool club = team.resId > teamIcon::kClubSpriteIds;
    clubLogo_[static_cast<std::size_t>(side)] = club;
    double power = team.power;
    // Changes the displayed number, not the record. A club takes the stage's "gs" when that is a
    // number, a player's side without a club takes the current formation's power, and other cases
    // keep team.power.
    if (debugModeNormal()) {
        if (club && stage_) {
            Value gs = level::getLevelData(*stage_).get("gs");
            if (gs.isNumber()) power = gs.asNumber();
        } else if (!club && side == 0) {
            power = static_cast<double>(formation::getFightAndLeader().power);
        }
    }
    component::setSysText(layout_.member("font_vs_fight_" + s), sysfonts::sysfont18(), engine::numberText(power));
    component::setSysText(layout_.member("font_vs_lv_" + s), sysfonts::sysfont18(), engine::numberText(team.lv));
    component::setSysText(layout_.member("font_vs_name_" + s), sysfonts::sysfont18(), team.name);
}

void VsScreen::start() {
    if (!startEnabled()) return;  // a disabled button's tap, however it came
    // Checked before the button is disabled, so the player can make room for cards and tap again.
    if (cards::isCardsIsFull()) return;
    // Disabled before the request goes out, so a second tap while the reply is pending stops at
    // the first check.
    setStartEnabled(layout_, false);
    if (!record_) return;
    Launch l{agent_, stage_, degree_, record_, flag_};
    if (!stage_) {
        launchMatch(l);
        return;
    }
    // The callback holds the Launch and not the screen, so a reply after the player went back
    // still starts the match.
    level::reqStart([l](const Error& err) {
        if (err) {
            // Shown by the request module, or unknown: either way nothing starts and back still works.
            if (!netHelper::alreadyShown(err))
                warning("garenaVs: level.start refused with " + err.text() + "; the match does not start");
            return;
        }
        launchMatch(l);
        Value stage = level::getLevelData(*l.stage);
        // A stage without a numeric "power" costs 0, and the event is sent with that value.
        double cost = stage.get("power").asNumber(0);
        userInfo::costEnergyCount(cost);
        Value data = Value::table();
        data.set("key", std::to_string(*l.stage));
        data.set("value", Value(cost));
        analysismanager::onCustomEvent(kEnergyEvent, kEnergyLabel, data);
        const auto& kind = l.record->flag;
        if (kind && (*kind == "active1" || *kind == "active2")) level::setTheTrebleTimes(std::to_string(*l.stage), 1);
    });
}

// The callback comes last, when visible() already reads false. A launch already armed or requested
// is not cancelled here.
void VsScreen::onHide(const engine::Values&) {
    if (layout_.stage) layout_.stage->hide();
    shownNow_ = false;
    if (close_.isFunction()) close_.call();
}

void VsScreen::tryShow() {
    // Shown again without arguments there is no record to draw or arm: only the root's visibility changes.
    if (shownNow_) {
        hide();
        return;
    }
    shownNow_ = true;
    if (layout_.stage) layout_.stage->show();
}

bool VsScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

std::string VsScreen::textOf(const std::string& member) const { return component::textIn(layout_, member); }

bool VsScreen::shown(const std::string& member) const { return component::shownIn(layout_, member); }

// A button whose enabled flag was never set counts as enabled; a missing button counts as
// disabled, so start() refuses.
bool VsScreen::startEnabled() const {
    auto b = std::dynamic_pointer_cast<gameui::Button3State>(layout_.member("bt_vs_start"));
    return b && b->enabled.value_or(true);
}

bool VsScreen::visible() const { return shownNow_; }

// Empty until fillPanel() has drawn that side; a side other than 0 or 1 throws std::out_of_range.
std::optional<bool> VsScreen::clubLogo(int side) const { return clubLogo_.at(static_cast<std::size_t>(side)); }

}  // namespace velmora::garenaVs
