#pragma once
// The footballer card widgets:
//   FootballerCard      one card drawn as a small framed tile
//                       ("res://res//ui/Resources/universal_role_selection.ccb"):
//                       picture, name, level, line badge, fame frame, stars, a
//                       plate in the quality's colour, and the marks screens
//                       switch on (selected, on the pitch, album curtain, new,
//                       stack count, sell cancel badge);
//   CardsSort           the order of card lists: quality, then line, and the
//                       line-up's cards first;
//   FootballerCardPage  a paged grid of tiles that builds a page only as it
//                       comes near the view, one tile per frame behind the
//                       busy overlay, and drops pages that moved far away.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/cardActions.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

inline constexpr const char* kCardClass = "FootballerCard";
inline constexpr const char* kCardLayout = "res://res//ui/Resources/universal_role_selection.ccb";
inline constexpr const char* kNewCardTimeline = "settings.actions.new_card";
inline constexpr const char* kCardStarsTimeline = "settings.actions.balance.new_card_stars";

// A card's name as it shows ("" for none).
std::string cardName(const Card& card);

// The album's curtain over a card never owned, for qualities 4 to 6 (none for another).
std::optional<engine::Color> curtainColor(long long quality);

// A card or a scene node carried in a Value, for the class registry's constructors.
struct CardValue : engine::Object {
    cards::CardPtr card;
    explicit CardValue(cards::CardPtr c) : card(std::move(c)) {}
};
struct NodeValue : engine::Object {
    engine::Node::Ptr node;
    explicit NodeValue(engine::Node::Ptr n) : node(std::move(n)) {}
};
inline engine::Node::Ptr nodeIn(const engine::Value& v) {
    auto held = v.as<NodeValue>();
    return held ? held->node : nullptr;
}

class FootballerCard : public MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr ccb;
    cards::CardPtr cardData;
    bool selectState = false;
    engine::Node::Ptr teamer;  // the small card picture
    CardPresenterPtr roleaction;
    int page = 0, count = 0;
    bool flag = false, isShowRole = true;
    std::function<void(const cards::CardPtr&)> selectCallback;
    gameui::trailer::RunningPtr btTip;  // the cancel badge's breathing

    // `new`: agent, parent node, card, x, y, page, count.
    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card, double x, double y,
              int page, int count);

    void setPosition(std::optional<double> x, std::optional<double> y);
    void clearSelectState();
    void setSelectState();
    // Each tap toggles: the card when it selects, nothing (null) when it unselects.
    void addTapListener(std::function<void(const cards::CardPtr&)> callback = {});
    // Each tap selects and hands the card; never unselects.
    void addSelctListener(std::function<void(const cards::CardPtr&)> callback);
    // Each tap toggles and hands the card and the new selected flag.
    void addSellSelectListner(std::function<void(const cards::CardPtr&, bool)> callback);
    void updataFootballCards(cards::CardPtr card);
    const cards::CardPtr& getCard() const { return cardData; }
    void show();
    void hide();
    bool isVisible() const;
    void startAni();
    void showInField(bool flag);
    void changeInfoForHandlBook(bool owned);
    void addNewCardAction(std::function<void()> callback = {});
    void removeNewCardAction();
    void setExpCardNum(std::optional<long long> count);
    void showCancelImg();
    void hideCancelImg();
    void remove();

    bool newCardPlaying() const { return newCard_ != nullptr; }
    bool starsPlaying() const;

private:
    void draw();
    void listen(std::function<void()> fn);

    Action::Ptr newCard_, stars_;  // test_effect_action, star_action
};
using FootballerCardPtr = std::shared_ptr<FootballerCard>;

// `new` through the class registry.
FootballerCardPtr createFootballerCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                       cards::CardPtr card, double x, double y, int page = 0, int count = 0);

namespace CardsSort {
// Best quality last when ascending, first otherwise; within a quality by line
// (forwards first). `cards` is left sorted by type id; the result holds the
// same cards. Cards of one quality and line keep the type-id order.
std::vector<cards::CardPtr> sort(std::vector<cards::CardPtr>& cards, bool ascending);
// `sort` descending, with the current line-up's cards moved to the front.
std::vector<cards::CardPtr> formSort(std::vector<cards::CardPtr> cards);
}  // namespace CardsSort

namespace FootballerCardPage {

// The tile maker: (parent node, card, x, y, page, slot, done) → tile; it calls done once the tile is ready.
using TileMaker = std::function<FootballerCardPtr(const engine::Node::Ptr& parent, const cards::CardPtr& card, double x,
                                                  double y, int page, int slot, std::function<void()> done)>;
// page → slot → tile.
using PageTiles = std::map<int, std::map<int, FootballerCardPtr>>;
using PageCallback = std::function<void(const PageTiles& tiles, std::function<void()> done)>;

struct Args {
    engine::Agent::Ptr agent;
    gameui::WidgetPtr clip;   // holds the scroll touch node and is clipped to the rectangle
    engine::Node::Ptr moved;  // holds the tiles; the scroll moves it
    gameui::WidgetPtr label;  // "page/pages"
    std::vector<cards::CardPtr> cards;
    funcs::PageLayout layout;
    funcs::CutRect rect;
    TileMaker maker;
    PageCallback onPage;
};

// Resets the pager, lays the cards out in pages and shows page 1 after 0.1 s.
ui::NodePtr createCardPage(Args args);
// Forgets the (never kept) dots.
void removeDot();
// Makes the scroll again over the last arguments; built pages stay.
ui::NodePtr updateFootballCardData();
engine::Dispatcher<>& evCardFootball();

// What the scroll reports when it comes to rest on a page.
void reportPage(int page);
// The pager's state, for its owner.
int currentPage();
int pageCount();
bool built(int page);
const PageTiles& tiles();
// The tiles' small pictures this pager released, in order.
const std::vector<std::string>& released();

}  // namespace FootballerCardPage

}  // namespace velmora::component
