/*
 * Shows players and page positions as small widgets, each built from a layout whose named members
 * are then filled, shown or hidden. The create functions at the end pack their arguments into
 * Values and construct through the class registry; the initialisers near the top unpack the same
 * positions and call init. init has to come before the other calls, because it sets the agent and
 * the layout root they use. The pitch heads also share one entrance presenter in the module state,
 * which each new head replaces.
 */
#include "scripts/ui/component/cardSubWidgets.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/cardActions.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::component {

using engine::Value;

namespace {

struct State {
    CardPresenterPtr people;  // the one entrance presenter every head plays through
};
State& state() { return engine::moduleState<State>(); }

// An index past the end gives an empty Value, so an initialiser can be called with fewer
// arguments. A missing optional one then takes its default, and a missing required one fails the
// check in init.
Value at(std::span<const Value> a, std::size_t i) { return i < a.size() ? a[i] : Value(); }
// The counterpart of holdCard: a value that holds no CardValue comes back as a null card.
cards::CardPtr cardIn(const Value& v) {
    auto held = v.as<CardValue>();
    return held ? held->card : nullptr;
}
Value holdCard(cards::CardPtr c) { return c ? Value(std::make_shared<CardValue>(std::move(c))) : Value(); }

// Accepts a number, or a string made only of digits. The limit of 18 characters keeps std::stoll
// inside 64 bits, so it cannot throw for overflow; "-5", " 7" and an empty string give no result.
std::optional<std::int64_t> wholeIn(const Value& v) {
    if (v.isNumber()) return v.asInt();
    if (v.isString() && !v.asString().empty() && v.asString().size() < 19 &&
        v.asString().find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(v.asString());
    return std::nullopt;
}

ClassModule bigRoleClass("CreateBigRole", "", [] {
    return ClassSpec{
        .make = makeObject<CreateBigRole>,
        .initialisers = {{"", initialiser<CreateBigRole>([](CreateBigRole& self, std::span<const Value> a) {
                              // The name is shown only for a real boolean true; a number 1 in that
                              // position counts as false.
                              self.init(at(a, 0).as<engine::Agent>(), at(a, 1).as<gameui::UIBase>(), cardIn(at(a, 2)),
                                        at(a, 3).isBool() && at(a, 3).asBool());
                              return Value();
                          })}}};
});
ClassModule formClass("FootballerForm", "", [] {
    return ClassSpec{
        .make = makeObject<FootballerForm>,
        .initialisers = {{"", initialiser<FootballerForm>([](FootballerForm& self, std::span<const Value> a) {
                              self.init(at(a, 0).as<engine::Agent>(), nodeIn(at(a, 1)), at(a, 2));
                              return Value();
                          })}}};
});
ClassModule headClass("footballTeamIcon", "", [] {
    return ClassSpec{
        .make = makeObject<footballTeamIcon>,
        .initialisers = {{"", initialiser<footballTeamIcon>([](footballTeamIcon& self, std::span<const Value> a) {
                              self.init(at(a, 0).as<engine::Agent>(), nodeIn(at(a, 1)), cardIn(at(a, 2)),
                                        at(a, 3).asNumber(0));
                              return Value();
                          })}}};
});
ClassModule dotClass("gameui.CreateOneDot", "", [] {
    return ClassSpec{.make = makeObject<CreateOneDot>,
                     .initialisers = {{"", initialiser<CreateOneDot>([](CreateOneDot& self, std::span<const Value> a) {
                                           // Left out, i and n are both 1, which dotX places at 0:
                                           // a single centred dot.
                                           self.init(at(a, 0).as<engine::Agent>(), at(a, 1).as<gameui::UIBase>(),
                                                     static_cast<int>(at(a, 2).asNumber(1)),
                                                     static_cast<int>(at(a, 3).asNumber(1)));
                                           return Value();
                                       })}}};
});

const char* const kLines[] = {"cf", "mf", "df", "gk"};

}  // namespace

// ---- the large card ----

void CreateBigRole::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const cards::CardPtr& card,
                         bool showName) {
    // The card is required here, unlike in footballTeamIcon, because it is dereferenced below
    // without another test.
    check(agent && parent && card, "CreateBigRole needs an agent, a parent and a card");
    agent_ = agent;
    rootNode = gameui::newCCB(agent, parent, kBigRoleLayout, &symbols, &selectors).root;
    if (auto holder = member("frame_people_3_role"); holder && holder->getNode())
        cards::createCard(holder->getNode(), cards::lookOf(*card));
    showMember("frame_people_3_name", showName);
    auto name = member("font_people_3_name");
    setSysText(name, sysfonts::sysfont20(), cardName(*card));
    if (name && name->getNode()) name->getNode()->setMaskColor({1, 1, 1, 1});
    const char* const badges[] = {"bg_people_3_cf", "bg_people_3_mf", "bg_people_3_df", "bg_people_1_gk"};
    // Locations outside 1 to 4 show no badge, and the range test also guards the array index.
    // Location 4 picks the last entry, whose name has a different number from the other three.
    if (int line = card->location(); line >= 1 && line <= 4) showMember(badges[line - 1], true);
}

void CreateBigRole::addListener(std::function<void()> callback) {
    selectCallback = callback ? std::move(callback) : std::function<void()>(nop);
    // The tap captures its own copy of the callback and not the widget, so it needs no live
    // CreateBigRole. Assigning selectCallback afterwards does not change what this tap calls. An
    // empty callback has become nop by now, so the tap still plays its sound.
    auto cb = selectCallback;
    onTap("bt_people_3_role", agent_, [cb] {
        soundDispose::train_5();
        cb();
    });
}

void CreateBigRole::remove() {
    if (rootNode) rootNode->remove();
}

// ---- the name plate ----

void FootballerForm::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& record) {
    check(agent && parent, "FootballerForm needs an agent and a parent node");
    rtAgent = agent;
    // The parent is a bare node here, so it is wrapped in a FatherRecord to serve as the layout's
    // parent.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    rootNode = gameui::newCCB(agent, father, kFormLayout, &symbols, &selectors).root;
    auto id = wholeIn(record.get("id"));
    // resId is also tried when id is present but is not a whole number.
    if (!id) id = wholeIn(record.get("resId"));
    // A given location wins. Without one the line is the third digit of the id: 10234 gives 2. Ids
    // shorter than three characters leave line_ at 0, so no icon is shown and the record is
    // logged.
    if (auto loc = wholeIn(record.get("location")))
        line_ = static_cast<int>(*loc);
    else if (id && std::to_string(*id).size() >= 3)
        line_ = std::to_string(*id)[2] - '0';
    if (line_ >= 1 && line_ <= 4)
        showMember(std::string("frame_framerolename_") + kLines[line_ - 1], true);
    else
        engine::log::print("FootballerForm: no line for " + record.toString());
    std::string name;
    // A text name in the record is used as it is, even when empty. Otherwise the prototype found
    // by id supplies it, and with neither the label is set to empty text.
    if (Value n = record.get("name"); n.isString())
        name = n.asString();
    else if (auto proto = id ? cards::getPrototype(*id) : nullptr)
        name = proto->name;
    auto label = member("font_framerolename_name");
    setSysText(label, sysfonts::sysfont14(), name);
    if (label && label->getNode()) label->getNode()->setMaskColor({0, 0, 0, 1});
}

void FootballerForm::setPosition(double x, double y) { rootNode->getNode()->setPosition(x, y); }
std::pair<double, double> FootballerForm::getPosition() const {
    auto p = rootNode->getNode()->position();
    return {p.x, p.y};
}

void FootballerForm::serialMove(double seconds, double x, double y, std::function<void()> callback) {
    // The trailer takes a distance, so the target is turned into an offset from where the plate
    // stands now: from (10, 20) to (50, 0) it moves by (40, -20).
    auto from = rootNode->getNode()->position();
    gameui::trailer::moveDistance(rtAgent, rootNode->getNode(), seconds, x - from.x, y - from.y,
                                  callback ? std::move(callback) : nop);
}

// ---- the pitch head ----

void footballTeamIcon::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                            double wait) {
    // A null card is allowed: the head is then built without a picture, and updataFootballIcon can
    // supply one later.
    check(agent && parent, "footballTeamIcon needs an agent and a parent node");
    _rtAgent = agent;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    ccb = gameui::newCCB(agent, father, kHeadLayout, &symbols, &selectors).root;
    // At the parent's own offset, inside the parent, as the court places its heads.
    ccb->getNode()->setPosition(parent->position().x, parent->position().y);
    // The card must be stored before drawPicture, which reads it from data.
    data = std::move(card);
    moveTime = wait;
    drawPicture();
    showMember("bg_people_2_s", false);
    // This member holds the picture just drawn, so a new head does not show its card straight
    // away.
    showMember("bg_people_2_role", false);
    showMember("font_people_2_name", false);
    // The presenter is shared, so this replaces the one earlier heads would have used. Their
    // pending entrances then play through the newest presenter, created on this head's agent.
    state().people = peopleaction::create(agent);
    if (auto bt = member("bt_people_2_role"); bt && bt->getNode()) funcs::SamplerEffectPng(bt->getNode());
}

void footballTeamIcon::drawPicture() {
    auto holder = member("bg_people_2_role");
    // Without a card or a holder node nothing is drawn and cardNode keeps its value, which is why
    // updataFootballIcon clears it first.
    if (data && holder && holder->getNode()) cardNode = cards::createSmallCard(holder->getNode(), cards::lookOf(*data));
}

void footballTeamIcon::setFootballTeamName() {
    setSysText(member("font_people_2_name"), sysfonts::sysfont14(), data ? cardName(*data) : std::string());
}

void footballTeamIcon::hideFootballTeamName() {
    showMember("font_people_2_name", false);
    showMember("bg_people_2_name", false);
}

void footballTeamIcon::addListener(std::function<void(const cards::CardPtr&, const HeadPtr&)> callback) {
    // The weak pointer keeps the tap handler from holding the head alive. data is read when the
    // tap comes, so after updataFootballIcon the callback gets the new card. shared_from_this
    // requires the head to be owned by a shared_ptr.
    std::weak_ptr<footballTeamIcon> self = std::static_pointer_cast<footballTeamIcon>(shared_from_this());
    onTap("bt_people_2_role", _rtAgent, [self, callback] {
        if (auto p = self.lock(); p && callback) callback(p->data, p);
    });
}

void footballTeamIcon::clearSelectBgs() { showMember("bg_people_2_s", false); }

void footballTeamIcon::moveTo(std::function<void()> callback) {
    std::weak_ptr<footballTeamIcon> self = std::static_pointer_cast<footballTeamIcon>(shared_from_this());
    // Both the head and the presenter are looked up when the delay ends, not when moveTo is
    // called. If either is gone the entrance is skipped and the callback is not run, so nothing
    // essential should depend on it.
    _rtAgent->timeout(moveTime, [self, callback] {
        auto p = self.lock();
        auto& people = state().people;
        if (!p || !people) return;
        people->startAction(p->symbols, callback ? callback : nop);
    });
}

void footballTeamIcon::createLightCircle() {
    auto holder = member("bg_people_2_s");
    if (!holder || !holder->getNode()) return;
    try {
        // A failure to load the sheet is logged and the head goes on without its circle.
        auto ani = aniCacher::getAni(kCircleSheet, 12, 1);
        animation::newSpriteWith(holder->getNode(), _rtAgent, ani, SpriteAction(std::string("circle")));
    } catch (const std::exception& e) {
        engine::log::print(std::string("footballTeamIcon: ") + e.what());
    }
}

void footballTeamIcon::setAlphaCcb(double r, double g, double b) {
    if (auto w = member("bg_people_2_role"); w && w->getNode()) {
        // Only the three colour parts change; the current alpha is read first and put back.
        auto c = w->getNode()->maskColor();
        w->getNode()->setMaskColor({float(r), float(g), float(b), c.a});
    }
}

void footballTeamIcon::updataFootballIcon(cards::CardPtr card) {
    // The old picture goes before the new card is stored, and the reset leaves no stale node
    // behind when the new card is null. The name label keeps its old text until
    // setFootballTeamName is called again.
    if (cardNode) cardNode->remove();
    cardNode.reset();
    data = std::move(card);
    index = Value();
    drawPicture();
}

void footballTeamIcon::remove() {
    if (ccb) ccb->remove();
}

// ---- the page dot ----

double dotX(int i, int n) { return n % 2 == 0 ? (i - n / 2 - 1) * 30.0 + 15 : (i - n / 2 - 1) * 30.0; }

void CreateOneDot::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int i, int n) {
    check(agent && parent, "CreateOneDot needs an agent and a parent");
    rtAgent = agent;
    fatherNode = parent;
    rootNode = gameui::newCCB(agent, parent, kDotLayout, &symbols, &selectors).root;
    // i counts from 1. For n = 4 the dots land at -45, -15, 15 and 45, the extra 15 putting the
    // centre between the middle two; for n = 3 they land at -30, 0 and 30.
    rootNode->getNode()->setPosition(dotX(i, n), 0);
}
void CreateOneDot::dotShow() { showMember("bg_dot", true); }
void CreateOneDot::dotHide() { showMember("bg_dot", false); }
void CreateOneDot::remove() {
    if (rootNode) rootNode->remove();
}

// ---- construction ----

BigRolePtr createBigRole(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const cards::CardPtr& card,
                         bool showName) {
    // The order must match the positions read by this class's initialiser above; the same holds
    // for the other create functions. A null card travels as an empty Value and fails the check in
    // init.
    Value a[] = {Value(agent), Value(parent), holdCard(card), Value(showName)};
    return construct<CreateBigRole>(requireClass("CreateBigRole"), "new", a);
}
FormPtr createFootballerForm(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& record) {
    Value a[] = {Value(agent), Value(std::make_shared<NodeValue>(parent)), record};
    return construct<FootballerForm>(requireClass("FootballerForm"), "new", a);
}
FormPtr createFootballerForm(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                             const cards::CardPtr& card) {
    // With a null card the record stays empty, so the plate is built with no icon and an empty
    // name.
    Value record = Value::table();
    if (card) {
        record.set("id", Value(static_cast<double>(card->id())));
        // Passing the location makes init use the card's own line instead of the id's third digit.
        record.set("location", Value(static_cast<double>(card->location())));
        record.set("name", card->get("name"));
    }
    return createFootballerForm(agent, parent, record);
}
HeadPtr createTeamIcon(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                       double wait) {
    Value a[] = {Value(agent), Value(std::make_shared<NodeValue>(parent)), holdCard(std::move(card)), Value(wait)};
    return construct<footballTeamIcon>(requireClass("footballTeamIcon"), "new", a);
}
DotPtr createOneDot(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, int i, int n) {
    Value a[] = {Value(agent), Value(parent), Value(i), Value(n)};
    // The registered name includes the "gameui." prefix, and the two strings have to stay equal.
    return construct<CreateOneDot>(requireClass("gameui.CreateOneDot"), "new", a);
}

}  // namespace velmora::component
