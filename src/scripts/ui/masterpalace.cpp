/*
 * Shows a fixed list of card types as a scrolling grid of big tiles. PalaceScreen::make looks up
 * each type's prototype, turns it into a table Value with a random fame, and hands that to
 * createBigRole. That call goes through the class registry: its arguments are packed into Values,
 * and the initialiser registered here unpacks them by position and calls BigRoleTile::init. The
 * packing and unpacking orders must therefore stay the same.
 */
#include "scripts/ui/masterpalace.hpp"

#include <string>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/cardPictures.hpp"

namespace velmora::masterpalace {

using engine::Value;

namespace {

auto reg = component::registerScreen<PalaceScreen>(kModule);

// Indexed by location minus 1, so location 4 picks the gk badge.
const char* const kBadges[] = {"bg_people_1_position_cf", "bg_people_1_position_mf", "bg_people_1_position_df",
                               "bg_people_1_position_gk"};

ClassModule tileClass(kTileClass, "", [] {
    return ClassSpec{.make = makeObject<BigRoleTile>,
                     .initialisers = {{"", initialiser<BigRoleTile>([](BigRoleTile& self, std::span<const Value> a) {
                                           // A short argument list yields empty Values instead of
                                           // a read past its end.
                                           auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                                           Value cb = at(6);
                                           std::function<void()> callback;
                                           if (cb.isFunction()) callback = [cb] { cb.call(); };
                                           self.init(at(0).as<engine::Agent>(), static_cast<int>(at(1).asNumber(1)),
                                                     at(2).as<gameui::UIBase>(), at(3).asNumber(0), at(4).asNumber(0),
                                                     at(5), std::move(callback));
                                           return Value();
                                       })}}};
});

// The record a tile shows: the prototype's fields read by the tile, and a fame.
Value recordOf(const initCardPrototype::Prototype& p, long long fame) {
    // init reads "fame" and "location" back by these exact keys.
    Value r = Value::table();
    r.set("id", Value(static_cast<double>(p.id)));
    r.set("resId", Value(static_cast<double>(p.resId)));
    r.set("quality", Value(static_cast<long long>(p.quality)));
    r.set("location", Value(static_cast<long long>(p.location)));
    r.set("name", Value(p.name));
    r.set("fame", Value(fame));
    return r;
}

}  // namespace

std::shared_ptr<PalaceScreen> current() { return component::currentScreen<PalaceScreen>(); }

// Runs after construction, because shared_from_this needs the tile to be owned by a shared_ptr
// already. build comes first since the node and member lookups below search the layout it makes.
void BigRoleTile::init(const engine::Agent::Ptr& agent, int k, const gameui::WidgetPtr& p, double x, double y,
                       const Value& card, std::function<void()> cb) {
    build(agent, p, kTileLayout);
    setPos(x, y);
    number = k;
    record = card;
    callback = std::move(cb);
    if (auto frame = node("frame_people_role")) {
        if (auto look = cards::lookOf(card))
            if (auto picture = cards::createCard(frame, *look)) picture->setScale(kCardScale);
    }
    Value fame = card.isTable() ? card.get("fame") : Value();
    // A fame of 120 reads "120/240"; a record without a numeric fame reads "/240".
    component::setSysText(member("font_people_fame"), sysfonts::sysfont18(),
                          (fame.isNumber() ? std::to_string(fame.asInt()) : std::string()) + "/240");
    showMember("bg_people_1_" + std::to_string(k), true);
    Value line = card.isTable() ? card.get("location") : Value();
    if (line.isNumber() && line.asInt() >= 1 && line.asInt() <= 4) showMember(kBadges[line.asInt() - 1], true);
    // The tile holds these selectors, so a strong pointer in the handler would keep it alive
    // through itself.
    std::weak_ptr<BigRoleTile> weak = std::static_pointer_cast<BigRoleTile>(shared_from_this());
    registerSelectors(selectors, {{"bt_people_button", [weak] {
                                       if (auto t = weak.lock(); t && t->callback) t->callback();
                                   }}});
}

TilePtr createBigRole(const engine::Agent::Ptr& agent, int k, const gameui::WidgetPtr& parent, double x, double y,
                      const Value& record, std::function<void()> callback) {
    // An empty callback is passed as an empty Value, which the initialiser does not take for a
    // function; the tile then ignores taps.
    Value cb = callback ? Value::function([callback](std::span<const Value>) {
        callback();
        return Value();
    })
                        : Value();
    Value a[] = {Value(agent), Value(static_cast<long long>(k)), Value(parent), Value(x), Value(y), record, cb};
    return construct<BigRoleTile>(requireClass(kTileClass), "new", a);
}

std::shared_ptr<PalaceScreen> PalaceScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<PalaceScreen>();
    s->buildLayout(agent, kLayout, {}, false);
    for (std::int64_t id : kTypes) {
        auto proto = cards::getPrototype(id);
        // Drawn before the prototype check, so an unknown type still uses up its number.
        long long fame = engine::Engine::get().random().range(kFameMin, kFameMax);
        if (!proto) {
            engine::log::print("masterpalace: no card type " + std::to_string(id));
            continue;
        }
        s->records.push_back(recordOf(*proto, fame));
    }
    std::weak_ptr<PalaceScreen> weak = s;
    registerSelectors(s->layout.selectors, {{"bt_masterpalace_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    auto holder = s->member("frame_masterpalace_role");
    // Without the holder the screen is returned with its records but a null scroll and no tiles.
    if (!holder) {
        engine::log::print("masterpalace: no frame_masterpalace_role, no tiles");
        return s;
    }
    s->scroll = funcs::createScrollView(agent, holder, 1000, 540);
    // Rounds up: 8 records give (8 + 3) / 4 = 2 rows, and a content height of 2 * 348 + 50 = 746.
    auto rows = (static_cast<int>(s->records.size()) + kPerRow - 1) / kPerRow;
    s->scroll->setContentSize(1000, rows * kTileGapY + 50);
    s->scroll->setScroll();
    s->scroll->setScissor();
    // Tiles are numbered by their place in records, so a skipped type leaves no hole. Tile 6 sits
    // at column 1, row 1, counted from 0: x 230, y 348.
    for (std::size_t i = 0; i < s->records.size(); ++i) {
        int k = static_cast<int>(i + 1);
        s->tiles.push_back(createBigRole(agent, k, s->scroll->container, ((k - 1) % kPerRow) * kTileGapX,
                                         ((k - 1) / kPerRow) * kTileGapY, s->records[i]));
        debugSelectors(s->tiles.back()->selectors);
    }
    return s;
}

}  // namespace velmora::masterpalace
