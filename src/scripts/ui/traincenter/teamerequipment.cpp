/*
 * Lets one chosen footballer take pieces off and put them on through a tray that serves both the
 * footballer strip and the lists of free pieces. Picking a tile runs choose(), a slot tap runs
 * slotTapped() and a row's answer runs equipped(); all three work on the shared chosen, worn and
 * stripKind and finish by flipping the tray. toggleTray() has no target argument, so a caller has
 * to know whether the tray is up. The equip requests answer later, so their callbacks hold weak
 * pointers and check that the screen is still there. The worn row of slot n sits at index n - 1.
 */
#include "scripts/ui/traincenter/teamerequipment.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::teamerequipment {

using engine::Value;
namespace gm = guideManager;

namespace {

// Runs at static initialisation, so the screen is registered under its module name before anyone
// asks for it.
auto reg = component::registerScreen<TeamerEquipmentScreen>(kModule);

// Slot numbers in layout names start at 1, so prefix "icon_trainequip_plus_" with n = 3 gives
// "icon_trainequip_plus_3".
std::string slotName(const char* prefix, int n) { return prefix + std::to_string(n); }

// Slot n of a switch's key, 0 for another key.
int slotOf(const Value& key) {
    // The group hands over a generic Value, so the type is tested before asString() reads it.
    if (!key.isString()) return 0;
    const std::string& k = key.asString();
    // Compares whole names instead of parsing the digit: "bt_switch_trainequip_2" gives 2, while
    // "bt_switch_trainequip_5" matches nothing and falls through to 0.
    for (int n = 1; n <= 4; ++n)
        if (k == slotName("bt_switch_trainequip_", n)) return n;
    return 0;
}

}  // namespace

// A piece is free when belong is 0. The uuid to leave out covers a piece that was put on a moment
// ago but may still be marked free in the store; equipped() passes it for that reason.
std::vector<equip::EquipPtr> freeList(int kind, std::int64_t leaveOut) {
    std::vector<equip::EquipPtr> out;
    for (const auto& [uuid, piece] : equip::store())
        if (piece->prototype && piece->prototype->type == kind && piece->belong == 0 && uuid != leaveOut)
            out.push_back(piece);
    return out;
}

std::shared_ptr<TeamerEquipmentScreen> current() { return component::currentScreen<TeamerEquipmentScreen>(); }

// Builds the layout, then the tutorial hooks, the event listeners and the buttons. The lambdas
// capture a weak pointer because the agent and the global events would otherwise keep the screen
// alive.
std::shared_ptr<TeamerEquipmentScreen> TeamerEquipmentScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TeamerEquipmentScreen>();
    s->buildLayout(
        agent, kLayout,
        {"frame_trainequip_root", "frame_trainequip_down", "frame_trainequip_up", "frame_trainequip_down_content",
         "frame_trainequip_role_0", "frame_trainequip_role_1", "frame_trainequip_noequipment", "frame_trainequip_gold",
         "font_trainequip_card", "frame_trainequip_equip_1", "frame_trainequip_equip_2", "frame_trainequip_equip_3",
         "frame_trainequip_equip_4"});
    funcs::createCut(s->layout.node("frame_trainequip_root"), {0, 0, 960, 640});
    // Five nodes breathe: the footballer prompt and the plus icon of slots 1 to 4. A node the
    // layout lacks is skipped, so pulses_ may hold fewer entries.
    std::vector<std::string> pulsed = {"bg_trainequip_rolefont"};
    for (int n = 1; n <= 4; ++n) pulsed.push_back(slotName("icon_trainequip_plus_", n));
    for (const auto& name : pulsed)
        if (auto node = s->layout.node(name))
            s->pulses_.push_back(gameui::trailer::breathScale(agent, node, kPulsePeriod, kPulseAmplitude));
    gm::registerSymbols(agent, kSymbolsName, s->layout.symbols);
    std::weak_ptr<TeamerEquipmentScreen> weak = s;
    // Tutorial step that selects the first footballer as a tap would: the tile is marked first,
    // then choose() shows the card and flips the tray. It needs the footballer strip to be built
    // already, and fails the step when there are no tiles.
    gm::registerHook(agent, std::string(tutorial::hook::selectCardsEquip),
                     [weak](const gm::Next& next, const gm::Args&) {
                         auto p = weak.lock();
                         if (!p || p->tiles.empty()) return next.fail("no footballer strip");
                         p->tiles.front()->setSelectState();
                         p->choose(p->tiles.front()->cardData);
                         next();
                     });
    // The slot number comes from the tutorial's first argument. next() runs in either case, so a
    // bad argument does not stall the guide, and slotTapped() rejects numbers outside 1 to 4.
    gm::registerHook(agent, std::string(tutorial::hook::equipGroup),
                     [weak](const gm::Next& next, const gm::Args& args) {
                         auto p = weak.lock();
                         if (p && !args.empty() && args[0].isNumber()) p->slotTapped(static_cast<int>(args[0].asInt()));
                         next();
                     });
    // Puts on the first listed piece. The piece is copied out of the row beforehand because
    // equipped() rebuilds the strip and drops that row. next() runs at once, without waiting for
    // the equip answer.
    gm::registerHook(agent, std::string(tutorial::hook::equip), [weak](const gm::Next& next, const gm::Args&) {
        auto p = weak.lock();
        if (p && p->chosen && !p->rows.empty()) {
            auto piece = p->rows.front()->data;
            p->rows.front()->guideListener(
                [weak, piece](const Error& err) {
                    if (auto q = weak.lock()) q->equipped(piece, err);
                },
                p->chosen->uuid());
        }
        next();
    });
    s->gold = component::createGoldShow(agent, s->layout.member("frame_trainequip_gold"));
    s->gold->setGold(static_cast<double>(userInfo::getGold()));
    s->gold->addListener();
    // The listener id is kept because the event is global and outlives the screen; the destroyed
    // handler below removes it. gold is tested since onClose() sets it to null while this listener
    // can still be registered.
    s->goldId_ = userInfo::evChangeGold().add([weak] {
        if (auto p = weak.lock(); p && p->gold) p->gold->setGold(static_cast<double>(userInfo::getGold()));
    });
    s->writeCardCount();
    s->countId_ = eventCollection::evCardsUpdata().add([weak](int) {
        if (auto p = weak.lock()) p->writeCardCount();
    });
    // Final cleanup, tied to the agent's end and not to onClose(): the global listeners go first,
    // then the layout.
    agent->destroyed.add([weak] {
        auto p = weak.lock();
        if (!p) return;
        userInfo::evChangeGold().remove(p->goldId_);
        eventCollection::evCardsUpdata().remove(p->countId_);
        // A tray move cut short still lifts its lock.
        if (p->moving_) tipbox::unlockUI();
        p->layout.remove();
    });
    // Sorted once here. Later strips reuse this list, so a rebuilt strip keeps the same order of
    // footballers.
    s->footballers = component::CardsSort::formSort(cards::getMyCards());
    // Three buttons: the footballer's place, the tray handle and close. The handle also clears the
    // slot group's selection after flipping the tray.
    registerSelectors(s->layout.selectors, {{"bt_trainequip_role_0",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->footballerButton();
                                             }},
                                            {"bt_trainequip_up",
                                             [weak] {
                                                 auto p = weak.lock();
                                                 if (!p) return;
                                                 p->toggleTray();
                                                 if (p->slots) p->slots->clearSelection();
                                             }},
                                            {"bt_trainequip_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    return s;
}

// Ordinary and experience cards count together against the limit: 40 and 5 with a limit of 100
// read "45/100".
void TeamerEquipmentScreen::writeCardCount() {
    component::setSysText(layout.member("font_trainequip_card"), sysfonts::sysfont18(),
                          std::to_string(cards::getMyCardsNum() + cards::getMyExpCardsNum()) + "/" +
                              std::to_string(userInfo::getMyCardsMax()));
}

// The optional first argument is a card's uuid. With it the screen opens on that footballer;
// without it the list callback ends early and the choice is left to the player.
void TeamerEquipmentScreen::onShow(const engine::Values& args) {
    cards::CardPtr given;
    if (!args.empty() && args[0].isNumber()) given = cards::getCards(args[0].asInt());
    std::weak_ptr<TeamerEquipmentScreen> weak = shared_from_this();
    // The store first, so that the pieces a given card wears are there to show.
    equip::getList([weak, given](const Error& err, const equip::Store&) {
        auto p = weak.lock();
        if (!p || p->agent->removed()) return;
        // A failed list is only logged. A given card is still shown, with whatever pieces the
        // store can supply at that point.
        if (err) engine::log::print("teamerequipment: the equipment list failed: " + err.text());
        if (!given) return;
        p->chosen = given;
        p->clearShown();
        if (auto w = p->layout.member("frame_trainequip_role_0")) w->hide();
        p->bigCard = cards::createCard(p->layout.node("frame_trainequip_role_1"), cards::lookOf(*given));
        cards::addCardsRes(cards::lookOf(*given));
        // A uuid of 0 stands for an empty slot and is not looked up; a piece the store does not
        // know is passed over as well.
        for (auto uuid : given->equips())
            if (auto piece = uuid ? equip::getEquipData(uuid) : nullptr) p->place(piece);
        // The strip is filled while the tray stays where it is, so tiles exist for the tutorial's
        // select step before any tap.
        p->buildFootballerStrip();
    });
    slots = std::dynamic_pointer_cast<gameui::Group>(layout.member("group_trainequip_slots"));
    // The cast gives null when the member is not a Group, and then no slot listener is attached.
    if (slots)
        slots->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
            auto p = weak.lock();
            if (!p) return;
            // The group only reports the tap; it keeps no selection.
            p->slots->clearSelection();
            // slotOf() gives 0 for a foreign key, which ends the matter here.
            if (int n = slotOf(key)) p->slotTapped(n);
        });
    gm::resume(agent);
}

// Announces the equipment change before tearing down the view. The pulses are cancelled before
// their handles are dropped, and clearShown() runs while chosen is still set because it needs that
// card to release its pictures.
void TeamerEquipmentScreen::onClose() {
    equip::evEquipChange().fire();
    for (auto& pulse : pulses_)
        if (pulse) pulse->cancel();
    pulses_.clear();
    clearShown();
    tiles.clear();
    gm::resume(agent);
    if (gold) gold->remove();
    gold = nullptr;
}

// Empties the view without touching chosen. The pictures are released by the look of the current
// chosen card, so a caller changing footballers has to call this before assigning the new one, as
// choose() does; otherwise the wrong card's pictures would be released.
void TeamerEquipmentScreen::clearShown() {
    if (bigCard) {
        if (chosen) cards::removeCardsRes(cards::lookOf(*chosen));
        bigCard->remove();
    }
    bigCard = nullptr;
    for (int n = 1; n <= 4; ++n) {
        auto& row = worn[static_cast<std::size_t>(n - 1)];
        if (row) row->remove();
        row = nullptr;
        // The slot's background stands for an empty slot, so it returns when the row goes; place()
        // hides it again.
        if (auto bg = layout.member(slotName("frame_trainequip_equipbg_", n))) bg->show();
    }
}

// The piece's type is its slot: type 3 goes into "frame_trainequip_equip_3" and worn[2]. A row
// already there is removed first, so a slot never shows two.
void TeamerEquipmentScreen::place(const equip::EquipPtr& piece) {
    if (!piece || !piece->prototype) return;
    int n = piece->prototype->type;
    auto holder = layout.node(slotName("frame_trainequip_equip_", n));
    // This range test has to precede the array access below; type 0 would otherwise give index -1.
    if (!holder || n < 1 || n > 4) return;
    auto& row = worn[static_cast<std::size_t>(n - 1)];
    if (row) row->remove();
    row = component::newEquipCom(agent, holder, 0, 0, piece, 1);
    // A piece the store still marks free has just been put on.
    if (piece->belong == 0) row->onEquipAction();
    if (auto bg = layout.member(slotName("frame_trainequip_equipbg_", n))) bg->hide();
}

// Called with the picked card, or with null when a tile is deselected. Null brings back the
// placeholder and leaves the tray alone; a card fills the big picture and the slots, then flips
// the tray, which lowers it if it was up.
void TeamerEquipmentScreen::choose(const cards::CardPtr& card) {
    clearShown();
    // Leaves one selected tile at most: the others are cleared, and with no card all of them are.
    for (auto& tile : tiles)
        if (tile && (!card || tile->cardData != card)) tile->clearSelectState();
    chosen = card;
    auto placeholder = layout.member("frame_trainequip_role_0");
    if (!card) {
        if (placeholder) placeholder->show();
        return;
    }
    if (placeholder) placeholder->hide();
    bigCard = cards::createCard(layout.node("frame_trainequip_role_1"), cards::lookOf(*card));
    cards::addCardsRes(cards::lookOf(*card));
    // A piece the store does not hold is skipped.
    for (auto uuid : card->equips())
        if (auto piece = uuid ? equip::getEquipData(uuid) : nullptr) place(piece);
    toggleTray();
}

// Alternates between two actions. With nobody chosen it opens the strip. With a footballer chosen
// and openStrip false, the first tap clears the view and sets openStrip, and the next tap opens
// the strip and resets it.
void TeamerEquipmentScreen::footballerButton() {
    if (!chosen) openStrip = true;
    if (openStrip) {
        buildFootballerStrip();
        toggleTray();
        openStrip = false;
        return;
    }
    openStrip = true;
    // The footballer stays chosen; only the view is cleared.
    clearShown();
    if (auto w = layout.member("frame_trainequip_role_0")) w->show();
}

// Empties the slot on screen before the request is answered, keeping the piece in the callback so
// that a failure can put it back. An empty slot takes the same path with a null piece, which is
// how its list of free pieces gets opened.
void TeamerEquipmentScreen::slotTapped(int n) {
    if (!chosen || n < 1 || n > 4) return;
    auto piece = worn[static_cast<std::size_t>(n - 1)] ? worn[static_cast<std::size_t>(n - 1)]->data : nullptr;
    auto& row = worn[static_cast<std::size_t>(n - 1)];
    if (row) row->remove();
    row = nullptr;
    if (auto bg = layout.member(slotName("frame_trainequip_equipbg_", n))) bg->show();
    std::weak_ptr<TeamerEquipmentScreen> weak = shared_from_this();
    equip::unequip(
        [weak, n, piece](const Error& err) {
            auto p = weak.lock();
            if (!p || p->agent->removed()) return;
            if (err) {
                // The piece is still on the card: back into its slot, no list.
                engine::log::print("teamerequipment: unequip failed: " + err.text());
                if (piece) p->place(piece);
                return;
            }
            // The list is built after the answer, so a piece the store has freed by then is among
            // the choices.
            p->buildEquipStrip(n);
            p->toggleTray();
        },
        chosen->uuid(), n);
}

// Reached from a row's listener and from the tutorial's equip hook. The order matters: place()
// tests belong to decide on the equip action, then the tray goes down, then the list is rebuilt
// without this piece.
void TeamerEquipmentScreen::equipped(const equip::EquipPtr& piece, const Error& err) {
    if (agent->removed() || !piece) return;
    if (err) {
        // Nothing changed on the card, so nothing changes on screen.
        engine::log::print("teamerequipment: equip failed: " + err.text());
        return;
    }
    place(piece);
    toggleTray();
    // A piece without a prototype has no type to read, so the kind already listed is used again.
    buildEquipStrip(piece->prototype ? piece->prototype->type : stripKind, piece->uuid);
}

// Replaces the holder and with it the tiles drawn under it, then binds a new scroller to count
// items of the given pitch. Both strips use it, so just one can exist at a time.
void TeamerEquipmentScreen::newStrip(int count, double pitch) {
    if (stripHolder) stripHolder->remove();
    auto content = layout.node("frame_trainequip_down_content");
    stripHolder = engine::Node::create();
    content->addChild(stripHolder);
    // The tiles hang from their centre; the strip starts at the clip's left edge, halfway down.
    stripTiles = engine::Node::create();
    stripHolder->addChild(stripTiles);
    // For footballers the origin is (66.5, 100), half of 133 and half of 200, so the first tile
    // starts flush with the left edge.
    stripTiles->setPosition(pitch / 2, kStripHeight / 2);
    scroller = component::createHorizontalScroll(agent, content, pitch, kTouchWidth, kTouchHeight, kContentWidth - 13,
                                                 kPhysics, stripHolder);
    scroller->bindScollNode(count);
    // The empty notice is touched only when a footballer is chosen; before that it keeps its state
    // from the layout.
    if (auto notice = layout.member("frame_trainequip_noequipment")) {
        if (chosen && count == 0)
            notice->show();
        else if (chosen)
            notice->hide();
    }
}

// Clears rows and tiles alike, since either strip may have been showing. Tile centres lie 133
// apart: x = 0, 133, 266 from the origin set by newStrip().
void TeamerEquipmentScreen::buildFootballerStrip() {
    for (auto& r : rows) r->remove();
    rows.clear();
    tiles.clear();
    stripKind = 0;
    newStrip(static_cast<int>(footballers.size()), kCardPitch);
    std::weak_ptr<TeamerEquipmentScreen> weak = shared_from_this();
    double x = 0;
    for (const auto& card : footballers) {
        auto tile = component::createFootballerCard(agent, stripTiles, card, x, 0);
        // A position in the formation marks the tile as being in the line-up.
        tile->showInField(formation::getFormationPos(card->uuid()).has_value());
        tile->addTapListener([weak](const cards::CardPtr& picked) {
            if (auto p = weak.lock()) p->choose(picked);
        });
        tiles.push_back(tile);
        x += kCardPitch;
    }
}

// Lists the free pieces of one kind, 143 apart. tiles is emptied too, so the tutorial's select
// step fails while this strip is up.
void TeamerEquipmentScreen::buildEquipStrip(int kind, std::int64_t leaveOut) {
    for (auto& r : rows) r->remove();
    rows.clear();
    tiles.clear();
    stripKind = kind;
    auto list = freeList(kind, leaveOut);
    newStrip(static_cast<int>(list.size()), kEquipPitch);
    std::weak_ptr<TeamerEquipmentScreen> weak = shared_from_this();
    double x = 0;
    for (const auto& piece : list) {
        auto row = component::newEquipCom(agent, stripTiles, x, 0, piece, 1);
        // The footballer's uuid is bound when the row is made, so rows have to be rebuilt for a
        // different footballer.
        if (chosen)
            row->addListener(
                [weak, piece](const Error& err) {
                    if (auto p = weak.lock()) p->equipped(piece, err);
                },
                chosen->uuid());
        rows.push_back(row);
        x += kEquipPitch;
    }
}

// Flips trayUp at once, not at the end of the move, so code that runs meanwhile sees the new
// state. From rest at 0 the tray goes to -210 and the mask to -580; the next call brings both back
// to 0.
void TeamerEquipmentScreen::toggleTray() {
    auto down = layout.node("frame_trainequip_down");
    auto mask = layout.node("frame_trainequip_up");
    if (!down || !mask) return;
    double toDown = trayUp ? 0 : kTrayUpY, toMask = trayUp ? 0 : kMaskUpY;
    trayUp = !trayUp;
    // Input stays locked during the move, since a second flip under way would start from a
    // half-moved tray.
    tipbox::lockUI();
    moving_ = true;
    std::weak_ptr<TeamerEquipmentScreen> weak = shared_from_this();
    // moveDistance takes an offset, so the target is turned into one from the current position: at
    // -210 with target 0 the offset is 210.
    gameui::trailer::moveDistance(agent, mask, kTraySeconds, 0.0, toMask - mask->position().y);
    // The unlock stands outside the weak check, so the lock is lifted even when the screen is gone
    // by the end of the move.
    gameui::trailer::moveDistance(agent, down, kTraySeconds, 0.0, toDown - down->position().y, [weak] {
        if (auto p = weak.lock()) p->moving_ = false;
        tipbox::unlockUI();
    });
}

bool TeamerEquipmentScreen::noticeShown() const { return memberShown("frame_trainequip_noequipment"); }

}  // namespace velmora::teamerequipment
