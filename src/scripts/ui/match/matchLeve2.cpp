/*
 * Runs a campaign map for one continent: a strip of country flags, the chosen country's stages,
 * three degrees and a reward box for each degree. show() derives a starting country from progress
 * and the remembered choice, then builds flags, map, panel and boxes. Flags, arrows and drags go
 * through countryStage(), which accepts or refuses a country, while stage taps arrive through the
 * global evClubChange event. The members stage_, position_, degree_ and country_ describe one
 * selection and must change together, since start() sends them to the server and opens the versus
 * screen with the answer.
 */
#include "scripts/ui/match/matchLeve2.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/balanceLevelAction.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/match/matchLevel.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "settings/worldmap/worldmap.hpp"

namespace velmora::matchLeve2 {

using engine::Value;

namespace {

// The rectangle is centred on the drag node: x runs from -250 to 250 and y from -255 to 255.
constexpr double kDragX = -250, kDragY = -255, kDragW = 500, kDragH = 510;
// Countries take consecutive blocks of ten positions, so country 103 covers 21 to 30. boxes()
// relies on this.
constexpr int kStagesPerCountry = 10;

Value arg(const engine::Values& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }
std::string num(int d) { return std::to_string(d); }
// An id without an index gives 0, which lies before the first stage; countryStage() tests for that
// before it selects a button.
int indexOf(level::StageId id) { return level::getStageIndex(id).value_or(0); }

}  // namespace

// Turns a box name into its degree, 1 to 3; an unknown name gives nothing.
std::optional<int> boxDegree(const std::string& name) {
    for (int d = 1; d <= 3; ++d)
        if (name == kBoxNames[d - 1]) return d;
    return std::nullopt;
}

// ---- the flag tile by place ----

PlaceFlag::PlaceFlag(engine::Agent::Ptr agent, gameui::WidgetPtr parent, int place)
    : agent_(std::move(agent)), parent_(std::move(parent)), place_(place) {}

// Builds the tile on the first call and reuses it afterwards; until then the other methods of the
// flag do nothing. An empty shownPlace equals no place, so such a flag stays unselected.
void PlaceFlag::createCountryIcon(std::optional<int> shownPlace, long long country) {
    // The live tile takes its country when built and greys past a frontier;
    // this screen greys on its own (closeCountry), so the flag starts in colour.
    if (!tile_) tile_ = matchMap::createFlag(agent_, parent_, place_, country);
    tile_->createCountryIcon(country, country);
    if (shownPlace == place_) tile_->selectedShow();
}

// The tile reports a country, but the screen works with places, so the callback drops the country
// and passes the place. It copies the place instead of holding this flag, and needs
// createCountryIcon() to have run.
void PlaceFlag::addCountryListener(std::function<void(int)> callback) {
    if (!tile_) return;
    int place = place_;
    tile_->addCountryListener(tile_->countryId, [place, callback](long long) {
        if (callback) callback(place);
    });
}

void PlaceFlag::selectedShow() {
    if (tile_) tile_->selectedShow();
}
void PlaceFlag::selectedHide() {
    if (tile_) tile_->selectedHide();
}
void PlaceFlag::closeCountry() {
    if (tile_) tile_->closeCountry();
}

// ---- the screen ----

std::shared_ptr<Leve2Screen> Leve2Screen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<Leve2Screen>();
    s->build(agent);
    return s;
}

void Leve2Screen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_main_map", "icon_main_flag", "bt_main_start"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    guideManager::registerSymbols(agent, std::string(tutorial::layout::matchMap), layout_.symbols);
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    // This listener lasts as long as the agent, unlike the stage listener, which onHide() removes;
    // the energy label thus stays current while the screen is hidden.
    energyId_ = userInfo::evChangeEnergy().add([weak](long long count) {
        if (auto s = weak.lock(); s && s->live()) matchLevel::writeEnergy(s->layout_, count);
    });
    // Both events are global and would keep calling after the agent is gone, so the listeners are
    // removed by id. Zeroing the ids keeps a later onHide() from removing the stage listener
    // again.
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) {
            if (s->clubId_) level1::evClubChange().remove(s->clubId_);
            userInfo::evChangeEnergy().remove(s->energyId_);
            s->clubId_ = s->energyId_ = 0;
            s->dragArea_.stopListening();
            s->layout_.remove();
        }
    });
    // The live map's single box and bar are not this screen's; each degree's
    // earned box and the opened box of degree 1 stand over that degree's closed box.
    for (const char* m : {"bt_match_map_diamond", "bt_match_map_diamond_tips", "bg_diamond_1", "bg_main_bar_frame"})
        showMember(m, false);
    // This screen's own members, which the shared layout keeps hidden for the live map.
    for (int d = 1; d <= 3; ++d)
        for (const std::string& m : {std::string(kDegreeButtons[d - 1]), "bt_match_map_diamond_" + num(d) + "_tips",
                                     "bg_match_map_barframe_" + num(d)})
            showMember(m, true);
    // The closed box gives the position for the other two pictures; a degree without one keeps the
    // layout's own positions.
    for (int d = 1; d <= 3; ++d) {
        auto closed = layout_.node("bg_diamond_" + num(d) + "_1");
        if (!closed) continue;
        for (const std::string& m : {"frame_match_map_box_" + num(d), "bg_diamond_" + num(d) + "_3"})
            if (auto n = layout_.node(m)) n->setPosition(closed->position().x, closed->position().y);
    }
    // Added after the frame's existing children, and buildCountry() later inserts each map at the
    // front, so this node stays above the map.
    auto dragNode = engine::Node::create();
    layout_.node("frame_main_map")->addChild(dragNode);
    dragArea_.attach(agent, dragNode);

    // Places count from 1. A missing or non-numeric argument becomes 0 and fails like a place past
    // the strip. The tile is looked up when the hook runs, because show() replaces the flags.
    guideManager::registerHook(
        agent, std::string(tutorial::hook::countrySelect),
        [weak](const guideManager::Next& next, const guideManager::Args& args) {
            auto s = weak.lock();
            int place = !args.empty() && args[0].isNumber() ? static_cast<int>(args[0].asInt()) : 0;
            if (!s || place < 1 || place > static_cast<int>(s->flags_.size()) ||
                !s->flags_[static_cast<std::size_t>(place - 1)]->tile())
                return next.fail("guideCountrySelect: no flag at that place");
            auto tile = s->flags_[static_cast<std::size_t>(place - 1)]->tile();
            guideManager::waitForTap(next, tile->member("bt_mapicon_flag"), s->agent_, "bt_mapicon_flag");
        });
    guideManager::registerHook(agent, std::string(tutorial::hook::removeUinode), [weak] {
        if (auto s = weak.lock()) s->dragArea_.clearGestures();
    });

    // Wraps a handler so that it runs just while the screen exists and its nodes are alive. The
    // close button below skips the second test and can hide the screen regardless.
    auto act = [weak](std::function<void(Leve2Screen&)> fn) {
        return [weak, fn] {
            if (auto s = weak.lock(); s && s->live()) fn(*s);
        };
    };
    SelectorHandlers handlers = {{"bt_main_start", act([](Leve2Screen& s) { s.start(); })},
                                 {"bt_main_left", act([](Leve2Screen& s) { s.changeCountry(-1); })},
                                 {"bt_main_right", act([](Leve2Screen& s) { s.changeCountry(1); })},
                                 {"bt_main_close", [weak] {
                                      if (auto s = weak.lock()) s->hide();
                                  }}};
    for (int d = 1; d <= 3; ++d) {
        handlers.push_back({kDegreeButtons[d - 1], act([d](Leve2Screen& s) { s.degreeTapped(d); })});
        handlers.push_back({"bt_match_map_diamond_" + num(d), act([d](Leve2Screen& s) { s.claim(d); })});
    }
    // The tips of each degree the box rewards list.
    Value lists = level1::getboxInfo();
    // The list is read once here and kept by the handler. A degree without a list gets no handler,
    // so its tips button does nothing.
    for (int d = 1; d <= 3; ++d) {
        Value list = lists.isTable() ? lists.get(static_cast<long long>(d)) : Value();
        if (list.isNil()) continue;
        handlers.push_back({"bt_match_map_diamond_" + num(d) + "_tips", act([d, list](Leve2Screen& s) {
                                component::createTopTips(s.agent_)->initBoxAwardTips(list, "level", d);
                            })});
    }
    registerSelectors(layout_.selectors, handlers);
    debugSelectors(layout_.selectors);
}

// The object can outlive its nodes when something still holds a pointer to it, so late callbacks
// ask this before touching widgets.
bool Leve2Screen::live() const {
    return layout_.root && layout_.root->getNode() && layout_.root->getNode()->alive() && agent_ && !agent_->removed();
}

// Degrees count from 1 and the array from 0. An unset entry or a degree outside 1 to 3 reads as 0,
// meaning no progress.
long long Leve2Screen::progress(int degree) const {
    const auto& p = level1::getLevelIndexNormal();
    return degree >= 1 && degree <= 3 ? p[static_cast<std::size_t>(degree - 1)].value_or(0) : 0;
}

// Returns a place counted from 1; 0 means the country is not on this continent's strip, and
// callers test for that before indexing flags_.
int Leve2Screen::placeOf(long long country) const {
    auto it = std::find(countries_.begin(), countries_.end(), country);
    return it == countries_.end() ? 0 : static_cast<int>(it - countries_.begin()) + 1;
}

void Leve2Screen::show(const engine::Values& args) {
    Value c = arg(args, 0);
    close_ = arg(args, 1);
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    // show() may come twice without a hide between; without this removal one tap on a stage would
    // be handled twice.
    if (clubId_) level1::evClubChange().remove(clubId_);
    clubId_ = level1::evClubChange().add([weak](int index) {
        if (auto s = weak.lock(); s && s->live()) s->stageTapped(index);
    });
    // Without a numeric continent the starting point comes from getDailDifficultyLevel(); with
    // one, it is the player's normal progress under the requested continent. If neither exists,
    // the first stage of country 101 is used.
    std::optional<level1::DailyStage> start;
    if (!c.isNumber()) {
        start = level1::getDailDifficultyLevel();
    } else if (auto id = level1::getNormalLevelId()) {
        start = level1::DailyStage{static_cast<int>(c.asInt()), *id, level1::getNormalLevelIndex().value_or(0),
                                   level1::getCountryId().value_or(0)};
    }
    if (!start) {
        engine::log::print("matchLeve2: no progress yet; taken as the first stage");
        start =
            level1::DailyStage{c.isNumber() ? static_cast<int>(c.asInt()) : 1, level::buildStageId(1, 101, 1), 1, 101};
    }
    // Keeps the continent within 1 to 5: a request for 7 opens 5 and one for 0 opens 1.
    continent_ = std::clamp(start->continent, 1, 5);
    stage_ = start->stage;
    position_ = start->position;
    country_ = start->country;
    countries_.clear();
    const auto& all = worldmap::countryIndex1();
    // Integer division takes the continent from the country id: 203 / 100 is 2.
    for (int id : all)
        if (id / 100 == continent_) countries_.push_back(id);
    // Must come before the remembered country is read, so that a choice from another continent is
    // judged after clearLevel() has run.
    if (level1::getChallAreaNume() != continent_) level1::clearLevel();
    auto remembered = level1::getChallCountryId();
    if (level1::getChallAreaNume() == continent_) {
        if (remembered && *remembered != country_) country_ = *remembered;
    } else {
        // Counts seven countries to a continent, so continent 2 ends at index 13. Progress beyond
        // that last country is brought back to it: if continent 1 ends with 107, a progress in 203
        // shows 107. The size test keeps the index inside the list.
        std::size_t last = static_cast<std::size_t>(7 * continent_);
        if (last <= all.size() && all[last - 1] < country_) country_ = all[last - 1];
        if (remembered && *remembered != country_) country_ = *remembered;
    }
    // Judged on the stage that progress gave, before countryStage() below may replace it.
    if (stage_ == kGuideStage) guideManager::guideTrigger(kGuideLesson, 0);

    for (int d = 1; d <= 3; ++d) setDegreeEnabled(d, true);
    markDegree(1);
    // The comma joins both calls under the one condition. With 35 in degree 1 and 20 in degree 2,
    // degrees 2 and 3 are closed; with 5 and 20 they stay open.
    if (progress(1) >= progress(2)) setDegreeEnabled(2, false), setDegreeEnabled(3, false);

    // The old tiles leave the stage before the list is cleared, since afterwards nothing here
    // could reach them to remove them.
    for (const auto& f : flags_)
        if (f->tile() && f->tile()->ccb) f->tile()->ccb->remove();
    flags_.clear();
    auto strip = layout_.member("icon_main_flag");
    int shownPlace = placeOf(country_);
    for (std::size_t i = 0; i < countries_.size(); ++i) {
        int place = static_cast<int>(i) + 1;
        auto flag = std::make_shared<PlaceFlag>(agent_, strip, place);
        // With shown place 3, place 2 gets nothing, place 3 gets its own number and is selected,
        // and place 4 gets 3, which does not match.
        flag->createCountryIcon(shownPlace && place >= shownPlace ? std::optional<int>(shownPlace) : std::nullopt,
                                countries_[i]);
        flag->addCountryListener([weak](int p) {
            if (auto s = weak.lock(); s && s->live()) s->flagTapped(p);
        });
        flags_.push_back(flag);
    }
    // The map comes before countryStage() because that call marks the chosen stage on the map's
    // button group.
    buildCountry();
    countryStage(country_);
    fillPanel();  // the stage the country settled on
    boxes();
    // Without progress the frontier is 0, so all flags on the strip turn grey.
    long long frontier = level1::getCountryId().value_or(0);
    for (std::size_t i = 0; i < countries_.size(); ++i)
        if (countries_[i] > frontier) flags_[i]->closeCountry();
    makeDragArea();
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
    guideManager::resume(agent_);
}

// Replaces the map, emblem and name with those of country_, which must already hold the new
// country. The switches leave their group before their widgets are removed.
void Leve2Screen::buildCountry() {
    if (map_) {
        if (map_->group) map_->group->removeAllSwitch();
        if (map_->ccb) map_->ccb->remove();
    }
    if (mapHolder_) mapHolder_->remove();
    // Each map gets a fresh holder, so whatever the old one added goes away with its holder.
    mapHolder_ = engine::Node::create();
    auto frame = layout_.node("frame_main_map");
    // Under the drag area, which must stay on top to catch the drags.
    frame->insertChild(mapHolder_, frame->children().empty() ? nullptr : frame->children().front());
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    map_ = matchMap::createOldCountry(agent_, mapHolder_, 1, country_, [weak] {
        if (auto s = weak.lock()) component::setButtonEnabled(s->layout_.member("bt_main_start"), true);
    });
    // The older map reports taps to the live campaign module; this screen hears them as evClubChange.
    if (map_->group)
        map_->group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
            // A selection made by countryStage() also fires this event; marking_ filters it out so
            // that it is not taken for a tap.
            auto s = weak.lock();
            if (s && !s->marking_ && key.isNumber()) level1::evClubChange()(static_cast<int>(key.asInt()));
        });
    fillPanel();
    std::string id = std::to_string(country_);
    matchPictures::sheetFrame(agent_, layout_.node("icon_main_country"), matchPictures::kEmblemSheet, id, "matchLeve2");
    matchPictures::sheetFrame(agent_, layout_.node("icon_main_countryname"), matchPictures::kNameSheet, id,
                              "matchLeve2");
    showMember("bt_matchmap_nationalteam", false);
    for (int k = 1; k <= 3; ++k) showMember("bg_main_national_banner_" + num(k), false);
    showMember("bg_main_natn_logo_challenge", false);
}

// Refuses a country past the frontier and then leaves all members as they were; otherwise it sets
// the whole selection and returns to degree 1. With the frontier at 103, country 104 is refused,
// 102 opens on a remembered or its last stage, and 103 opens on the stage the player has reached.
std::optional<level::StageId> Leve2Screen::countryStage(long long c) {
    long long frontier = level1::getCountryId().value_or(0);
    if (c > frontier) return std::nullopt;
    if (c < frontier) {
        // A remembered stage counts only where it lies: a normal stage of this country.
        auto chosen = level1::getChallLevelId();
        auto parts = chosen ? level::readStageId(*chosen) : std::nullopt;
        bool here = parts && parts->kind == 1 && parts->degree == 1 && parts->country == c;
        // Without a fitting remembered stage the tenth is taken; for country 102 that is
        // buildStageId(1, 102, 10).
        stage_ = here ? *chosen : level::buildStageId(1, static_cast<int>(c), kStagesPerCountry);
        position_ = level1::positionOf(1, stage_).value_or(0);
        degree_ = 1;
        country_ = c;
        if (map_ && map_->group) {
            // Held true across both calls, because clearing and selecting can each report back
            // through the group.
            marking_ = true;
            map_->group->clearSelection();
            // Buttons are keyed from 1. An index the map has no button for leaves the selection
            // empty.
            int index = indexOf(stage_);
            if (index >= 1 && index <= static_cast<int>(map_->buttons.size()))
                map_->group->select(Value(static_cast<long long>(index)));
            marking_ = false;
        }
        // Comes after position_ and degree_ are set, since the rules mark the current degree and
        // compare the position.
        degreeRules(position_);
        return stage_;
    }
    // At the frontier the player's current stage is used; without one, the values already held
    // stay.
    stage_ = level1::getNormalLevelId().value_or(stage_);
    position_ = level1::getNormalLevelIndex().value_or(position_);
    degree_ = 1;
    country_ = c;
    degreeRules(position_);
    return stage_;
}

// Opens all degrees, then closes those that position s has not reached. With progress 25, 12 and
// 3, s = 25 closes degrees 2 and 3, s = 10 closes just 3, and s = 2 closes none.
void Leve2Screen::degreeRules(long long s) {
    for (int d = 1; d <= 3; ++d) setDegreeEnabled(d, true);
    markDegree(degree_);
    if (s == progress(1) || s > progress(2)) setDegreeEnabled(2, false), setDegreeEnabled(3, false);
    if (s == progress(2) || s > progress(3)) setDegreeEnabled(3, false);
}

// Sets degree_ and its mark together, so the picture and the value that start() sends cannot drift
// apart.
void Leve2Screen::markDegree(int degree) {
    degree_ = degree;
    for (int d = 1; d <= 3; ++d) showMember(kDegreeMarks[d - 1], d == degree);
}

void Leve2Screen::setDegreeEnabled(int degree, bool on) {
    component::setButtonEnabled(layout_.member(kDegreeButtons[degree - 1]), on);
}

bool Leve2Screen::enabled(const std::string& member) const { return component::buttonEnabled(layout_.member(member)); }

// Takes the stage number within the country. The tapped stage may not be open in the current
// degree, so the degree can drop before the stage id is built.
void Leve2Screen::stageTapped(int n) {
    long long s = level1::positionOf(degree_, level::buildStageId(degree_, static_cast<int>(country_), n)).value_or(0);
    long long p1 = progress(1), p2 = progress(2), p3 = progress(3);
    if (degree_ == 1) {
        degreeRules(s);
    } else if (degree_ == 2) {
        for (int d = 1; d <= 3; ++d) setDegreeEnabled(d, true);
        markDegree(2);
        // All three calls belong to the condition. With progress 25 in degree 1 and 12 in degree
        // 2, a tap on position 20 falls back to degree 1 and closes the others.
        if (s == p1 || s > p2) markDegree(1), setDegreeEnabled(2, false), setDegreeEnabled(3, false);
        if (s > p3) setDegreeEnabled(3, false);
    } else {
        // The last rule that applies decides; with none the buttons stay.
        std::optional<int> rule;
        // With progress 25, 12 and 3, position 5 meets just the second test and drops to degree 2.
        // Position 20 meets the second and third, so rule 3 wins and it drops to degree 1.
        // Position 2 meets none and stays in degree 3.
        if (s == p1) rule = 1;
        if (s > p3) rule = 2;
        if (s > p2) rule = 3;
        if (rule) {
            for (int d = 1; d <= 3; ++d) setDegreeEnabled(d, true);
            markDegree(*rule == 2 ? 2 : 1);
            if (*rule != 2) setDegreeEnabled(2, false);
            setDegreeEnabled(3, false);
        }
    }
    // Built from degree_ as the rules left it; s was computed for the degree before the tap and
    // may no longer fit.
    stage_ = level::buildStageId(degree_, static_cast<int>(country_), n);
    position_ = level1::positionOf(degree_, stage_).value_or(0);
    fillPanel();
    showMember("bg_matchmap_country_s", false);
}

void Leve2Screen::degreeTapped(int d) {
    if (!enabled(kDegreeButtons[d - 1])) return;  // a disabled button still gets taps
    markDegree(d);
    // Keeps the stage number within the country and changes just the degree, so stage 4 stays
    // stage 4.
    stage_ = level::buildStageId(d, static_cast<int>(country_), indexOf(stage_));
    // Positions up to kNationBase carry over between degrees unchanged; those above it are looked
    // up again for the new degree.
    if (position_ > level1::kNationBase)
        position_ = level1::kNationBase + level1::getCountryLevelIndex(d, stage_).value_or(0);
    fillPanel();
}

// Draws the current degree_ and stage_, so callers set both first. A missing record is logged and
// still passed on as nil.
void Leve2Screen::fillPanel() {
    Value record = level1::getLevelData(degree_, stage_);
    if (record.isNil()) engine::log::print("matchLeve2: no record of stage " + std::to_string(stage_));
    matchLevel::writeStagePanel(layout_, record);
    // The opponent's crest is named by the stage's place in the normal order.
    if (auto place = level1::getLevelIndex(1, stage_)) {
        char frame[16];
        // Pads to three digits, as the sheet's frame names need: place 7 becomes "007".
        std::snprintf(frame, sizeof frame, "%03lld", *place);
        matchPictures::sheetFrame(agent_, layout_.node("icon_main_teamlogo"), teamIcon::kClubSheet, frame,
                                  "matchLeve2");
    }
}

// Redraws all three degrees from nothing: old bars, the running box animation and all box pictures
// go first, so no state of the previous country remains.
void Leve2Screen::boxes() {
    for (auto& b : bars_) {
        if (b) b->remove();
        b = nullptr;
    }
    balanceLevelAction::removeBoxAction();
    for (int d = 1; d <= 3; ++d)
        for (const std::string& m : {"bg_diamond_" + num(d) + "_1", "frame_match_map_box_" + num(d),
                                     "bg_diamond_" + num(d) + "_3", "bt_match_map_diamond_" + num(d)})
            showMember(m, false);
    // Turns the country id into its running number, which is also the key into the progress
    // record: 103 gives 3.
    long long k = country_ - 100;
    const auto& states = level1::getLevelProgress();
    auto it = states.find(k);
    for (int d = 1; d <= 3; ++d) {
        long long p = progress(d);
        double value = 1;
        // Past the country's last position the bar stays full at 1. For k = 3 that means progress
        // above 30, since 30 itself is the last stage still to be won.
        if (p > kStagesPerCountry * k) {
            std::optional<int> state = it == states.end() ? std::nullopt : it->second[static_cast<std::size_t>(d - 1)];
            // State 0 is an earned box waiting to be claimed. Any other state, or no record at
            // all, shows the opened box, because an empty optional does not equal 0.
            if (state == 0) {
                showMember("frame_match_map_box_" + num(d), true);
                showMember("bt_match_map_diamond_" + num(d), true);
                if (auto degree = boxDegree(kBoxNames[d - 1]))
                    balanceLevelAction::boxOpenAction(agent_, Value(*degree), layout_.symbols);
            } else {
                showMember("bg_diamond_" + num(d) + "_3", true);
            }
        } else {
            // A degree whose progress lies before this country shows an empty bar.
            value = std::clamp((p - kStagesPerCountry * (k - 1) - 1) / 10.0, 0.0, 1.0);
            showMember("bg_diamond_" + num(d) + "_1", true);
        }
        auto frame = layout_.node("frame_match_map_bar_" + num(d));
        // Without a frame the entry in bars_ stays null, and bar() then reports nothing for that
        // degree.
        if (!frame) continue;
        auto bar =
            std::make_shared<presentations::ProgressBar>(0, 1, kBarWidth, kBarHeight, engine::textures::loadNow(kBar));
        bar->setValue(value);
        bars_[static_cast<std::size_t>(d - 1)] = engine::Node::create();
        frame->addChild(bars_[static_cast<std::size_t>(d - 1)]);
        bars_[static_cast<std::size_t>(d - 1)]->setPresentation(bar);
    }
}

// Reads the value back from the drawn bar, so it tells what is on screen and not what progress
// says now.
std::optional<double> Leve2Screen::bar(int degree) const {
    if (degree < 1 || degree > 3 || !bars_[static_cast<std::size_t>(degree - 1)]) return std::nullopt;
    auto p = std::dynamic_pointer_cast<presentations::ProgressBar>(
        bars_[static_cast<std::size_t>(degree - 1)]->presentation());
    return p ? std::optional<double>(p->getValue()) : std::nullopt;
}

void Leve2Screen::claim(int d) {
    long long k = country_ - 100;
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    level1::reqProgressAward(d, k, [weak](const Error& err, const Value& reward) {
        auto s = weak.lock();
        if (!s || !s->live()) return;
        // Nothing was claimed: the boxes show the module's record again.
        if (err || !reward.isTable()) return s->boxes();
        component::showAward(s->agent_, reward);
    });
    // The box is shown as opened without waiting for the reply, and hiding the button keeps a
    // second tap from claiming again.
    showMember("bt_match_map_diamond_" + num(d), false);
    showMember("frame_match_map_box_" + num(d), false);
    balanceLevelAction::removeBoxAction();
    showMember("bg_diamond_" + num(d) + "_3", true);
}

void Leve2Screen::flagTapped(int place) {
    if (place < 1 || place > static_cast<int>(countries_.size())) return;
    // Read before countryStage(), which overwrites country_ when it accepts.
    int before = placeOf(country_);
    if (!countryStage(countries_[static_cast<std::size_t>(place - 1)])) {
        // The refused flag loses its mark, while the previous flag keeps its own because the
        // selection did not change.
        flags_[static_cast<std::size_t>(place - 1)]->selectedHide();
        createConfirm::create(agent_, nop, kClosedText, 6);
        return;
    }
    // Hiding comes before showing, so a tap on the flag already selected leaves it selected.
    if (before) flags_[static_cast<std::size_t>(before - 1)]->selectedHide();
    flags_[static_cast<std::size_t>(place - 1)]->selectedShow();
    buildCountry();
    boxes();
    showMember("bg_matchmap_country_s", false);
}

// Moves one place along the strip and wraps at both ends: with seven countries, a step of 1 from
// place 7 leads to 1, and -1 from place 1 leads to 7.
void Leve2Screen::changeCountry(int step) {
    int place = placeOf(country_);
    int n = static_cast<int>(countries_.size());
    if (!place || !n) return;
    flags_[static_cast<std::size_t>(place - 1)]->selectedHide();
    int next = place + step;
    if (next > n || next < 1) {
        // country_ still names the country being left here, so its background is the one released.
        resourceManager::releaseRes(matchPictures::countryBackground(country_));
        next = next > n ? 1 : n;
    }
    auto accepted = countryStage(countries_[static_cast<std::size_t>(next - 1)]);
    // drag() switched the area off. It comes back on before the result is checked, so a refused
    // country does not leave dragging disabled.
    dragArea_.setEnabled(true);
    if (!accepted) {
        flags_[static_cast<std::size_t>(place - 1)]->selectedShow();
        return;
    }
    flags_[static_cast<std::size_t>(next - 1)]->selectedShow();
    buildCountry();
    // Remembered so that the next show() on this continent prefers this country over the one
    // progress points to.
    level1::setChallCountryId(country_);
    boxes();
    showMember("bg_matchmap_country_s", false);
}

void Leve2Screen::start() {
    soundDispose::battle_begin();
    if (cards::isCardsIsFull()) return;
    // The selection can change while the request is under way, so the reply works with copies and
    // opens and remembers exactly what was asked for.
    long long position = position_, country = country_;
    int degree = degree_, continent = continent_;
    level::StageId stage = stage_;
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    level1::reqPrepare(
        position, degree,
        [weak, position, degree, stage, country, continent](const Error& err, const level::MatchRecord& record) {
            auto s = weak.lock();
            // On an error or without a record nothing opens and nothing is remembered.
            if (!s || !s->live() || err || !record) return;
            if (auto vs = uiManager::getUI(s->agent_, Value(), Value("garenaVs")))
                vs->show({Value(static_cast<long long>(stage)), Value(degree), scene::inputValue(record)});
            // These values steer the next opening: show() compares the continent and takes the
            // country, and countryStage() returns to the stage.
            level1::setChallLeveIndex(position);
            level1::setDegreeId(degree);
            level1::setChallLevelId(stage);
            level1::setChallCountryId(country);
            level1::setChallAreaNume(continent);
        });
}

void Leve2Screen::makeDragArea() {
    std::weak_ptr<Leve2Screen> weak = weak_from_this();
    dragArea_.start(kDragX, kDragY, kDragW, kDragH, [weak](double x0, double x1) {
        if (auto s = weak.lock(); s && s->live()) s->drag(x0, x1);
    });
}

void Leve2Screen::drag(double x0, double x1) {
    // Off until changeCountry() turns it on again, so a second drag cannot interrupt the change.
    dragArea_.setEnabled(false);
    // A drag from 10 to 60 goes to the next country, one from 60 to 10 to the previous.
    changeCountry(x1 - x0 > 0 ? 1 : -1);
}

bool Leve2Screen::dragEnabled() const { return dragArea_.enabled(); }

// Stage taps are a global event, so the listener must go while the screen is hidden. The closing
// callback runs while the stage is still shown and shownNow_ is still true.
void Leve2Screen::onHide(const engine::Values&) {
    if (clubId_) level1::evClubChange().remove(clubId_);
    clubId_ = 0;
    dragArea_.stop();
    if (close_.isFunction()) close_.call();
    eventCollection::evRefreshDailyQuest()();
    balanceLevelAction::removeBoxAction();
    if (layout_.stage) layout_.stage->hide();
    shownNow_ = false;
}

// Reopening passes no arguments: the starting point comes from getDailDifficultyLevel() again, and
// the earlier closing callback is dropped.
void Leve2Screen::tryShow() { shownNow_ ? hide() : show({}); }

// A name the layout lacks is skipped, so the lists above may include members that are not there.
void Leve2Screen::showMember(const std::string& member, bool on) {
    if (auto w = layout_.member(member)) on ? w->show() : w->hide();
}

bool Leve2Screen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }
bool Leve2Screen::shown(const std::string& member) const { return component::shownIn(layout_, member); }
std::string Leve2Screen::textOf(const std::string& member) const { return component::textIn(layout_, member); }

}  // namespace velmora::matchLeve2
