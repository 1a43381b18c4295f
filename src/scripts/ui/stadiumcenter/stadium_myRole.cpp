/*
 * Runs the footballers tab: a pager of card tiles, and beside it the skill rows of the chosen
 * card, each opening a training game. A tap on a tile sets the selection, which leads to a request
 * for the card's skills, and the answer replaces the rows. A refresh of the chosen card goes the
 * same way. The selection is the state that ties tiles, rows and games together. Tutorial hooks
 * are registered along the way and look up their widgets only when called; stop() takes the tab
 * off the shared events.
 */
#include "scripts/ui/stadiumcenter/stadium_myRole.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/passskill.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/stadiumcenter/stadiumTabs.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::stadium {

using engine::Value;

// Each entry joins a skill id, the icon number for its row and the screen name given to uiManager.
// The order here does not set the order on screen; buildSkills sorts by id.
const std::vector<SkillGame>& skillGames() {
    static const std::vector<SkillGame> table = {{10003, 1, "kicktrain"},
                                                 {10007, 2, "stealtrain"},
                                                 {10006, 3, "roulettetrain"},
                                                 {10008, 4, "speedtrain"},
                                                 {10002, 5, "savetrain"}};
    return table;
}

// The pointer leads into the static table and stays valid. Null means the skill has no game: its
// row gets icon 0 and a tap on it opens nothing.
const SkillGame* gameOf(std::int64_t sid) {
    for (const auto& g : skillGames())
        if (g.sid == sid) return &g;
    return nullptr;
}

namespace {

// A row record from a skill's state as getCardPassSkill completed it.
component::StadiumRowRecord skillRecord(std::int64_t sid, const Value& entry) {
    // A missing or non-numeric field takes the fallback: an entry with only lv 4 gives level 4
    // with exp and mexp 0, and one without lv counts as level 1.
    auto number = [&](const char* key, double fallback) {
        const Value v = entry.get(key);
        return v.isNumber() ? v.asNumber() : fallback;
    };
    component::StadiumRowRecord r;
    r.sid = sid;
    r.lv = static_cast<std::int64_t>(number("lv", 1));
    r.exp = number("exp", 0);
    r.mexp = number("mexp", 0);
    const Value info = entry.get("propertyInfo");
    r.propertyInfo = info.isString() ? info.asString() : "";
    return r;
}

}  // namespace

// Makes the function a pager calls for each tile. The choice is read through a callback at the
// time a tile is built, not copied here, so pages built later show the current choice.
component::FootballerCardPage::TileMaker selectingTiles(const engine::Agent::Ptr& agent,
                                                        std::function<std::int64_t()> chosen,
                                                        std::function<void(const cards::CardPtr&)> tapped,
                                                        bool pitchMark) {
    // Held weakly, so a tile maker kept by a pager does not keep the screen's agent alive.
    std::weak_ptr<engine::Agent> weakAgent = agent;
    return [weakAgent, chosen = std::move(chosen), tapped = std::move(tapped), pitchMark](
               const engine::Node::Ptr& parent, const cards::CardPtr& card, double x, double y, int page, int slot,
               std::function<void()> done) -> component::FootballerCardPtr {
        auto a = weakAgent.lock();
        if (!a || a->removed() || !card) {
            // Both ways out call done once, so whoever waits for the tile goes on even when none
            // is made.
            done();
            return nullptr;
        }
        auto tile = component::createFootballerCard(a, parent, card, x, y, page, slot);
        // The mark depends on whether the card has a position in the formation at the moment the
        // tile is built.
        if (pitchMark) tile->showInField(formation::getFormationPos(card->uuid()).has_value());
        // A page built again after it was dropped keeps showing the choice.
        if (chosen() == card->uuid()) tile->setSelectState();
        tile->addSelctListener(tapped);
        done();
        return tile;
    };
}

std::shared_ptr<RoleTab> RoleTab::make(const engine::Agent::Ptr& agent, const component::PopupLayout& layout, int tab) {
    auto t = std::make_shared<RoleTab>();
    t->agent = agent;
    // The training games open on this child agent, so the tutorial can pause them while the
    // stadium's own agent runs on.
    t->gamesAgent = agent->newAgent();
    t->layout = layout;
    t->tab = tab;
    std::weak_ptr<RoleTab> weak = t;
    // The id is kept because the event is shared beyond this tab; stop() needs it to take off just
    // this listener.
    t->refreshId_ = cards::evRefreshCardInfo().add([weak](const cards::CardPtr& card) {
        if (auto p = weak.lock()) p->refreshCardInfo(card);
    });
    t->changeId_ = component::FootballerCardPage::evCardFootball().add([weak] {
        if (auto p = weak.lock()) p->evChangeFootball();
    });
    // The listeners go with the screen's agent at the latest.
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->stop();
    });
    // Follows the creation of the shared pointer because build and registerHooks call
    // shared_from_this, which would throw inside a constructor.
    t->build();
    t->registerHooks();
    return t;
}

void RoleTab::build() {
    auto child = layout.node("frame_stadium_role_content_child");
    // Without this node there is no pager; later uses of pager test for that.
    if (!child) return;
    auto moved = engine::Node::create();
    child->addChild(moved);
    std::weak_ptr<RoleTab> weak = shared_from_this();
    component::FootballerCardPage::Args args;
    args.agent = agent;
    args.clip = layout.member("frame_stadium_role_content");
    args.moved = moved;
    args.label = layout.member("font_stadium_page");
    args.cards = component::CardsSort::formSort(cards::getMyCards());
    args.layout = funcs::PageLayout{kPerPage, kPageRows, kCellW, kCellH, kPageW};
    args.rect = kCardRect;
    args.maker = selectingTiles(
        agent,
        [weak] {
            // 0 stands for no choice, also when the tab itself is gone.
            auto p = weak.lock();
            return p && p->selected ? p->selected->uuid() : 0;
        },
        [weak](const cards::CardPtr& c) {
            if (auto q = weak.lock()) q->cardTapped(c);
        },
        true);
    args.onPage = [weak](const component::FootballerCardPage::PageTiles&, std::function<void()> done) {
        // The tutorial may be waiting for a card to exist, so it is told to go on when a page is
        // ready. done is called whether or not the tab still lives.
        if (auto p = weak.lock()) guideManager::resume(p->agent);
        done();
    };
    pager = component::FootballerCardPage::createCardPage(std::move(args));
}

// Searches only the tiles the pager holds now. Null is a normal result for a card whose page is
// not built.
component::FootballerCardPtr RoleTab::tileOf(std::int64_t uuid) const {
    for (const auto& [page, slots] : component::FootballerCardPage::tiles())
        for (const auto& [slot, tile] : slots)
            if (tile && tile->cardData && tile->cardData->uuid() == uuid) return tile;
    return nullptr;
}

void RoleTab::cardTapped(const cards::CardPtr& card) {
    if (!card) return;
    // A second tap on the chosen card keeps its rows and sends no request, but still renews the
    // tutorial hook below.
    if (!selected || selected->uuid() != card->uuid()) {
        if (selected)
            if (auto old = tileOf(selected->uuid())) old->clearSelectState();
        if (auto hint = layout.member("bg_stadium_1_unselected")) hint->hide();
        // Set before the request, so that rows and their taps refer to the new card.
        selected = card;
        buildSkills(card);
    }
    // The hook looks for the first row when it is called, not now, as the skills may still be on
    // their way. With no row it reports a failure instead of waiting for a button that is not
    // there.
    std::weak_ptr<RoleTab> weak = shared_from_this();
    guideManager::registerHook(agent, std::string(tutorial::hook::oneSelectionCallback),
                               [weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   if (!p || p->skillRows.empty()) return next.fail("no skill row");
                                   guideManager::waitForTap(next, p->skillRows.front()->member("bt_framestadium"),
                                                            p->agent, "bt_framestadium of the first skill row");
                               });
    // Comes after the registration, so a tutorial step that wants this hook finds it when it goes
    // on.
    guideManager::resume(agent);
}

void RoleTab::removeSkills() {
    // The rows go before the scroll view whose container they stand in.
    for (auto& r : skillRows) r->remove();
    skillRows.clear();
    if (skillView) skillView->remove();
    skillView = nullptr;
}

void RoleTab::buildSkills(const cards::CardPtr& card) {
    // Counts requests, including those that bring no rows.
    ++skillBuilds;
    std::weak_ptr<RoleTab> weak = shared_from_this();
    passskill::getCardPassSkill(card->uuid(), [weak](const Error& err, const Value& pskill) {
        auto p = weak.lock();
        if (!p) return;
        // The old rows stay until the answer comes, then go whatever it holds; an error or a value
        // that is no table leaves the list empty.
        p->removeSkills();
        if (err || !pskill.isTable()) return;
        auto holder = p->layout.member("frame_stadium_" + std::to_string(p->tab) + "_content");
        if (!holder) return;
        // The map has no order of its own: the rows stand by ascending skill id.
        std::vector<std::pair<std::int64_t, Value>> skills;
        pskill.asTable()->forEach([&](const Value& key, const Value& entry) {
            // Keys may be texts or numbers, so both are read through text. A key that is no whole
            // number, or an entry that is no table, is passed over.
            auto sid = engine::record::wholeOfText(key.isString() ? key.asString() : key.toString());
            if (sid && entry.isTable()) skills.emplace_back(*sid, entry);
        });
        // Sorting is by number: ids 10007, 10002 and 10006 stand as 10002, 10006, 10007, so the
        // savetrain row leads when its skill is present.
        std::sort(skills.begin(), skills.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        p->skillView = funcs::createScrollView(p->agent, holder, kListW, kListH);
        int k = 0;
        for (const auto& [sid, entry] : skills) {
            const SkillGame* game = gameOf(sid);
            // Here k counts from 0, unlike the index of UpgradeTab::addRow: the first row stands
            // at 0 and the second one row height below.
            auto row = component::createStadiumSelection(p->agent, p->skillView->container, skillRecord(sid, entry), 0,
                                                         k * component::kStadiumRowHeight, game ? game->icon : 0, 1);
            row->addOneListener([weak](int, int, const component::StadiumRowRecord& record) {
                if (auto q = weak.lock()) q->skillTapped(record);
            });
            p->skillRows.push_back(row);
            ++k;
        }
        // Set after the loop, once the number of accepted skills is known; five rows give 5 ×
        // kStadiumRowHeight.
        p->skillView->setContentSize(kListW, k * component::kStadiumRowHeight);
        p->skillView->setScroll();
        p->skillView->setScissor();
    });
}

void RoleTab::skillTapped(const component::StadiumRowRecord& record) {
    const SkillGame* game = gameOf(record.sid);
    // Skills without a game, and taps with no chosen footballer or after the games' agent is
    // removed, end here.
    if (!game || !selected || !gamesAgent || gamesAgent->removed()) return;
    auto screen = uiManager::newUI(gamesAgent, Value::table(), Value(game->screen));
    // The game gets the card as its one argument, wrapped so that it fits into a Value.
    if (screen) screen->show({Value(std::make_shared<component::CardValue>(selected))});
}

void RoleTab::refreshCardInfo(const cards::CardPtr& card) {
    // Only the chosen footballer's rows are on screen; another card's refresh changes nothing here.
    if (!card || !selected || selected->uuid() != card->uuid()) return;
    // The uuid is the same but the object may be another, so the one from the event replaces the
    // held one and later games are given it.
    selected = card;
    buildSkills(card);
}

void RoleTab::evChangeFootball() {}

void RoleTab::stop() {
    // Runs when the screen hides and again when its agent is destroyed; the id set to zero below
    // makes the second call skip this removal.
    if (refreshId_) cards::evRefreshCardInfo().remove(refreshId_);
    refreshId_ = 0;
    component::FootballerCardPage::evCardFootball().clear();
    changeId_ = 0;
    component::FootballerCardPage::removeDot();
}

void RoleTab::registerHooks() {
    std::weak_ptr<RoleTab> weak = shared_from_this();
    guideManager::registerHook(
        agent, std::string(tutorial::hook::stadiumCallback),
        [weak](const guideManager::Next& next, const guideManager::Args&) {
            auto p = weak.lock();
            const auto& pages = component::FootballerCardPage::tiles();
            auto page = pages.find(1);
            // Uses the first entry of page 1. A missing or empty page gives null and the hook
            // fails, so the tutorial does not wait on a tile that was not built.
            auto first = page == pages.end() || page->second.empty() ? nullptr : page->second.begin()->second;
            if (!p || !first) return next.fail("no card on the first page");
            guideManager::waitForTap(next, first->member("bt_role_button"), p->agent,
                                     "bt_role_button of the first card");
        });
    // Pauses only the agent the games were opened on; the resume hook below is its counterpart.
    guideManager::registerHook(agent, std::string(tutorial::hook::stopRtAgent), [weak] {
        if (auto p = weak.lock()) p->gamesAgent->pause();
    });
    guideManager::registerHook(agent, std::string(tutorial::hook::resumeAgent), [weak] {
        if (auto p = weak.lock()) p->gamesAgent->resume();
    });
    guideManager::registerHook(agent, std::string(tutorial::hook::stadiumDisableUinode), [weak] {
        // The pager is absent when the layout lacked its content node, hence the second test.
        if (auto p = weak.lock(); p && p->pager) p->pager->disable();
    });
}

}  // namespace velmora::stadium
