/*
 * Shows the owned cards in pages, gathers the tapped ones into a selection and sells them together
 * after a question. Showing the screen runs build, which makes the pager and the panel; tiles
 * report taps to picked, the panel's button leads to sell, and a finished sale empties the
 * selection and builds again. The selection is the state they share: it marks tiles, enables the
 * sell button and gives the sale its ids. Callbacks hold the screen weakly and do nothing to it
 * once it is gone.
 */
#include "scripts/ui/managecenter/teamMember.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Log.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/socialCommon.hpp"

namespace velmora::teamMember {

using engine::Value;

namespace {

// The initialiser is run for its effect: it registers the screen under kModule at static
// initialisation.
auto reg = component::registerScreen<TeamMemberScreen>(kModule);

}  // namespace

double sellPrice(const std::vector<cards::CardPtr>& list) {
    double sum = 0;
    // Each price is floored before it is added, so two cards at 10.6 give 20, where flooring the
    // total would give 21. Null cards are skipped.
    for (const auto& c : list)
        if (c) sum += std::floor(c->sell());
    return sum;
}

bool isSenior(const Card& card) { return card.quality() > 3; }

std::shared_ptr<TeamMemberScreen> current() { return component::currentScreen<TeamMemberScreen>(); }

std::shared_ptr<TeamMemberScreen> TeamMemberScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TeamMemberScreen>();
    s->buildLayout(agent, kLayout,
                   {"frame_teamrole_2_content_f", "frame_teamrole_2_content_c", "font_teamrole_2_page",
                    "frame_teamrole_2_roleinfo"});
    // The layout belongs to the screen, so a shared pointer in its button callback would be a
    // cycle that keeps the screen alive.
    std::weak_ptr<TeamMemberScreen> weak = s;
    // The close button plays no close cue of its own.
    component::attachDirectly(s->layout.selectors, {{"bt_teamrole_2_close", [weak] {
                                                         if (auto p = weak.lock()) p->hide();
                                                     }}});
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    return s;
}

// Safe to run before anything is built, as each part is tested first. The selection stays, because
// build needs it to mark tiles again.
void TeamMemberScreen::clear() {
    if (pager) {
        pager->stopCatchScroll();
        pager->remove();
        pager = nullptr;
    }
    if (strip) strip->remove();
    strip = nullptr;
    pages.clear();
    if (panel) panel->remove();
    panel = nullptr;
}

void TeamMemberScreen::build() {
    auto list = component::CardsSort::formSort(cards::getMyCards());
    // Must come before the new strip is made: the fields are overwritten below, and the old nodes
    // could then no longer be removed through them.
    clear();
    strip = engine::Node::create();
    layout.node("frame_teamrole_2_content_c")->addChild(strip);
    std::weak_ptr<TeamMemberScreen> weak = shared_from_this();
    component::FootballerCardPage::Args args;
    args.agent = agent;
    args.clip = layout.member("frame_teamrole_2_content_f");
    args.moved = strip;
    args.label = layout.member("font_teamrole_2_page");
    args.cards = std::move(list);
    // 14 cards in 2 rows make 7 columns; 7 * 133 = 931 fits the view width of 935, and 2 * 170 =
    // 340 fits the height of 360.
    args.layout = funcs::PageLayout{kPerPage, kRows, kCellW, kCellH, kPageW};
    args.rect = funcs::CutRect{0, 0, kViewW, kViewH};
    args.maker = [weak](const engine::Node::Ptr& parent, const cards::CardPtr& card, double x, double y, int page,
                        int slot, std::function<void()> done) -> component::FootballerCardPtr {
        auto p = weak.lock();
        if (!p || !card) {
            // done is called on this path too, so the pager hears back even when there is no tile.
            done();
            return nullptr;
        }
        auto tile = component::createFootballerCard(p->agent, parent, card, x, y, page, slot);
        tile->showInField(formation::getFormationPos(card->uuid()).has_value());
        // A page built again shows the cards still picked as picked.
        if (p->isPicked(card->uuid())) tile->setSelectState();
        tile->addSellSelectListner([weak](const cards::CardPtr& c, bool on) {
            if (auto q = weak.lock()) q->picked(c, on);
        });
        done();
        return tile;
    };
    args.onPage = [weak](const component::FootballerCardPage::PageTiles& tiles, std::function<void()> done) {
        if (auto p = weak.lock()) p->pages = tiles;
        done();
    };
    pager = component::FootballerCardPage::createCardPage(std::move(args));
    panel = component::newFootballerInfoSelect(agent, layout.member("frame_teamrole_2_roleinfo"));
    panel->addListener([weak] {
        if (auto p = weak.lock()) p->sell();
    });
}

// Compares uuids, not pointers, so a card still counts as picked when a rebuild brings another
// object for it.
bool TeamMemberScreen::isPicked(std::int64_t uuid) const {
    return std::any_of(selection.begin(), selection.end(), [uuid](const auto& c) { return c->uuid() == uuid; });
}

void TeamMemberScreen::picked(const cards::CardPtr& card, bool selected) {
    if (!card) return;
    if (selected) {
        // The panel is null while build is still making the pager, hence the test. Unpicking does
        // not change the details: after picking A then B and unpicking B, the panel still shows B
        // while only A is selected.
        if (panel) panel->updataFootballInfo(card);
        if (!isPicked(card->uuid())) selection.push_back(card);
    } else {
        std::erase_if(selection, [&](const auto& c) { return c->uuid() == card->uuid(); });
    }
    // The selection decides over the panel's own line-up rule.
    if (panel) panel->setSellBtEnabled(!selection.empty());
}

void TeamMemberScreen::sell() {
    if (selection.empty()) return;
    // Before the line-up is held every card counts as fielded, so none is sold unseen.
    bool fielded = std::any_of(selection.begin(), selection.end(),
                               [](const auto& c) { return formation::checkCardInFormation(c->uuid()); });
    // One fielded card refuses the whole batch, and the selection is kept so the player can unpick
    // that card.
    if (fielded) {
        createConfirm::create(agent, {}, kLineUpRefused, 6);
        return;
    }
    // One card of quality 4 or more is enough for the senior question; it changes the wording, not
    // whether the sale may go on.
    bool senior = std::any_of(selection.begin(), selection.end(), [](const auto& c) { return isSenior(*c); });
    Value record = Value::table();
    record.set("str", Value(senior ? kSeniorQuestion : kPlainQuestion));
    record.set("sell", Value(sellPrice(selection)));
    // The ids are copied now, so the sale covers the cards the question was asked about, even if
    // the selection changes before the answer.
    std::vector<std::int64_t> ids;
    for (const auto& c : selection) ids.push_back(c->uuid());
    std::weak_ptr<TeamMemberScreen> weak = shared_from_this();
    createConfirm::create(
        agent,
        [weak, ids] {
            cards::sell(
                [weak](const Error& err) {
                    auto p = weak.lock();
                    // A message the player has seen leaves the screen as it was.
                    if (!p || netHelper::alreadyShown(err)) return;
                    if (err) engine::log::print("teamMember: the sale failed: " + err.text());
                    // Emptied before build, or tiles made for these uuids would be marked as
                    // picked again.
                    p->selection.clear();
                    p->build();
                },
                ids);
        },
        record, 3);
}

// Searches the tiles the page class holds, not the pages field, and passes over empty slots.
component::FootballerCardPtr TeamMemberScreen::tileOf(std::int64_t uuid) const {
    for (const auto& [page, slots] : component::FootballerCardPage::tiles())
        for (const auto& [slot, tile] : slots)
            if (tile && tile->cardData && tile->cardData->uuid() == uuid) return tile;
    return nullptr;
}

std::string TeamMemberScreen::pageText() const { return social::textOf(layout.member("font_teamrole_2_page")); }

void TeamMemberScreen::onShow(const engine::Values&) { build(); }

void TeamMemberScreen::onClose() { component::FootballerCardPage::removeDot(); }

}  // namespace velmora::teamMember
