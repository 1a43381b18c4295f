/*
 * Runs the shared part of a training screen that uses up copies of a card. `build` wires the
 * layout, `rebuildStrip` makes a tile for each candidate, and a tile's tap goes to `choose`, which
 * looks for copies and switches the start button. The virtual methods supply what differs between
 * screens. After a training, `onTrained` checks the reply and passes the refreshed card on, and
 * `refreshStep` returns the screen to having nothing chosen. Once `closed_` is set, late taps and
 * replies are ignored.
 */
#include "scripts/ui/traincenter/copyTrainScreen.hpp"

#include "kilnplugins/transition.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/traincenter/trainRules.hpp"

namespace velmora::traincenter {

namespace {
constexpr double kPanelUpY = -240, kPanelSeconds = 0.1;
}

std::string CopyTrainScreen::name(const std::string& kind, const std::string& part) const {
    // With the prefix "trainbreak", kind "bt" and part "start" give "bt_trainbreak_start".
    return kind + "_" + names_.prefix + "_" + part;
}

component::FootballerCardPtr CopyTrainScreen::tileOf(std::int64_t uuid) const {
    for (const auto& t : tiles)
        if (t->cardData && t->cardData->uuid() == uuid) return t;
    return nullptr;
}

void CopyTrainScreen::tapTile(std::int64_t uuid) {
    // Goes through the tile's own button, so the tile's selection changes as with a real tap; a
    // card without a tile does nothing.
    if (auto t = tileOf(uuid)) component::fireTap(t->selectors, "bt_role_button");
}

bool CopyTrainScreen::startEnabled() const { return enabledIn(layout, name("bt", "start")); }

void CopyTrainScreen::build(const engine::Agent::Ptr& opener, const std::string& layoutUri, Names names) {
    // Must come first: `name` reads the prefix from `names_`, and the member names below are made
    // with it.
    names_ = std::move(names);
    auto start = name("bt", "start"), close = name("bt", "close");
    auto content = name("frame", "role_content"), up = name("frame", "up");
    buildLayout(opener, layoutUri, {start.c_str(), close.c_str(), content.c_str(), up.c_str(), names_.cut.c_str()});
    funcs::createCut(layout.node(names_.cut), funcs::CutRect{0, 0, 960, 640});
    ordered = component::CardsSort::formSort(cards::getMyCards());
    header_.build(opener, layout, name("frame", "gold"), name("font", "card"));
    std::weak_ptr<CopyTrainScreen> weak = shared_from_this();
    // Wraps a method as a button action that holds the screen weakly, so the layout's selectors do
    // not keep it alive, and that does nothing after closing.
    auto with = [weak](void (CopyTrainScreen::*fn)()) {
        return [weak, fn] {
            if (auto p = weak.lock(); p && !p->closed_) ((*p).*fn)();
        };
    };
    debugSelectors(layout.selectors);
    registerSelectors(layout.selectors, {{start, with(&CopyTrainScreen::startPressed)},
                                         {name("bt", "role_L"),
                                          [weak] {
                                              auto p = weak.lock();
                                              if (!p || p->closed_) return;
                                              p->togglePanel();
                                              showIn(p->layout, p->name("frame", "changerole"), false);
                                          }},
                                         {name("bt", "mask"), with(&CopyTrainScreen::togglePanel)},
                                         {close, [weak] {
                                              if (auto p = weak.lock()) p->hide();
                                          }}});
}

void CopyTrainScreen::rebuildStrip() {
    // The old holder goes before a new one is made; otherwise the former tiles would stay under
    // the new strip.
    if (holder_) holder_->remove();
    tiles.clear();
    auto content = layout.node(name("frame", "role_content"));
    auto strip = newStripHolder(content);
    holder_ = strip.moved;
    candidates.clear();
    for (const auto& c : ordered)
        if (candidate(*c)) candidates.push_back(c);
    std::weak_ptr<CopyTrainScreen> weak = shared_from_this();
    for (const auto& card : candidates) {
        // Positions count from 1: the list is still empty for the first tile, which gets tileX(1),
        // and the second gets tileX(2).
        auto tile = component::createFootballerCard(agent, strip.tiles, card, tileX(tiles.size() + 1), 0);
        tile->showInField(formation::checkCardInFormation(card->uuid()));
        tile->addTapListener([weak](const cards::CardPtr& picked) {
            if (auto p = weak.lock(); p && !p->closed_) p->choose(picked);
        });
        tiles.push_back(tile);
    }
    // Bound last, because the scroll needs the final number of tiles.
    scroll_.bind(agent, content, holder_, tiles.size());
    showIn(layout, name("frame", "nocard"), candidates.empty());
    if (candidates.empty()) noCandidates();
}

void CopyTrainScreen::removePictures() {
    // Loops over the addresses of the three members, so that `reset` empties the fields themselves
    // and not copies of them.
    for (auto* n : {&left, &middle, &right}) {
        if (*n) (*n)->remove();
        n->reset();
    }
}

void CopyTrainScreen::showPlaceholders(bool on) {
    showIn(layout, name("frame", "role_L"), on);
    showIn(layout, name("frame", "role_R"), on);
    showIn(layout, name("bg", "role_mid"), on);
}

void CopyTrainScreen::togglePanel() {
    auto panel = layout.node(name("frame", "up"));
    if (!panel) return;
    // The move starts from where the panel is now, so a toggle during a running move does not
    // jump. Only y changes: to -240 going up, to 0 coming down.
    double x = panel->position().x, y = panel->position().y;
    bool goingUp = !panelUp;
    panelUp = goingUp;
    transition::move(agent, panel, kPanelSeconds, x, y, x, goingUp ? kPanelUpY : 0.0);
    showIn(layout, name("bt", "mask"), goingUp);
    if (!goingUp) showIn(layout, name("frame", "nomaterial"), false);
    promptOn(!goingUp);
}

void CopyTrainScreen::choose(const cards::CardPtr& card) {
    removePictures();
    auto start = name("bt", "start");
    // A null card means that nothing is chosen any more: the placeholders return and start is
    // switched off.
    if (!card) {
        chosen.reset();
        showPlaceholders(true);
        if (!names_.names.empty()) showIn(layout, names_.names, false);
        showIn(layout, name("frame", "nomaterial"), false);
        enableIn(layout, start, false);
        noneChosen();
        return;
    }
    // Searched afresh for every choice, so no copy carries over from the last.
    materials = trainRules::freeCopies(ordered, *card, copiesNeeded());
    // If two copies are needed and one is found, the choice is refused: every tile loses its mark,
    // the tapped one included, and start stays off.
    if (materials.size() < copiesNeeded()) {
        chosen.reset();
        for (const auto& t : tiles) t->clearSelectState();
        showPlaceholders(true);
        showIn(layout, name("frame", "nomaterial"), true);
        enableIn(layout, start, false);
        noCopies();
        return;
    }
    showIn(layout, name("frame", "nomaterial"), false);
    enableIn(layout, start, true);
    // Cards are compared by pointer, so just the tapped tile keeps its mark and at most one is
    // selected.
    for (const auto& t : tiles)
        if (t->cardData != card) t->clearSelectState();
    // Set before `withCopies`, since `showChosen` dereferences `chosen` and so may be called only
    // while a card is chosen.
    chosen = card;
    withCopies();
}

cards::Look CopyTrainScreen::showChosen() {
    auto look = cards::lookOf(*chosen);
    if (auto l = layout.node(name("frame", "role_L_content"))) left = cards::createCard(l, look);
    if (auto m = layout.node(name("frame", "role_mid"))) {
        middle = cards::createSmallCard(m, look);
        middle->setScale(0.8);
    }
    return look;
}

void CopyTrainScreen::refreshStep() {
    materials.clear();
    chosen.reset();
    // A training changes the owned cards, so they are read and sorted again before the strip is
    // rebuilt from them.
    ordered = component::CardsSort::formSort(cards::getMyCards());
    rebuildStrip();
    removePictures();
    showPlaceholders(true);
}

cards::TargetCallback CopyTrainScreen::onTrained(
    std::function<void(CopyTrainScreen& self, const cards::CardPtr& refreshed)> then) {
    std::weak_ptr<CopyTrainScreen> weak = shared_from_this();
    return [weak, then = std::move(then)](const Error& err, std::int64_t uuid) {
        auto p = weak.lock();
        // The error already shown to the player is filtered out first, so what reaches the next
        // test is an error that still needs its warning.
        if (!p || p->closed_ || netHelper::alreadyShown(err)) return;
        if (err) {
            warning("--error->" + err.text());
            return;
        }
        showIn(p->layout, p->name("frame", "changerole"), false);
        // The card is looked up again by id; if it is no longer held, `then` is not called.
        if (auto refreshed = cards::getCards(uuid)) then(*p, refreshed);
    };
}

void CopyTrainScreen::closeStrip() {
    // Set before anything is taken down, so that a tap or reply arriving from here on finds the
    // screen closed.
    closed_ = true;
    if (holder_) holder_->remove();
    holder_.reset();
    tiles.clear();
    scroll_.remove();
    header_.remove();
}

}  // namespace velmora::traincenter
