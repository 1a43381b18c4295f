#pragma once
// The card album "ui.books" (screen "books"): every footballer card of
// quality 4 and above the game holds, 18 to a page in tabs by line, the ones
// ever owned shown (the others behind a curtain of their quality's colour),
// the ones not yet looked at pulsing as new. An owned card opens the
// footballer detail. It reads the prototypes and the local cards file and
// sends nothing; the owned set is its own, so the shared prototypes stay as
// they were read.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::books {

inline constexpr const char* kModule = "ui.books";
inline constexpr const char* kLayout = "res://res/ui/Resources/books.ccb";
inline constexpr const char* kNote = "图鉴中只可以找到A级以上球员";
inline constexpr const char* kTabs[6] = {"bt_books_cf", "bt_books_mf",  "bt_books_df",
                                         "bt_books_gk", "bt_books_all", "bt_books_got"};
inline constexpr int kAllTab = 5, kOwnedTab = 6;
inline constexpr double kOpenAfter = 0.2;

// The type ids of the album's cards for a tab (1 to 6), in album order: by
// quality, best first. `owned` is the ids of havedCards.
std::vector<std::int64_t> tabCards(int tab, const std::vector<std::int64_t>& owned);
// The ids of a list of the cards file ("havedCards", "newCards"); what is no id is skipped.
std::vector<std::int64_t> idsOf(const engine::Value& list);

class BooksScreen : public uiManager::Screen, public std::enable_shared_from_this<BooksScreen> {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    int tab = kAllTab;
    std::set<std::int64_t> owned;  // the album's own owned set
    std::vector<component::FootballerCardPtr> tiles;
    engine::Node::Ptr carrier;
    ui::NodePtr pager;

    static std::shared_ptr<BooksScreen> make(const engine::Agent::Ptr& opener);
    void show(const engine::Values& args) override;
    void tryShow() override;
    void build(int tab);
    // A tap that selects the card's tile.
    void tapped(const component::FootballerCardPtr& tile);
    bool isNew(std::int64_t id) const;
    bool press(const std::string& selector) const;
    std::string pageText() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void clear();
    bool shown_ = false;
};

std::shared_ptr<BooksScreen> current();

}  // namespace velmora::books
