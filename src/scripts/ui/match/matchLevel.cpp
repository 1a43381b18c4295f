/*
 * Runs the stage map of one continent: a country's stages, a strip of country flags, a panel for
 * the selected stage and a reward box for the chosen degree. show() settles the country and stage
 * first, then draws the map, header, panel and flags, and listens for stage taps and energy
 * changes last. Taps, arrows and drags change shown_ (the country on view) or selected_ (the stage
 * that start() plays), and the two may belong to different countries. Selections are written to
 * the level module, from which the next opening restores them. Callbacks hold the screen weakly,
 * and nearly all test live() before acting.
 */
#include "scripts/ui/match/matchLevel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/balanceLevelAction.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "settings/worldmap/worldmap.hpp"

namespace velmora::matchLevel {

using engine::Value;

namespace {

// The drag area is centred on its node: x runs from -250 to -250 + 500 = 250, y from -255 to -255
// + 510 = 255.
constexpr double kDragX = -250, kDragY = -255, kDragW = 500, kDragH = 510;
constexpr double kIntroWidth = 405;

// Held weakly, so this module state does not keep a finished screen alive; current() gives null
// once the screen is gone.
struct State {
    std::weak_ptr<MapScreen> current;
};
State& state() { return engine::moduleState<State>(); }

// Registered during static initialisation, so the manager can build the screen by its module name;
// the extra build arguments are ignored.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(MapScreen::make(agent));
});

// Missing trailing arguments read as nil, which lets show({}) work with defaults.
Value arg(const engine::Values& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }

// An id without a country or index gives 0 here, so callers compare plain numbers instead of
// testing an optional.
int countryOf(level::StageId id) { return level::getCountryId(id).value_or(0); }
int indexOf(level::StageId id) { return level::getStageIndex(id).value_or(0); }

// Rounds down, so 12.7 is written as 12; a value that is not a number gives empty text.
std::string wholeText(const Value& v) {
    return v.isNumber() ? engine::numberText(std::floor(v.asNumber())) : std::string();
}
std::string plainText(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return engine::numberText(v.asNumber());
    return "";
}

}  // namespace

MapScreenPtr current() { return state().current.lock(); }

// Building is separate from construction because build() calls weak_from_this(), which yields an
// empty pointer until a shared_ptr owns the object.
std::shared_ptr<MapScreen> MapScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<MapScreen>();
    s->build(agent);
    state().current = s;
    return s;
}

void MapScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_main_map", "icon_main_flag"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    guideManager::registerSymbols(agent, std::string(kGuideKey), layout_.symbols);
    std::weak_ptr<MapScreen> weak = weak_from_this();
    // The lambda holds the screen weakly: a strong pointer stored in the agent's own callback list
    // would keep the screen alive as long as that list. Listeners go too, since the events they
    // sit on are not owned by this screen.
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) {
            s->stopListening();
            s->dragArea_.stopListening();
            s->layout_.remove();
        }
    });
    // The drag node goes into the map frame once, here. buildCountry() later inserts each new map
    // in front of the first child, which leaves this node above the map.
    auto dragNode = engine::Node::create();
    layout_.node("frame_main_map")->addChild(dragNode);
    dragArea_.attach(agent, dragNode);
    guideManager::registerHook(agent, std::string(tutorial::hook::removeUinode), [weak] {
        if (auto s = weak.lock()) s->dragArea_.clearGestures();
    });
    guideManager::registerHook(agent, std::string(tutorial::hook::disableUinode), [weak] {
        if (auto s = weak.lock()) s->dragArea_.setEnabled(false);
    });
    // Wraps a member function as a tap handler that does nothing once the screen is gone or no
    // longer live.
    auto call = [weak](void (MapScreen::*fn)()) {
        return [weak, fn] {
            if (auto s = weak.lock(); s && s->live()) ((*s).*fn)();
        };
    };
    registerSelectors(layout_.selectors, {{std::string(tutorial::member::mainStart), call(&MapScreen::start)},
                                          {std::string(tutorial::member::mainLeft),
                                           [weak] {
                                               if (auto s = weak.lock(); s && s->live()) s->changeCountry(-1);
                                           }},
                                          {"bt_main_right",
                                           [weak] {
                                               if (auto s = weak.lock(); s && s->live()) s->changeCountry(1);
                                           }},
                                          {std::string(tutorial::member::mainClose),
                                           [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }},
                                          {std::string(tutorial::member::nationalTeam), call(&MapScreen::nationalTeam)},
                                          {std::string(tutorial::member::matchMapDiamond), call(&MapScreen::claim)},
                                          {"bt_match_map_diamond_tips", call(&MapScreen::tips)}});
    debugSelectors(layout_.selectors);
}

// Not replaced by a later opening (which removes this root) and not ended with its agent.
bool MapScreen::live() const {
    return layout_.root && layout_.root->getNode() && layout_.root->getNode()->alive() && agent_ && !agent_->removed();
}

// Arguments are the continent, the degree and a closing callback. A continent or degree that is
// not a number silently becomes 1, while a number out of range, such as continent 6 or degree 0,
// is logged and then becomes 1. Later code relies on degree_ being 1 to 3 to index the box states.
void MapScreen::show(const engine::Values& args) {
    Value c = arg(args, 0), d = arg(args, 1);
    continent_ = c.isNumber() ? static_cast<int>(c.asInt()) : 1;
    degree_ = d.isNumber() ? static_cast<int>(d.asInt()) : 1;
    if (continent_ < 1 || continent_ > 5) {
        engine::log::print("matchLevel: no continent " + plainText(c) + "; continent 1 shown");
        continent_ = 1;
    }
    if (degree_ < 1 || degree_ > 3) {
        engine::log::print("matchLevel: no degree " + plainText(d) + "; degree 1 shown");
        degree_ = 1;
    }
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    // Must come first: it sets shown_, selected_, countries_ and frontier_, which the steps below
    // read.
    chooseCountry();
    buildCountry();
    header();
    // buildCountry() loads the record only when the selected stage lies in the shown country, so
    // it is loaded again here to fill the panel in the other case too.
    record_ = level::getLevelData(selected_);
    fillPanel();
    buildFlags();
    listen();
    close_ = arg(args, 2);
    makeDragArea();
    guideManager::resume(agent_);
    if (selected_ == kGuideStage) guideManager::guideTrigger(11, 0);
    for (int k = 1; k <= 3; ++k) showMember("title_main_" + std::to_string(k), k == degree_);
}

// Starts from the stage the player has reached in this degree, then lets the remembered choice
// override it. If the reached country is not in this continent, the remembered country is used, or
// else the seventh of the list, with the remembered stage or else that country's stage 10.
void MapScreen::chooseCountry() {
    selected_ = matchMap::progressStage(degree_, "matchLevel");
    shown_ = countryOf(selected_);
    auto it = worldmap::countryIndex().find(continent_);
    countries_ = it == worldmap::countryIndex().end() ? std::vector<int>{} : it->second;
    Value table = level::getWorldMapIds(continent_);
    // Both checks run before getChallLevel(), so the choice read below has already been reset if
    // it was made for another degree or continent.
    if (level::getChallMode() != degree_) level::forgetChallLevel();
    if (level::getChallAreaId() != continent_) level::clearChallLevel();
    level::Choice chosen = level::getChallLevel();
    // The continent's table is keyed by the country id as text, hence the string key.
    bool inContinent = table.isTable() && !table.get(Value(std::to_string(shown_))).isNil();
    if (!inContinent) {
        shown_ = chosen.country ? *chosen.country : (countries_.size() >= 7 ? countries_[6] : shown_);
        selected_ = chosen.stage ? *chosen.stage : level::buildStageId(degree_, static_cast<int>(shown_), 10);
    }
    // A remembered national team match is not reselected: the stage with the id just below it is
    // taken instead, and the remembered country is brought in line with it.
    if (chosen.stage && indexOf(*chosen.stage) == level::kNationIndex) {
        selected_ = *chosen.stage - 1;
        shown_ = countryOf(selected_);
        level::setChallCountryId(shown_);
    } else if (chosen.country && *chosen.country != shown_ && level::isChangeLevel(degree_, chosen.stage, selected_)) {
        // Only the country moves here; selected_ follows in buildCountry(), which makes the same
        // isChangeLevel() test.
        shown_ = *chosen.country;
    }
    // The furthest country open in this degree. buildFlags() hands it to the tiles, and
    // changeCountry() refuses countries with a greater id.
    frontier_ = level::getInitCountryId(degree_).value_or(countryOf(matchMap::progressStage(degree_, "matchLevel")));
}

// Replaces the old map with one for shown_. The selection is marked, loaded and remembered only if
// it belongs to this country; otherwise the map shows no selection from here and the panel keeps
// the earlier stage, which start() would still play.
void MapScreen::buildCountry() {
    if (map_) map_->remove();
    if (mapHolder_) mapHolder_->remove();
    mapHolder_ = engine::Node::create();
    auto frame = layout_.node("frame_main_map");
    // Under the drag area, which must stay on top to catch the drags.
    frame->insertChild(mapHolder_, frame->children().empty() ? nullptr : frame->children().front());
    map_ = matchMap::createCountryMap(agent_, mapHolder_, continent_, degree_, shown_);
    level::Choice chosen = level::getChallLevel();
    // Relies on isChangeLevel() being true only when a stage is remembered, because the optional
    // is dereferenced without another test.
    if (level::isChangeLevel(degree_, chosen.stage, selected_)) selected_ = *chosen.stage;
    if (countryOf(selected_) == shown_) {
        map_->groupSelect(indexOf(selected_));
        record_ = level::getLevelData(selected_);
        fillPanel();
        remember();
    }
}

void MapScreen::remember() {
    level::setChallAreaId(continent_);
    level::setChallMode(degree_);
    level::setChallCountryId(countryOf(selected_));
    level::setChallLevelId(selected_);
}

// Redraws what depends on the shown country: emblem, name, national team button and badge. It
// hides the optional members first and then shows those that apply, so nothing is left over from
// the previous country.
void MapScreen::header() {
    std::string id = std::to_string(shown_);
    auto emblem = matchPictures::sheetFrame(agent_, layout_.node("icon_main_country"), matchPictures::kEmblemSheet, id,
                                            "matchLevel");
    auto name = matchPictures::sheetFrame(agent_, layout_.node("icon_main_countryname"), matchPictures::kNameSheet, id,
                                          "matchLevel");
    showMember("bt_matchmap_nationalteam", false);
    for (int k = 1; k <= 3; ++k) showMember("bg_main_national_banner_" + std::to_string(k), false);
    showMember("bg_main_natn_logo_challenge", false);
    level::StageId progress = matchMap::progressStage(degree_, "matchLevel");
    // The national team opens once progress has passed the country's tenth stage. While stage 10
    // itself is the one in progress, the ids are equal and it stays closed.
    bool open = level::buildStageId(degree_, static_cast<int>(shown_), 10) < progress;
    auto badge = layout_.node("bg_main_natn_logo_challenge");
    matchPictures::setGrey(emblem, !open);
    matchPictures::setGrey(name, !open);
    matchPictures::setGrey(badge, !open);
    if (open) {
        // Once open, the badge stays up only until the national team of this country and degree is
        // beaten; while closed, it is shown grey.
        showMember("bg_main_natn_logo_challenge", !level::isNationCleared(degree_, static_cast<int>(shown_)));
        showMember("bt_matchmap_nationalteam", true);
    } else {
        showMember("bg_main_natn_logo_challenge", true);
    }
    // The national team mark belongs to the selected stage, so while browsing it shows only on
    // that stage's own country.
    if (nation_) showMember("bg_matchmap_country_s", countryOf(selected_) == shown_);
    requestBoxState();
}

void MapScreen::requestBoxState() {
    std::weak_ptr<MapScreen> weak = weak_from_this();
    // The reply holds box states by country id, and applyBoxState() looks up the country shown
    // when the reply arrives. A late reply after a change of country therefore still draws the
    // right country's box.
    level::reqProgressState([weak](const Error& err, const level::Boxes& boxes) {
        if (auto s = weak.lock(); s && s->live()) s->applyBoxState(err, boxes);
    });
}

// Clears the bar, the box animation and the box members before drawing, so repeated replies do not
// stack up. A state other than -1, 0 or 1, or an empty one, leaves them all hidden.
void MapScreen::applyBoxState(const Error& err, const level::Boxes& boxes) {
    if (barNode_) barNode_->remove();
    barNode_ = nullptr;
    balanceLevelAction::removeBoxAction();
    for (int k = 1; k <= 3; ++k) showMember("frame_match_map_box_" + std::to_string(k), false);
    for (const char* m : {"bg_diamond_1_3", "bt_match_map_diamond", "bt_match_map_diamond_tips", "bg_diamond_1"})
        showMember(m, false);
    auto bar = [this](double value) {
        auto frame = layout_.node("frame_match_map_bar");
        if (!frame) return;
        auto p = std::make_shared<presentations::ProgressBar>(0, 1, kRewardBarWidth, kRewardBarHeight,
                                                              engine::textures::loadNow(kRewardBar));
        p->setValue(value);
        barNode_ = engine::Node::create();
        frame->addChild(barNode_);
        barNode_->setPresentation(p);
    };
    if (err || boxes.empty()) {
        showMember("bg_diamond_1", true);  // no data: the closed box only
        return;
    }
    auto it = boxes.find(shown_);
    if (it == boxes.end()) {
        showMember("bg_diamond_1", true);
        showMember("bt_match_map_diamond_tips", true);
        return;
    }
    // The states are stored from 0 while degrees count from 1: degree 2 reads element 1.
    std::optional<int> box = it->second[static_cast<std::size_t>(degree_ - 1)];
    // Not yet earned: the bar shows the stages beaten before the one in progress. With stage 4 in
    // progress it is (4 - 1) / 10 = 0.3.
    if (box == -1) {
        showMember("bg_diamond_1", true);
        showMember("bt_match_map_diamond_tips", true);
        bar((indexOf(matchMap::progressStage(degree_, "matchLevel")) - 1) / 10.0);
    } else if (box == 1) {
        showMember("frame_match_map_box_" + std::to_string(degree_), true);
        showMember("bt_match_map_diamond", true);
        balanceLevelAction::boxOpenAction(agent_, Value(degree_), layout_.symbols);
        bar(1);
        guideManager::guideTrigger(13, 0);
    } else if (box == 0) {
        showMember("bg_diamond_1_3", true);
        showMember("bt_match_map_diamond_tips", true);
        bar(1);
        guideManager::guideTrigger(14, 13);
    }
}

// Nothing while no bar is drawn, which differs from a bar standing at 0.
std::optional<double> MapScreen::boxBar() const {
    if (!barNode_) return std::nullopt;
    auto p = std::dynamic_pointer_cast<presentations::ProgressBar>(barNode_->presentation());
    return p ? std::optional<double>(p->getValue()) : std::nullopt;
}

// Without a record the texts are written empty and the club logo is removed, so the previous
// stage's data does not linger.
void MapScreen::fillPanel() {
    if (!record_.isTable() && selected_)
        engine::log::print("matchLevel: no record of stage " + std::to_string(selected_));
    writeStagePanel(layout_, record_);
    Value resId = record_.isTable() ? record_.get("resId") : Value();
    auto holder = layout_.node("icon_main_teamlogo");
    if (holder && resId.isNumber())
        matchPictures::sheetFrame(agent_, holder, teamIcon::kClubSheet, std::to_string(resId.asInt()), "matchLevel");
    else if (holder)
        for (const auto& c : std::vector<engine::Node::Ptr>(holder->children())) c->remove();
}

void writeStagePanel(const component::PopupLayout& layout, const Value& record) {
    // An empty table stands in for a missing record: its fields read as nil, which both text
    // helpers turn into empty text.
    Value r = record.isTable() ? record : Value::table();
    component::setSysText(layout.member("font_main_ability"), sysfonts::sysfont16(), plainText(r.get("gs")));
    component::setSysText(layout.member("font_main_position"), sysfonts::sysfont16(), plainText(r.get("formation")));
    writeEnergy(layout, userInfo::getEnergyCount());
    auto intro = layout.member("font_main_introduction");
    component::setSysText(intro, sysfonts::sysfont16(), plainText(r.get("desc")));
    if (auto t = component::textOf(intro)) t->setMaxWidth(kIntroWidth);
    component::setSysText(layout.member("font_main_expend"), sysfonts::sysfont16(), plainText(r.get("power")));
    component::setSysText(layout.member("font_main_exp"), sysfonts::sysfont16(), wholeText(r.get("exp")));
    component::setSysText(layout.member("font_main_gold"), sysfonts::sysfont16(), wholeText(r.get("gold")));
}

void writeEnergy(const component::PopupLayout& layout, long long count) {
    component::setSysText(layout.member("font_main_physical"), sysfonts::sysfont16(),
                          std::to_string(count) + "/" + plainText(userInfo::getEnergyMax()));
}

// Removes the old tiles first, as show() can run again on the same screen. At most seven countries
// get a tile, at places 1 to 7, and the tiles are kept by country id so the selected one can be
// found from shown_.
void MapScreen::buildFlags() {
    for (auto& [id, f] : flags_)
        if (f->ccb) f->ccb->remove();
    flags_.clear();
    auto strip = layout_.member("icon_main_flag");
    std::weak_ptr<MapScreen> weak = weak_from_this();
    for (std::size_t m = 0; m < countries_.size() && m < 7; ++m) {
        auto f = matchMap::createFlag(agent_, strip, static_cast<int>(m + 1), countries_[m]);
        f->createCountryIcon(frontier_, countries_[m]);
        f->addCountryListener(frontier_, [weak](long long c) {
            if (auto s = weak.lock(); s && s->live()) s->flagTapped(c);
        });
        flags_[countries_[m]] = f;
    }
    if (auto it = flags_.find(shown_); it != flags_.end()) it->second->selectedShow();
}

// Tapping the country already on view is ignored, which avoids rebuilding the map and asking for
// the box state again.
void MapScreen::flagTapped(long long c) {
    if (c == shown_) return;
    if (auto it = flags_.find(shown_); it != flags_.end()) it->second->selectedHide();
    shown_ = c;
    header();
    buildCountry();
}

// Steps through the continent's countries and wraps at both ends: with 7 countries, a step of 1
// from index 6 gives 7 and becomes 0, and a step of -1 from index 0 becomes 6.
void MapScreen::changeCountry(int step) {
    // Turns dragging back on after drag() switched it off; an arrow press does the same.
    dragArea_.setEnabled(true);
    if (auto it = flags_.find(shown_); it != flags_.end()) it->second->selectedHide();
    auto pos = std::find(countries_.begin(), countries_.end(), static_cast<int>(shown_));
    if (pos == countries_.end() || countries_.empty()) return;
    int n = static_cast<int>(countries_.size());
    int k = static_cast<int>(pos - countries_.begin());
    int next = k + step;
    if (next >= n) {
        resourceManager::releaseRes(matchPictures::countryBackground(countries_[static_cast<std::size_t>(n - 1)]));
        next = 0;
    } else if (next < 0) {
        resourceManager::releaseRes(matchPictures::countryBackground(countries_[0]));
        next = n - 1;
    }
    long long target = countries_[static_cast<std::size_t>(next)];
    // Compares country ids, not places in the list. If the target lies beyond the frontier, for
    // instance after wrapping back from the first country to a last one not yet open, the country
    // stays and its flag is marked again below.
    if (target <= frontier_) {
        shown_ = target;
        header();
        buildCountry();
    }
    if (auto it = flags_.find(shown_); it != flags_.end()) it->second->selectedShow();
}

// Makes the tapped stage of the shown country the selection, refreshes the panel and remembers it.
// An ordinary stage also ends the national team selection; the national index leaves that mark to
// nationalTeam().
void MapScreen::stageTapped(int index) {
    selected_ = level::buildStageId(degree_, static_cast<int>(shown_), index);
    record_ = level::getLevelData(selected_);
    fillPanel();
    remember();
    if (index != level::kNationIndex) {
        showMember("bg_matchmap_country_s", false);
        nation_ = false;
    }
}

void MapScreen::nationalTeam() {
    stageTapped(level::kNationIndex);
    // The national team is chosen by its own button, so the mark on the map's stages is taken
    // away.
    if (map_) map_->clearGroup();
    showMember("bg_matchmap_country_s", true);
    nation_ = true;
}

// Plays selected_, not necessarily a stage of the country on view. A full card bag stops it before
// any request is sent.
void MapScreen::start() {
    soundDispose::battle_begin();
    if (cards::isCardsIsFull()) return;
    // Stage and degree are copied now, so the match screen opens for what was requested even if
    // the selection changes before the reply.
    level::StageId stage = selected_;
    int degree = degree_;
    std::weak_ptr<MapScreen> weak = weak_from_this();
    level::reqPrepare(
        continent_, countryOf(stage), degree, stage,
        [weak, stage, degree](const Error& err, const level::MatchRecord& record) {
            auto s = weak.lock();
            // A shown error, an unknown one or a refused record: nothing opens.
            if (!s || !s->live() || err || !record) return;
            auto vs = uiManager::getUI(s->agent_, Value(), Value("garenaVs"));
            if (vs) vs->show({Value(static_cast<long long>(stage)), Value(degree), scene::inputValue(record)});
        });
}

// Asks for the reward and draws the box as claimed without waiting. On success the award popup
// opens; on failure the box state is requested again, which undoes the early drawing.
void MapScreen::claim() {
    int degree = degree_;
    long long c = shown_;
    std::weak_ptr<MapScreen> weak = weak_from_this();
    level::reqProgressAward(degree, c, [weak](const Error& err, const Value& reward) {
        auto s = weak.lock();
        if (!s || !s->live()) return;
        if (err || !reward.isTable()) {
            // Nothing was claimed: the server's box state shows again.
            s->requestBoxState();
            return;
        }
        auto popup = createShowAward::create(s->agent_, nullptr, reward);
        popup->initGetAwardInfo();
        // The popup's own animation callback holds it weakly, so the callback does not keep the
        // popup alive.
        std::weak_ptr<createShowAward::CreateShowAward> p = popup;
        popup->playAwardAction([p] {
            if (auto q = p.lock()) q->AddCloseListener();
        });
    });
    showMember("bt_match_map_diamond", false);
    showMember("bg_diamond_1", false);
    showMember("frame_match_map_box_" + std::to_string(degree_), false);
    showMember("bg_diamond_1_3", true);
    showMember("bt_match_map_diamond_tips", true);
    balanceLevelAction::removeBoxAction();
}

void MapScreen::tips() {
    Value lists = level::getboxInfo();
    Value list = lists.isTable() ? lists.get(static_cast<long long>(degree_)) : Value();
    component::createTopTips(agent_)->initBoxAwardTips(list, "level", degree_);
}

// Drops earlier registrations first, so a second show() does not make each tap or energy change
// act twice.
void MapScreen::listen() {
    stopListening();
    std::weak_ptr<MapScreen> weak = weak_from_this();
    challId_ = eventCollection::evChallClub().add([weak](int index) {
        if (auto s = weak.lock(); s && s->live()) s->stageTapped(index);
    });
    energyId_ = userInfo::evChangeEnergy().add([weak](long long count) {
        auto s = weak.lock();
        if (!s || !s->live()) return;
        writeEnergy(s->layout_, count);
    });
}

// An id of 0 means not registered, so this may be called repeatedly and before listen().
void MapScreen::stopListening() {
    if (challId_) eventCollection::evChallClub().remove(challId_);
    if (energyId_) userInfo::evChangeEnergy().remove(energyId_);
    challId_ = energyId_ = 0;
}

void MapScreen::makeDragArea() {
    std::weak_ptr<MapScreen> weak = weak_from_this();
    dragArea_.start(kDragX, kDragY, kDragW, kDragH, [weak](double x0, double x1) {
        if (auto s = weak.lock(); s && s->live()) s->drag(x0, x1);
    });
}

// A drag to the right moves to the next country, one to the left to the previous: from 10 to 60
// the difference is 50, giving a step of 1. The area is switched off first and changeCountry()
// switches it on again.
void MapScreen::drag(double x0, double x1) {
    dragArea_.setEnabled(false);
    changeCountry(x1 - x0 > 0 ? 1 : -1);
}

bool MapScreen::dragEnabled() const { return dragArea_.enabled(); }

// Undoes what show() started: drag area, listeners and box animation. If the national team was
// selected, the remembered choice is cleared as well, so the next opening does not start from it.
void MapScreen::onHide(const engine::Values&) {
    if (layout_.stage) layout_.stage->hide();
    shownNow_ = false;
    if (close_.isFunction()) close_.call();
    dragArea_.stop();
    stopListening();
    balanceLevelAction::removeBoxAction();
    if (nation_) level::clearChallLevel();
}

// Toggles the screen; opened this way it has no arguments, so it shows continent 1 in degree 1
// without a closing callback.
void MapScreen::tryShow() { shownNow_ ? hide() : show({}); }

void MapScreen::showMember(const std::string& member, bool on) {
    if (auto w = layout_.member(member)) on ? w->show() : w->hide();
}

bool MapScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

std::string MapScreen::textOf(const std::string& member) const { return component::textIn(layout_, member); }

bool MapScreen::shown(const std::string& member) const { return component::shownIn(layout_, member); }

// header() greys the picture that sheetFrame() returns, not the holder, so a member with children
// is judged by its first child and a bare one by itself. An unknown member counts as not grey.
bool MapScreen::greyed(const std::string& member) const {
    auto n = layout_.node(member);
    if (!n) return false;
    if (!n->children().empty()) return matchPictures::isGrey(n->children().front());
    return matchPictures::isGrey(n);
}

}  // namespace velmora::matchLevel
