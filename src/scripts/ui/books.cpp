/*
 * Shows a card album: six tabs of small card tiles in a pager, with unowned cards told apart and
 * new ones marked. Choosing a tab runs build, which reads the held ids from options, has tabCards
 * pick and sort the ids to show, and gives the resulting cards to a pager that calls back for each
 * tile. Taps come back to tapped, which opens the detail screen for an owned card and drops the
 * new mark from the saved record. Callbacks hold the screen weakly, so each one checks that it
 * still exists.
 */
#include "scripts/ui/books.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/ttffont.hpp"
#include "options.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/initCardPrototype.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/socialCommon.hpp"

namespace velmora::books {

using engine::Value;

namespace {

// Weak, so the module state never keeps a closed screen alive; current() then returns null.
struct State {
    std::weak_ptr<BooksScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(BooksScreen::make(agent));
});

// Applies to every tab but the owned one, which lists whatever the player holds, training cards
// included.
bool albumCard(const initCardPrototype::Prototype& p) { return p.quality >= 4 && !isTrainingCard(p.roleId); }

// Highest quality first. The sort is stable, so equal cards keep their incoming order: qualities
// 4, 5, 4 for ids 1, 2, 3 give 2, 1, 3.
void byQuality(std::vector<initCardPrototype::Ptr>& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->quality > b->quality; });
}

}  // namespace

// The list counts from 1. A value that is not a table gives an empty result, and entries that
// wholeOf cannot read are skipped.
std::vector<std::int64_t> idsOf(const Value& list) {
    std::vector<std::int64_t> out;
    for (std::size_t i = 1; list.isTable() && i <= list.length(); ++i)
        if (auto id = engine::record::wholeOf(list.get(Value(static_cast<double>(i))))) out.push_back(*id);
    return out;
}

std::vector<std::int64_t> tabCards(int tab, const std::vector<std::int64_t>& owned) {
    std::vector<initCardPrototype::Ptr> list;
    if (tab == kOwnedTab) {
        std::set<std::int64_t> seen;
        // Several copies of a card show as one tile, at the place of the first copy before
        // sorting; ids without a prototype are dropped.
        for (auto id : owned)
            if (auto p = initCardPrototype::find(id); p && seen.insert(id).second) list.push_back(p);
    } else {
        for (const auto& [id, p] : initCardPrototype::store())
            if (albumCard(*p) && (tab == kAllTab || p->location == tab)) list.push_back(p);
    }
    byQuality(list);
    std::vector<std::int64_t> out;
    for (const auto& p : list) out.push_back(p->id);
    return out;
}

std::shared_ptr<BooksScreen> current() { return state().screen.lock(); }

std::shared_ptr<BooksScreen> BooksScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<BooksScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(opener, kLayout, {"pos_books_list", "pos_books_list_1", "font_books_page"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    state().screen = s;
    component::setSysText(s->layout.member("font_books_note"), sysfonts::sysfont16(), kNote);
    std::weak_ptr<BooksScreen> weak = s;
    // The screen removes its own layout when the opener goes.
    opener->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    if (auto group = std::dynamic_pointer_cast<gameui::Group>(s->layout.member("group_books_tabs"))) {
        group->setStrict(true);
        group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
            auto p = weak.lock();
            if (!p || !key.isString()) return;
            // Tab numbers start at 1 while kTabs starts at 0; a key that matches no entry changes
            // nothing.
            for (int t = 1; t <= 6; ++t)
                if (key.asString() == kTabs[t - 1]) p->build(t);
        });
    }
    registerSelectors(s->layout.selectors, {{"bt_books_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    // Must not start on kOwnedTab: build leaves owned untouched there, so this first build is what
    // fills it.
    s->build(kAllTab);
    return s;
}

// Can be called repeatedly or before anything is built, as both build and onHide rely on it to
// drop the previous tab.
void BooksScreen::clear() {
    for (auto& t : tiles) t->remove();
    tiles.clear();
    if (pager) {
        pager->stopCatchScroll();
        pager->remove();
        pager = nullptr;
    }
    if (carrier) carrier->remove();
    carrier = nullptr;
}

void BooksScreen::build(int t) {
    clear();
    tab = t;
    auto haved = idsOf(options::cards().get("havedCards"));
    if (t != kOwnedTab) owned = std::set<std::int64_t>(haved.begin(), haved.end());
    carrier = engine::Node::create();
    layout.node("pos_books_list_1")->addChild(carrier);
    std::vector<cards::CardPtr> list;
    for (auto id : tabCards(t, haved)) {
        // A card that cannot be made is logged and left out, so one bad id does not empty the tab.
        try {
            list.push_back(cards::newWithId(id));
        } catch (const std::exception& e) {
            engine::log::print(std::string("books: ") + e.what());
        }
    }
    std::weak_ptr<BooksScreen> weak = shared_from_this();
    component::FootballerCardPage::Args args;
    args.agent = agent;
    args.clip = layout.member("pos_books_list");
    args.moved = carrier;
    args.label = layout.member("font_books_page");
    args.cards = std::move(list);
    args.layout = funcs::PageLayout{18, 3, 133, 170, 805};
    args.rect = funcs::CutRect{0, 0, 805, 515};
    args.maker = [weak](const engine::Node::Ptr& parent, const cards::CardPtr& card, double x, double y, int page,
                        int slot, std::function<void()> done) -> component::FootballerCardPtr {
        auto p = weak.lock();
        if (!p) {
            // done is called even when no tile is made, so the pager hears back on both paths.
            done();
            return nullptr;
        }
        auto tile = component::createFootballerCard(p->agent, parent, card, x, y, page, slot);
        tile->changeInfoForHandlBook(p->owned.count(card->id()) > 0);
        // The tile stores this listener, so a strong pointer to itself here would keep it alive
        // for good.
        std::weak_ptr<component::FootballerCard> weakTile = tile;
        tile->addTapListener([weak, weakTile](const cards::CardPtr& picked) {
            auto q = weak.lock();
            auto t = weakTile.lock();
            if (q && t && picked) q->tapped(t);
        });
        p->tiles.push_back(tile);
        done();
        if (p->isNew(card->id())) tile->addNewCardAction();
        return tile;
    };
    args.onPage = [](const component::FootballerCardPage::PageTiles&, std::function<void()> done) { done(); };
    pager = component::FootballerCardPage::createCardPage(std::move(args));
}

// Reads options afresh on each call, so a mark cleared by a tap stays gone when the tab is
// rebuilt.
bool BooksScreen::isNew(std::int64_t id) const {
    auto fresh = idsOf(options::cards().get("newCards"));
    return std::find(fresh.begin(), fresh.end(), id) != fresh.end();
}

void BooksScreen::tapped(const component::FootballerCardPtr& tile) {
    auto card = tile->getCard();
    if (!card) return;
    std::int64_t id = card->id();
    if (owned.count(id)) {
        std::weak_ptr<component::FootballerCard> weakTile = tile;
        auto a = agent;
        // The agent and card are held by value, so the detail screen still opens if a tab change
        // removes the tile during the delay.
        agent->timeout(kOpenAfter, [weakTile, a, card] {
            if (auto t = weakTile.lock()) t->clearSelectState();
            uiManager::showUI(a, Value::table(), Value("roledetail"),
                              {Value(std::make_shared<component::CardValue>(card))});
        });
    } else {
        tile->clearSelectState();
    }
    // Reached for owned and unowned cards alike; a card without the mark leaves the record
    // unsaved.
    if (!isNew(id)) return;
    getNewApplyMsg::setNewCardCount(-1);
    tile->removeNewCardAction();
    Value record = options::cards();
    Value fresh = record.get("newCards");
    // Builds a new list without this id, dropping every copy of it: tapping 7 with 7, 9, 7
    // recorded leaves 9.
    Value kept = Value::table();
    for (auto n : idsOf(fresh))
        if (n != id) kept.push(Value(n));
    record.set("newCards", kept);
    options::saveHavedCard();
}

void BooksScreen::show(const engine::Values&) {
    shown_ = true;
    layout.root->show();
}

void BooksScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({});
}

void BooksScreen::onHide(const engine::Values&) {
    shown_ = false;
    layout.root->hide();
    // The tiles go before the card resources are released.
    clear();
    loadingSmaCardRes::releaseResources();
}

// Goes through the same selector table that make fills, so it runs the handler a real tap would.
bool BooksScreen::press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }

std::string BooksScreen::pageText() const { return social::textOf(layout.member("font_books_page")); }

}  // namespace velmora::books
