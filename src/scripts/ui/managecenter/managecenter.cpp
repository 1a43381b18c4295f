/*
 * Runs the management screen: a pitch of heads, a radar of ratings, the club's figures, and an
 * editing view for swapping footballers. show() asks for the line-up, and its answer builds the
 * pitch, plays the opening action and then draws the radar. In editing, a chosen head fills the
 * swap panel and a paged strip of candidates; a tapped tile fills the panel's right side, and a
 * finished swap returns through replaced(). The formation event refreshes the line-up, figures and
 * radar between show and hide. Callbacks hold the screen weakly and test it again, as answers may
 * come after it has closed.
 */
#include "scripts/ui/managecenter/managecenter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/teamLogo.hpp"
#include "scripts/ui/managecenter/teamform.hpp"
#include "scripts/ui/managecenter/testFormFilter.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/socialCommon.hpp"

namespace velmora::managecenter {

using engine::Value;

namespace {

struct State {
    // Weak, so the module does not keep a closed screen alive; current() then returns null.
    std::weak_ptr<ManageCenter> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(ManageCenter::make(agent));
});

// Several of these are used below without a null test, such as the court content in buildPitch, so
// a node used that way belongs in this list.
const std::vector<const char*> kRequired{"frame_managecenter_court_content", "frame_managecenter_nature",
                                         "frame_formation_child_content",    "frame_lineup_content",
                                         "frame_managecenter_info",          "frame_managecenter_header",
                                         "frame_formation_header",           "frame_formation_father_content",
                                         "frame_managecenter_best",          "frame_managecenter_fightchange"};

// Digits 2 to 7 of a seven-digit type id: the id without its quality digit.
std::int64_t withoutQuality(std::int64_t id) { return id % 1000000; }

// Leadership in use over the user's total, so 80 of 100 reads "80/100".
std::string used(const formation::FightAndLeader& f) {
    return engine::numberText(f.lead) + "/" + engine::numberText(userInfo::getLeaderShip());
}

}  // namespace

// Lists the owned cards that may stand in for the footballer at a slot, by comparing each with the
// footballers now on the same line of the formation.
std::vector<cards::CardPtr> candidates(const formation::LineUp& lineUp, int slot,
                                       const std::vector<cards::CardPtr>& owned) {
    // Slots count from 1; a line-up too short to reach the slot gives no candidates.
    if (slot < 1 || slot > 11 || lineUp.Ids.size() < std::size_t(slot)) return {};
    const auto& lines = match::tables::get()->formationOf(lineUp.fid).ui_Point_line;
    int line = lines[std::size_t(slot - 1)];
    std::vector<cards::CardPtr> sameLine;
    for (std::size_t s = 0; s < 11 && s < lineUp.Ids.size(); ++s)
        if (lines[s] == line)
            if (auto c = cards::getCards(lineUp.Ids[s])) sameLine.push_back(c);
    std::vector<cards::CardPtr> out;
    for (const auto& c : owned) {
        // Searches the whole of Ids, so entries after the eleventh are left out of the candidates
        // too.
        if (std::find(lineUp.Ids.begin(), lineUp.Ids.end(), c->uuid()) != lineUp.Ids.end()) continue;
        bool keep = true;
        for (const auto& s : sameLine) {
            // One mismatch with a footballer of the line is enough to drop a card: another
            // location, the same card, or the same type. From quality 5 on, another quality of the
            // same type is dropped as well: with 5001234 on the pitch, 4001234 fails, as both
            // leave 1234. An empty line drops nobody.
            if (c->location() != s->location() || c->uuid() == s->uuid() || c->id() == s->id() ||
                (s->quality() >= 5 && withoutQuality(c->id()) == withoutQuality(s->id()))) {
                keep = false;
                break;
            }
        }
        if (keep) out.push_back(c);
    }
    // Higher type ids come first, and cards with equal ids keep the order they have in `owned`.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->id() > b->id(); });
    return out;
}

// Turns a candidate's number, counted from 1, into its page and top-left corner. Number kPerPage +
// 1 is the first cell of page 2, at x = kPageWidth and y = 0. The integer division rounds up to
// the row, so k = kPerRow is still in the first row and kPerRow + 1 opens the second.
Cell cellOf(int n) {
    int page = (n - 1) / kPerPage + 1, k = (n - 1) % kPerPage + 1;
    return {page, ((k - 1) % kPerRow) * kCellWidth + (page - 1) * kPageWidth,
            double((k + kPerRow - 1) / kPerRow - 1) * kCellHeight};
}

// Ratings are added to the start values: a rating of 0 leaves its corner at the start, and 60 puts
// it 60 further out.
pentagon::Values radarTargets(const formation::Ratings& r) {
    // attack, defence, speed, technique, co-operation → upper left (speed), top (attack),
    // upper right (defence), lower right (co-operation), lower left (technique).
    return {kRadarStart[0] + double(r[2]), kRadarStart[1] + double(r[0]), kRadarStart[2] + double(r[1]),
            kRadarStart[3] + double(r[4]), kRadarStart[4] + double(r[3])};
}

ManageCenterPtr current() { return state().screen.lock(); }

ManageCenterPtr ManageCenter::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<ManageCenter>();
    s->agent_ = agent;
    s->layout_ = component::buildOnOwnStage(agent, kLayout, kRequired);
    component::goWithScreen(agent, s->layout_);
    s->rootNode = s->layout_.root;
    state().screen = s;
    // Runs after make_shared, since build() needs shared_from_this for its listeners.
    s->build();
    return s;
}

void ManageCenter::build() {
    guideManager::registerSymbols(agent_, kGuideKey, layout_.symbols);
    presenter_ = managecenteraction::create(agent_);
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // The touch lock and the layout are released here as well, because the agent can go without
    // onHide having run.
    agent_->destroyed.add([weak] {
        if (auto p = weak.lock()) {
            p->unlock();
            p->layout_.remove();
        }
    });
    // Turns a member function into a tap listener that does nothing once the screen is gone.
    auto act = [weak](void (ManageCenter::*fn)()) {
        return [weak, fn] {
            if (auto p = weak.lock()) ((*p).*fn)();
        };
    };
    auto opens = [weak](const char* name) {
        return [weak, name] {
            if (auto p = weak.lock()) p->openAtOnce(name);
        };
    };
    registerSelectors(layout_.selectors, {{"bt_lineup_adjust", act(&ManageCenter::adjust)},
                                          {"bt_lineup_onebt", act(&ManageCenter::bestLineUp)},
                                          {"bt_managecenter_1", opens("teamMembers")},
                                          {"bt_managecenter_2", opens(teamFormScreen::kName)},
                                          {"bt_managecenter_3",
                                           [weak] {
                                               if (auto p = weak.lock())
                                                   uiManager::showUI(p->agent_, Value(), Value("teamTactics"));
                                           }},
                                          {"bt_managecenter_4", opens("teamequipment")},
                                          {"bt_managecenter_5", opens("teamwarehouse")},
                                          {"bt_managecenter_q", [] {}},
                                          {"bt_managecenter_close",
                                           [weak] {
                                               if (auto p = weak.lock()) p->hide();
                                           }},
                                          {"bt_formation_close", [weak] {
                                               if (auto p = weak.lock()) p->hide();
                                           }}});
    registerHooks();
    fillClub();
    // Starts in the overview, with the editing frames hidden.
    setView(false);
}

// Lets the guide drive this screen. The hooks depend on its state: heads exist once the pitch is
// built, and candidate tiles once a head has been chosen.
void ManageCenter::registerHooks() {
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    guideManager::registerHook(agent_, "guidePosCard",
                               [weak](const guideManager::Next& next, const guideManager::Args& args) {
                                   auto p = weak.lock();
                                   int n = args.empty() ? 0 : int(args[0].asInt(0));
                                   // next() follows whether or not the head exists, so the guide
                                   // moves on either way; the two hooks below report a failure
                                   // instead.
                                   if (p && p->pitch_ && p->pitch_->head(n)) p->chooseHead(n);
                                   next();
                               });
    guideManager::registerHook(agent_, "guideAddTapCallback",
                               [weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   if (!p || p->strip_.empty())
                                       return next.fail("guideAddTapCallback: no candidate card");
                                   guideManager::waitForTap(next, p->strip_.front()->member("bt_role_button"),
                                                            p->agent_, "bt_role_button of the first candidate");
                               });
    guideManager::registerHook(
        agent_, "guidewaitButton", [weak](const guideManager::Next& next, const guideManager::Args&) {
            auto p = weak.lock();
            auto head = p && p->pitch_ ? p->pitch_->head(5) : nullptr;
            if (!head) return next.fail("guidewaitButton: no head 5");
            guideManager::waitForTap(next, head->member("bt_people_2_role"), p->agent_, "bt_people_2_role of head 5");
        });
}

void ManageCenter::fillClub() {
    if (auto logo = layout_.node("frame_managecenter_teamlogo")) {
        // Walks a copy of the child list, because remove() changes the list itself.
        for (auto& c : std::vector<engine::Node::Ptr>(logo->children())) c->remove();
        component::addTeamLogo(logo, userInfo::getResId());
    }
    auto f14 = sysfonts::sysfont14();
    Value name = userInfo::getName();
    component::setSysText(layout_.member("font_managecenter_teamname"), sysfonts::sysfont18(),
                          name.isString() ? name.asString() : "");
    component::setSysText(layout_.member("font_managecenter_lv"), f14, engine::numberText(double(userInfo::getLV())));
    writeFigures();
}

// Each figure stands in two places, the overview and the editing view, and both are written so
// that they agree when the view changes.
void ManageCenter::writeFigures() {
    auto f14 = sysfonts::sysfont14();
    auto f = formation::getFightAndLeader();
    for (const char* m : {"font_managecenter_leadpower", "font_lineup_leadership"})
        component::setSysText(layout_.member(m), f14, used(f));
    for (const char* m : {"font_managecenter_fightpower", "font_lineup_fight"})
        component::setSysText(layout_.member(m), f14, engine::numberText(double(f.power)));
}

void ManageCenter::show(const engine::Values&) {
    // Hidden until the line-up arrives, so that an empty pitch is not seen.
    layout_.root->hide();
    // Set before the request, because its callback gives up when open_ is false.
    open_ = true;
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // The ids guard against a second listener when show() runs twice; onHide sets them back to 0.
    if (!formListener_)
        formListener_ = formation::evChangFormation().add([weak](int n) {
            if (auto p = weak.lock()) p->changed(n);
        });
    if (!sellListener_)
        sellListener_ = eventCollection::evSellCards().add([weak] {
            if (auto p = weak.lock()) p->owned_ = cards::getMyCards();
        });
    owned_ = cards::getMyCards();
    formation::getFormationInfo([weak](const Error& err, const formation::LineUpPtr& lineUp) {
        auto p = weak.lock();
        if (!p || !p->open_) return;
        if (!lineUp) {
            // The root stays hidden without a line-up. The log gets the error only if the player
            // has not been shown it already.
            if (err && !netHelper::alreadyShown(err)) warning("managecenter: no line-up: " + err.text());
            return;
        }
        p->lineUp_ = lineUp;
        p->layout_.root->show();
        p->buildPitch();
        // The radar waits for the end of the opening action, and the heads start kHeadsAfter
        // later. Each stage tests the screen again, since it may close in between.
        p->presenter_->startAction(gameui::symbolNodes(p->layout_.symbols), [weak] {
            auto q = weak.lock();
            if (!q || !q->open_) return;
            q->buildRadar();
            q->agent_->timeout(kHeadsAfter, [weak] {
                if (auto r = weak.lock(); r && r->pitch_) r->pitch_->startAni();
            });
        });
    });
    guideManager::resume(agent_);
}

// Takes down the earlier pitch and its holder first, so a repeated show does not stack two courts.
// Needs lineUp_ to be set.
void ManageCenter::buildPitch() {
    if (pitch_) pitch_->remove();
    if (pitchHolder_) pitchHolder_->remove();
    pitchHolder_ = engine::Node::create();
    layout_.node("frame_managecenter_court_content")->addChild(pitchHolder_);
    pitch_ = component::createFormationPosComp(agent_, pitchHolder_, lineUp_, owned_, 1);
    pitch_->createTeamHeadModelOne();
    wireHeads();
}

// Must run again whenever heads are created anew, as new heads carry no listener. Empty places in
// teamIcon are passed over.
void ManageCenter::wireHeads() {
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    for (const auto& head : pitch_->teamIcon)
        if (head)
            head->addListener([weak](const cards::CardPtr& card, const component::HeadPtr& h) {
                if (auto p = weak.lock()) p->choose(card, h);
            });
}

// Rates the footballers in the line-up, leaving open places out, writes the five figures and
// builds a new pentagon that grows from its start shape to the targets.
void ManageCenter::buildRadar() {
    if (radar_) radar_->remove();
    radar_ = nullptr;
    std::vector<cards::CardPtr> eleven;
    for (const auto& c : formation::getFormationData())
        if (c) eleven.push_back(c);
    auto r = formation::combatAttribute(eleven);
    auto f14 = sysfonts::sysfont14();
    for (std::size_t i = 0; i < r.size(); ++i)
        component::setSysText(layout_.member("font_managecenter_" + std::to_string(i + 1)), f14,
                              engine::numberText(double(r[i])));
    auto host = layout_.node("frame_managecenter_nature");
    radar_ = createPentagon(agent_, host, kRadarCentre, kRadarCentre, kRadarStart);
    radar_->setPentagonInfo(kRadarCentre, kRadarCentre, radarTargets(r), kRadarSpeed);
}

// Does what a tap on that head would do; an open slot is ignored.
void ManageCenter::chooseHead(int slot) {
    auto head = pitch_ ? pitch_->head(slot) : nullptr;
    if (head && head->data) choose(head->data, head);
}

// Opens editing for one head: marks it, dims the others, puts its footballer in the panel and
// builds the strip of candidates.
void ManageCenter::choose(const cards::CardPtr& card, const component::HeadPtr& chosen) {
    if (!card || !lineUp_) return;
    for (const auto& head : pitch_->teamIcon) {
        if (!head) continue;
        // Clears the chosen head's mark too, which is why that mark is shown only after the loop.
        head->clearSelectBgs();
        if (head != chosen) {
            head->setAlphaCcb(kDim, kDim, kDim);
            if (auto b = head->member("bt_people_2_role")) b->getNode()->hide();
        }
    }
    if (auto s = chosen->member("bg_people_2_s")) s->getNode()->show();
    ensurePanel(card);
    panel_->showClickDown();
    guideManager::registerSymbols(agent_, kPanelGuideKey, panel_->symbols);
    auto slot = formation::getFormationPos(card->uuid());
    // Without a slot there is nothing to compare candidates with, so the strip is left as it is.
    if (slot) makeStrip(card, *slot);
    setView(true);
}

// One panel serves for as long as the screen is open. Later footballers go into the same panel,
// which keeps the listeners from being added twice.
void ManageCenter::ensurePanel(const cards::CardPtr& card) {
    if (panel_) {
        panel_->updataLValue(card);
        return;
    }
    panelHolder_ = engine::Node::create();
    layout_.node("frame_formation_child_content")->addChild(panelHolder_);
    panel_ = createLineup(agent_, panelHolder_, card);
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // The panel empties its own sides after these callbacks, so they handle only what lies outside
    // it: the strip's selection and, for the left card, the heads on the pitch.
    panel_->addListener(
        [weak](const cards::CardPtr&) {
            if (auto p = weak.lock()) p->deselectCandidate();
        },
        [weak](const cards::CardPtr&) {
            if (auto p = weak.lock()) {
                p->restoreHeads();
                p->deselectCandidate();
            }
        });
    panel_->addReplaceListener([weak](int slot, const cards::CardPtr& out, const cards::CardPtr& in) {
        if (auto p = weak.lock()) p->replaced(slot, out, in);
    });
}

// Undoes the dimming and hidden buttons from choose(), for all heads alike.
void ManageCenter::restoreHeads() {
    if (!pitch_) return;
    for (const auto& head : pitch_->teamIcon) {
        if (!head) continue;
        head->clearSelectBgs();
        head->setAlphaCcb(1, 1, 1);
        if (auto b = head->member("bt_people_2_role")) b->getNode()->show();
    }
}

void ManageCenter::makeStrip(const cards::CardPtr& footballer, int slot) {
    auto list = candidates(*lineUp_, slot, owned_);
    // A strip already built for this location stays, along with its scroll position. An empty
    // strip is always tried again.
    if (!strip_.empty() && stripLocation_ == footballer->location()) return;
    // Must come before the location and cards are stored, because it resets both.
    removeStrip();
    stripLocation_ = footballer->location();
    stripCards_ = list;
    if (list.empty()) return;
    auto host = layout_.member("frame_lineup_content");
    // Three nested nodes: the outer one takes the touches and stays in place, the middle one is
    // moved by the scroller, and the inner one shifts the cells by half a tile.
    stripTouch_ = engine::Node::create();
    host->getNode()->addChild(stripTouch_);
    ui::registerNode(agent_, stripTouch_);  // before the tiles, so that their touches are clipped with it
    stripMoved_ = engine::Node::create();
    stripTouch_->addChild(stripMoved_);
    // A card tile stands round its point; the cells give top-left corners.
    stripCells_ = engine::Node::create();
    stripCells_->setPosition(kCellWidth / 2, kCellHeight / 2);
    stripMoved_->addChild(stripCells_);
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    std::vector<double> pins;
    for (std::size_t k = 0; k < list.size(); ++k) {
        Cell c = cellOf(int(k) + 1);
        // One stopping point per page, added when a cell first falls on it: kPerPage + 1
        // candidates give 0 and kPageWidth.
        if (pins.size() < std::size_t(c.page)) pins.push_back((c.page - 1) * kPageWidth);
    }
    // The first tiles are made now and the rest a few per frame, which spreads the cost of a long
    // list.
    makeTiles(kTilesAtOnce);
    if (strip_.size() < stripCards_.size())
        tileMaker_ = agent_->enterFrame.add([weak](double, double) {
            if (auto p = weak.lock()) p->makeTiles(p->strip_.size() + kTilesPerFrame);
        });
    // Set before pageReached(1) below, which returns at once while pages_ is 0.
    pages_ = int(pins.size());
    funcs::CutRect rect{0, 0, kPageWidth, kStripHeight};
    stripScroll_ = funcs::createScrollPage(agent_, stripMoved_, stripTouch_, pins, rect,
                                           [weak](std::optional<int> page) {
                                               if (auto p = weak.lock(); p && page) p->pageReached(*page);
                                           },
                                           {.friction = 2000, .pinFriction = 1500, .maxValue = std::nullopt});
    // Called by hand to write the first page label.
    pageReached(1);
}

// Makes the strip's missing tiles, in order, up to `count` in all; the
// frame listener goes once every candidate has its tile.
void ManageCenter::makeTiles(std::size_t count) {
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // Limited to the number of candidates, so callers may ask for more than there are.
    count = std::min(count, stripCards_.size());
    while (strip_.size() < count) {
        std::size_t k = strip_.size();
        Cell c = cellOf(int(k) + 1);
        auto tile = component::createFootballerCard(agent_, stripCells_, stripCards_[k], c.x, c.y, c.page, int(k) + 1);
        // The index stays valid because tiles are only appended until removeStrip empties the
        // list.
        tile->addTapListener([weak, k](const cards::CardPtr& card) {
            if (auto p = weak.lock()) p->candidateTapped(k, card);
        });
        strip_.push_back(tile);
    }
    // The id is set to 0 as it is removed, so neither a later call nor removeStrip removes it
    // again.
    if (tileMaker_ && strip_.size() == stripCards_.size()) agent_->enterFrame.remove(std::exchange(tileMaker_, 0));
}

// Makes the tiles up to and including the page after this one, so reaching page 1 fills pages 1
// and 2 and the next swipe finds its tiles ready.
void ManageCenter::pageReached(int page) {
    if (pages_ == 0) return;
    // A page scrolled to before its turn is made at once.
    makeTiles(std::size_t(page + 1) * kPerPage);
    component::setSysText(layout_.member("font_lineup_page"), sysfonts::sysfont14(),
                          std::to_string(page) + "/" + std::to_string(pages_));
}

void ManageCenter::removeStrip() {
    // Stopped first, so that no frame adds tiles to a strip being taken down.
    if (tileMaker_) agent_->enterFrame.remove(std::exchange(tileMaker_, 0));
    for (auto& t : strip_) t->remove();
    strip_.clear();
    stripCards_.clear();
    selected_.reset();
    stripLocation_ = 0;
    pages_ = 0;
    // The scroller is stopped before the nodes it works on are removed.
    if (stripScroll_) stripScroll_->stopCatchScroll();
    stripScroll_ = nullptr;
    // The other two nodes hang below this one, so their pointers just need dropping.
    if (stripTouch_) stripTouch_->remove();
    stripTouch_ = stripMoved_ = stripCells_ = nullptr;
    component::setSysText(layout_.member("font_lineup_page"), sysfonts::sysfont14(), "");
}

// Receives both selecting and deselecting: a tile passes a null card when it is deselected.
void ManageCenter::candidateTapped(std::size_t k, const cards::CardPtr& card) {
    if (k >= strip_.size()) return;
    if (!card) {  // deselected
        selected_.reset();
        if (panel_) panel_->clearRValue();
        return;
    }
    // Keeps a single tile selected by clearing the one chosen before.
    if (selected_ && *selected_ != k && *selected_ < strip_.size()) strip_[*selected_]->clearSelectState();
    selected_.reset();
    // With no footballer on the left there is nothing to compare, so the tile is deselected again
    // at once.
    if (!panel_ || !panel_->data) {
        strip_[k]->clearSelectState();
        if (panel_) panel_->clearRValue();
        return;
    }
    selected_ = k;
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    panel_->updataRValue(card, [weak, k] {
        if (auto p = weak.lock(); p && k < p->strip_.size()) p->strip_[k]->clearSelectState();
    });
}

// Resets the tile only; the panel's right side is the panel's own to clear.
void ManageCenter::deselectCandidate() {
    if (selected_ && *selected_ < strip_.size()) strip_[*selected_]->clearSelectState();
    selected_.reset();
}

// Follows a swap the server has accepted: the slot's head shows the new footballer, and the tile
// that held him now offers the one who left.
void ManageCenter::replaced(int slot, const cards::CardPtr& out, const cards::CardPtr& in) {
    pitch_->updataItemIcon(slot, in);
    for (std::size_t k = 0; k < strip_.size(); ++k)
        if (strip_[k]->cardData && strip_[k]->cardData->uuid() == in->uuid()) {
            strip_[k]->updataFootballCards(out);
            strip_[k]->clearSelectState();
            // Kept in step with the tile, so both lists name the same card at k.
            stripCards_[k] = out;
        }
    selected_.reset();
    restoreHeads();
}

// Drops the selection, strip and panel contents but does not change the view; onHide does that
// separately.
void ManageCenter::clearEditing() {
    restoreHeads();
    // Before removeStrip, while the selected tile still exists.
    deselectCandidate();
    removeStrip();
    if (panel_) {
        panel_->clearLValue();
        panel_->hideClickDown();
    }
}

// The overview frames and the editing frames are opposites: one pair is visible while the other is
// hidden. The adjust button works in the overview only.
void ManageCenter::setView(bool editing) {
    editing_ = editing;
    auto show = [this](const char* m, bool on) {
        if (auto n = layout_.node(m)) n->setVisible(on);
    };
    show("frame_managecenter_info", !editing);
    show("frame_managecenter_header", !editing);
    show("frame_formation_header", editing);
    show("frame_formation_father_content", editing);
    social::setEnabled(layout_.member("bt_lineup_adjust"), !editing);
}

// Enters editing with no head chosen. The panel is created empty if needed, since its symbols are
// registered with the guide right after.
void ManageCenter::adjust() {
    if (!lineUp_) return;
    setView(true);
    restoreHeads();
    if (!panel_) ensurePanel(nullptr);
    guideManager::registerSymbols(agent_, kPanelGuideKey, panel_->symbols);
    guideManager::resume(agent_);
}

void ManageCenter::bestLineUp() {
    // lock_ doubles as the busy flag, so a second tap is ignored until unlock().
    if (lock_ || !lineUp_) return;
    lock_ = ui::filter({});
    int fid = lineUp_->fid;
    // Read before the request goes out, as the figure to compare with once the new line-up is in
    // force.
    long long before = formation::getFightAndLeader().power;
    testFormFilter::Result best;
    bool changedAny = false;
    // Captures by reference, so the callback has to run before onceForm returns; both results are
    // read right below.
    testFormFilter::onceForm(fid, [&](bool c, const testFormFilter::Result& r) {
        changedAny = c;
        best = r;
    });
    if (!changedAny) return unlock();
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // Open slots go as they are; the player then reads why they are open.
    formation::setFormationInfo(
        [weak, before, notice = testFormFilter::gapNotice(best)](const Error& err, const formation::LineUpPtr& record) {
            auto p = weak.lock();
            if (!p) return;
            if (err || !record) {
                if (err && !netHelper::alreadyShown(err)) warning("managecenter: form.setform refused: " + err.text());
                // A refusal leaves pitch and line-up alone but must still release the lock.
                return p->unlock();
            }
            p->showLineUp(record);
            p->lineUp_ = record;
            // After the power change, which stands where the message would.
            p->powerChange(formation::getFightAndLeader().power, before, notice);
        },
        fid, best.idList());
}

// Shows a new line-up with as little rebuilding as it can: if the same slots are filled as before,
// the heads stay and change their card.
void ManageCenter::showLineUp(const formation::LineUpPtr& record) {
    if (!pitch_) return;
    std::vector<cards::CardPtr> bySlot;
    bool sameSlots = true;
    for (int slot = 1; slot <= 11; ++slot) {
        // A slot past the end of Ids counts as id 0.
        auto id = std::size_t(slot - 1) < record->Ids.size() ? record->Ids[std::size_t(slot - 1)] : 0;
        bySlot.push_back(cards::getCards(id));
        // Compares filled with filled: a slot that has a card but no head, or a head but no card,
        // makes this false for good.
        sameSlots = sameSlots && (bySlot.back() != nullptr) == (pitch_->head(slot) != nullptr);
    }
    if (sameSlots) {
        for (int slot = 1; slot <= 11; ++slot)
            if (auto& card = bySlot[std::size_t(slot - 1)]) pitch_->updataItemIcon(slot, card);
        return;
    }
    // A slot opened or filled has no head to change, or a head too many: the heads are built again.
    pitch_->changePosUpdata(record);
    // The rebuilt heads need their tap listeners again.
    wireHeads();
    pitch_->startAni();
}

// May be called with no lock held, as several endings lead here: the animation's end, a refusal,
// hiding, and the agent's end.
void ManageCenter::unlock() {
    if (lock_) lock_->cancel();
    lock_.reset();
}

// Shows the effect of the best line-up: a badge with the signed difference, or the "best" picture
// when the power is the same. From 1200 to 1150 the badge gets -50 and the falling background.
void ManageCenter::powerChange(long long now, long long before, const std::string& notice) {
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    // Runs at the end of either animation, so the lock lasts until then. The notice is left out if
    // the screen has closed meanwhile.
    auto done = [weak, notice] {
        auto p = weak.lock();
        if (!p) return;
        p->unlock();
        if (!notice.empty() && p->open_) alert::msg(notice, p->agent_);
    };
    if (now != before) {
        // An earlier badge may still be there, and two would overlap.
        if (badge_) badge_->remove();
        badge_ = createFightChangeShow(agent_, layout_.node("frame_managecenter_fightchange"), now - before,
                                       now > before, done);
        return;
    }
    auto best = layout_.node("frame_managecenter_best");
    best->show();
    std::weak_ptr<engine::Node> node = best;
    auto alpha = [node](double a) {
        if (auto n = node.lock()) n->setAlpha(a);
    };
    using fightChange::Phase;
    fightChange::play(
        agent_, {Phase{kBestIn, alpha}, Phase{kBestHold, {}}, Phase{kBestOut, [alpha](double f) { alpha(1 - f); }}},
        [node, done] {
            if (auto n = node.lock()) n->hide();
            done();
        });
}

// Answers the formation event. The line-up is taken over first; n = 2 also empties the panel and
// strip, while the editing view itself stays up.
void ManageCenter::changed(int n) {
    if (!open_) return;
    lineUp_ = formation::lineUp();
    writeFigures();
    buildRadar();
    if (n == 2) clearEditing();
}

// Called when the formation screen hands back its result. Without a record the heads stay as they
// are, but lineUp_ is still read again.
void ManageCenter::formationReturned(const formation::LineUpPtr& record) {
    if (!open_) return;
    if (record && pitch_) {
        pitch_->changePosUpdata(record);
        pitch_->startAni();
    }
    if (pitch_) wireHeads();
    lineUp_ = formation::lineUp();
}

// Opens another screen by name. A failure to build it is logged and leaves this screen as it was.
void ManageCenter::openAtOnce(const char* name) {
    std::weak_ptr<ManageCenter> weak = shared_from_this();
    uiManager::ScreenPtr screen;
    try {
        screen = uiManager::newUI(agent_, Value(), Value(name));
    } catch (const std::exception& e) {
        engine::log::print(std::string("managecenter: ") + name + " cannot open: " + e.what());
        return;
    }
    if (!screen) return;
    // Only the formation screen gets a callback, through which it passes its line-up back; called
    // with no arguments, it counts as no record.
    if (std::string(name) == teamFormScreen::kName)
        screen->show({Value::function([weak](std::span<const Value> a) {
            if (auto p = weak.lock()) p->formationReturned(a.empty() ? nullptr : teamFormScreen::lineUpIn(a[0]));
            return Value();
        })});
    else
        screen->show({});
}

void ManageCenter::tryShow() {
    if (open_)
        hide();
    else
        show({});
}

// Works in two steps: while editing, the first call returns to the overview and leaves the screen
// open; the next one closes it.
void ManageCenter::onHide(const engine::Values&) {
    if (editing_) {
        // Draws the radar again, so it grows from its start shape as the overview returns.
        buildRadar();
        clearEditing();
        setView(false);
        guideManager::resume(agent_);
        return;
    }
    if (!open_) return;
    open_ = false;
    layout_.root->hide();
    if (radar_) radar_->remove();
    radar_ = nullptr;
    if (formListener_) formation::evChangFormation().remove(formListener_);
    if (sellListener_) eventCollection::evSellCards().remove(sellListener_);
    // Zero lets the next show() add its listeners again.
    formListener_ = sellListener_ = 0;
    if (panel_) panel_->remove();
    // Makes ensurePanel build a new panel after the next show(), as the removed one has lost its
    // agent.
    panel_ = nullptr;
    // A best line-up request or its animation may still be running, and its touch lock must not
    // outlast the screen.
    unlock();
    guideManager::resume(agent_);
}

bool ManageCenter::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }
std::string ManageCenter::textOf(const std::string& member) const { return component::textIn(layout_, member); }
bool ManageCenter::shown(const std::string& member) const { return component::shownIn(layout_, member); }

}  // namespace velmora::managecenter
