/*
 * Runs the card pager, whose state sits in one State shared by all the functions here.
 * createCardPage lays the cards out into cells, makes the scroll and, after a short wait, reports
 * page 1. A page reported by that timer or by the scroll goes through reportPage, which may drop a
 * page three away and has showPage build the page, then its neighbour. A build is a series of
 * steps, so each step checks that its pager and its page still stand before it makes anything.
 */
#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/async.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::component::FootballerCardPage {

namespace {

// An entry in `tiles` appears when a build starts, while `map` turns true only when it ends, so a
// page under construction is in the first but not yet true in the second.
struct State {
    Args args;
    funcs::PageCells cells;  // page → slot → cell, the card held in the cell's data
    std::vector<double> pins;
    PageTiles tiles;          // footballerCardList: present while built or building
    std::map<int, bool> map;  // true once built, false once dropped
    int pageNum = 0, num = 0;
    ui::NodePtr scroll;
    std::vector<std::string> released;
    engine::Dispatcher<> ev;
    int generation = 0;  // a build of an earlier pager stops at its next step
};
State& state() { return engine::moduleState<State>(); }

cards::CardPtr cardOf(const funcs::PageCell& cell) {
    auto held = cell.data.as<CardValue>();
    return held ? held->card : nullptr;
}

void writeLabel(int page) {
    auto& s = state();
    setSysText(s.args.label, sysfonts::sysfont14(), std::to_string(page) + "/" + std::to_string(s.num));
}

// Needs s.args in place. The cells are filled afresh, and each resting point stands for one page,
// so the number of pins is the page count.
void layOut() {
    auto& s = state();
    std::vector<engine::Value> items;
    items.reserve(s.args.cards.size());
    for (const auto& c : s.args.cards) items.emplace_back(std::make_shared<CardValue>(c));
    s.cells.clear();
    s.pins = funcs::createPageValue(s.args.clip, items, s.args.layout, s.cells);
    s.num = static_cast<int>(s.pins.size());
}

ui::NodePtr makeScroll() {
    auto& s = state();
    // Both callers reset s.scroll beforehand, so a null return leaves no old scroll behind.
    if (!s.args.agent || s.args.agent->removed() || !s.args.moved || !s.args.clip) return nullptr;
    s.scroll = funcs::createScrollPage(s.args.agent, s.args.moved, s.args.clip, s.pins, s.args.rect,
                                       [](std::optional<int> page) {
                                           if (page) reportPage(*page);
                                       });
    return s.scroll;
}

// Erasing the entry also ends a build still running for the page: its remaining steps find no
// entry and make no tile. A page without an entry is left alone.
void dropPage(int page) {
    auto& s = state();
    auto it = s.tiles.find(page);
    if (it == s.tiles.end()) return;
    for (auto& [slot, tile] : it->second) {
        if (!tile) continue;
        std::int64_t resId = tile->cardData ? cards::lookOf(*tile->cardData).resId : 0;
        tile->remove();
        std::string uri = loadingSmaCardRes::portraitUri(resId);
        resourceManager::releaseRes(uri);
        s.released.push_back(uri);
    }
    s.map[page] = false;
    s.tiles.erase(it);
}

// Going from 3 to 4 drops page 1; going back from 4 to 3 drops page 6. Forward moves up to page 3
// drop nothing, as `to - 3` would be below 1.
void dropFar(int from, int to) {
    if (to < from)
        dropPage(to + 3);
    else if (to > from && to > 3)
        dropPage(to - 3);
}

// Builds the page's tiles one a frame behind the busy overlay; `then` once built.
void buildPage(int page, std::function<void()> then) {
    auto& s = state();
    // An entry means built or still building, so a second request starts no second build, and
    // `then` runs at once even if the first has not ended.
    if (s.tiles.count(page)) {
        if (then) then();
        return;
    }
    // The empty entry marks the page as under construction; without it every step below would take
    // the page for dropped.
    s.tiles[page];
    tipbox::tip(s.args.agent);
    int generation = s.generation;
    std::vector<async::Task<bool>> steps;
    auto cellsOf = s.cells.find(page);
    if (cellsOf != s.cells.end()) {
        for (const auto& [slot, cell] : cellsOf->second) {
            // The cell is copied into the step because layOut may clear s.cells before the step
            // runs.
            steps.push_back([generation, page, slot = slot, cell = cell](async::ResultDone<bool> done) {
                auto& st = state();
                if (st.generation != generation || !st.tiles.count(page)) return done(Error(), false);
                // The maker may call `finish` and then throw, which calls it again below; the flag
                // lets only the first call through.
                auto once = std::make_shared<bool>(false);
                auto finish = [done, once] {
                    if (std::exchange(*once, true)) return;
                    done(Error(), true);
                };
                try {
                    auto tile = st.args.maker
                                    ? st.args.maker(st.args.moved, cardOf(cell), cell.x, cell.y, page, slot, finish)
                                    : nullptr;
                    // The page may be dropped while the maker runs, and indexing without this
                    // check would bring its entry back.
                    if (state().tiles.count(page)) state().tiles[page][slot] = tile;
                    if (!st.args.maker) finish();
                } catch (const std::exception& e) {
                    // One bad card costs its tile, not the page.
                    engine::log::print("FootballerCardPage: a tile of page " + std::to_string(page) + ": " + e.what());
                    finish();
                }
            });
        }
    }
    // showPage can ask for page 0 or num + 1 as a neighbour; onPage is not called for those.
    if (page >= 1 && page <= s.num) {
        steps.push_back([generation](async::ResultDone<bool> done) {
            auto& st = state();
            if (st.generation != generation || !st.args.onPage) return done(Error(), false);
            auto once = std::make_shared<bool>(false);
            st.args.onPage(st.tiles, [done, once] {
                if (!std::exchange(*once, true)) done(Error(), true);
            });
        });
    }
    async::series<bool>(steps, [generation, page, then](const Error&, const async::Results<bool>&) {
        auto& st = state();
        // The overlay is taken down before the check, since an overtaken build put one up too.
        tipbox::removetip();
        // A page dropped, or a pager replaced, while it was building is not built.
        if (st.generation != generation || !st.tiles.count(page)) return;
        st.map[page] = true;
        if (then) then();
    });
}

void showPage(int page) {
    auto& s = state();
    // pageNum still holds the page being left, so reportPage must update it after this call. From
    // 4 to 3 the neighbour is 2; from 3 to 4, or when the same page is reported again, it is one
    // higher.
    int neighbour = page < s.pageNum ? page - 1 : page + 1;
    auto next = [neighbour] { buildPage(neighbour, nullptr); };
    if (!s.map[page])
        buildPage(page, next);
    else
        next();
}

}  // namespace

ui::NodePtr createCardPage(Args args) {
    auto& s = state();
    if (s.scroll) s.scroll->remove();
    // Steps and timers of the previous pager compare their own number with this one and give up,
    // including a first-page timer whose 0.1 s had not yet passed.
    int generation = ++s.generation;
    s.args = std::move(args);
    s.tiles.clear();
    s.map.clear();
    s.pageNum = 0;
    s.scroll.reset();
    s.released.clear();
    layOut();
    auto scroll = makeScroll();
    writeLabel(1);
    if (s.args.agent && !s.args.agent->removed())
        s.args.agent->timeout(0.1, [generation] {
            if (state().generation == generation) reportPage(1);
        });
    return scroll;
}

void removeDot() {}

// The generation, the tiles and pageNum stay as they are, so a running build goes on and the next
// report is compared with the same page.
ui::NodePtr updateFootballCardData() {
    auto& s = state();
    if (s.scroll) s.scroll->remove();
    s.scroll.reset();
    layOut();
    return makeScroll();
}

engine::Dispatcher<>& evCardFootball() { return state().ev; }

void reportPage(int page) {
    auto& s = state();
    if (page != s.pageNum) {
        writeLabel(page);
        dropFar(s.pageNum, page);
        showPage(page);
        s.pageNum = page;
    } else {
        showPage(page);
    }
}

int currentPage() { return state().pageNum; }
int pageCount() { return state().num; }
bool built(int page) {
    // Uses find, so asking about an unknown page adds no entry.
    auto& m = state().map;
    auto it = m.find(page);
    return it != m.end() && it->second;
}
const PageTiles& tiles() { return state().tiles; }
const std::vector<std::string>& released() { return state().released; }

}  // namespace velmora::component::FootballerCardPage
