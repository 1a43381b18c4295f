/*
 * Shows a screen with a panel about one of the player's cards and a list of teams, two to a row,
 * that move in after opening and out before closing. make() builds it all once: the panel, the row
 * nodes with their teams, then a timer that starts the entrance. The team entries are made up on
 * the spot, with a fixed name and a drawn avatar, and each team draws its own figures. Closing
 * runs in steps, from the moves through a short wait to hiding the stage, and closing_ and effect_
 * record how far it has come. Callbacks that may come late hold the screen weakly and check that
 * it still exists.
 */
#include "scripts/ui/match/fameChallenge.hpp"

#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::fameChallenge {

using engine::Value;

namespace {

constexpr double kLogoScale = 0.5, kCardScale = 0.6, kInfoWidth = 285;
constexpr long long kDrawLow = 100, kDrawHigh = 500, kAvatars = 5;
constexpr const char* kFormation = "4-4-3";

// Registers the factory under kModule during static initialisation, so the screen can be opened by
// name without other code calling make().
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(FameScreen::make(agent));
});

ClassModule rowClass(kRowClass, "", [] {
    return ClassSpec{.make = makeObject<FamousTeam>,
                     .initialisers = {{"", initialiser<FamousTeam>([](FamousTeam& self, std::span<const Value> a) {
                                           // A missing argument reads as an empty Value, so x and
                                           // y fall back to 0.
                                           auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                                           self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)), at(2),
                                                     at(3).asNumber(0), at(4).asNumber(0));
                                           return Value();
                                       })}}};
});

long long draw(long long lo, long long hi) { return engine::Engine::get().random().range(lo, hi); }

// Rounds down, so 71.9 shows as 71; anything but a number gives an empty text rather than a zero.
std::string wholeText(const Value& v) { return v.isNumber() ? engine::numberText(std::floor(v.asNumber())) : ""; }

}  // namespace

// ---- a team's row ----

void FamousTeam::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& entry, double x,
                      double y) {
    check(agent && parent, "FamousTeam needs an agent and a parent node");
    rtAgent = agent;
    team = entry;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    ccb = gameui::newCCB(agent, father, kRowLayout, &symbols, &selectors).root;
    ccb->getNode()->setPosition(x, y);
    Value avatar = entry.get("avatar");
    auto holder = member("frame_framefamous_icon");
    // The logo needs a numeric avatar, a picture known for it and the holder. If one is missing,
    // the row is still built, just without a logo.
    if (auto image = avatar.isNumber() ? teamIcon::logo(avatar.asInt()) : std::nullopt; image && holder)
        if (auto logo = matchPictures::picture(holder->getNode(), *image, "FamousTeam")) logo->setScale(kLogoScale);
    Value name = entry.get("name");
    // A name may come as text or as a number; a number is shown without its fraction.
    component::setSysText(member("font_framefamous_teamname"), sysfonts::sysfont16(),
                          name.isString() ? name.asString() : wholeText(name));
    component::setSysText(member("font_framefamous_formation"), sysfonts::sysfont16(), kFormation);
    // Drawn when the row is built and not read from the entry, so the same team shows other
    // figures each time the screen is made.
    battle = draw(kDrawLow, kDrawHigh);
    cost = draw(kDrawLow, kDrawHigh);
    component::setSysText(member("font_framefamous_battle"), sysfonts::sysfont16(), std::to_string(battle));
    component::setSysText(member("font_framefamous_cost"), sysfonts::sysfont16(), std::to_string(cost));
}

void FamousTeam::showSuccess(bool flag) { showMember("bg_framefamous_success", flag); }

void FamousTeam::addListener(std::function<void()> callback) {
    onTap("bt_framefamous_button", rtAgent, [callback] {
        if (callback) callback();
    });
}

FamousTeamPtr createFamousTeam(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const Value& team,
                               double x, double y) {
    // The order must match the initialiser of rowClass: agent, parent, entry, x, y.
    Value a[] = {Value(agent), Value(std::make_shared<component::NodeValue>(parent)), team, Value(x), Value(y)};
    return construct<FamousTeam>(requireClass(kRowClass), "new", a);
}

// ---- the screen ----

std::shared_ptr<FameScreen> FameScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<FameScreen>();
    // build() takes weak pointers to the screen, which are empty until a shared_ptr owns it, so
    // this cannot move into the constructor.
    s->build(agent);
    return s;
}

void FameScreen::build(const engine::Agent::Ptr& agent) {
    agent_ = agent;
    layout_ = component::buildOnOwnStage(agent, kLayout,
                                         {"frame_famous_L", "frame_famous_list_content", "frame_famous_role"});
    component::goWithScreen(agent, layout_);
    rootNode = layout_.root;
    // The agent, its timers and the button handlers all keep closures; with strong pointers they
    // would hold the screen alive.
    std::weak_ptr<FameScreen> weak = weak_from_this();
    agent->destroyed.add([weak] {
        if (auto s = weak.lock()) s->layout_.remove();
    });
    leftPanel();

    auto list = layout_.member("frame_famous_list_content");
    if (auto view = funcs::createScrollView(agent, list, kListW, kListH)) {
        // Dividing by 2.0 keeps the half, and ceil gives an odd last team a row of its own: 7
        // teams make 3.5, so 4 rows, where whole division would give 3.
        view->setContentSize(kListW, std::ceil(kTeams / 2.0) * kRowHeight);
        view->setScroll();
        view->setScissor();
    }
    std::vector<Value> entries;
    for (int k = 1; k <= kTeams; ++k) {
        Value e = Value::table();
        e.set("name", "1");
        e.set("avatar", draw(1, kAvatars));
        entries.push_back(e);
    }
    // The rows stand beside the scroll view, so they do not move with it.
    for (int k = 1; k <= kTeams; ++k) {
        // An odd k opens a row and the even k after it joins it at kSecondX. The height uses the
        // count before the new row is added: k = 5 finds two rows and stands at 2 * kRowHeight,
        // and k = 6 shares that row.
        if (k % 2 == 1) {
            auto row = engine::Node::create();
            list->getNode()->addChild(row);
            row->setPosition(kRowStartX, kRowHeight * static_cast<double>(rows_.size()));
            rows_.push_back(row);
        }
        auto team = createFamousTeam(agent, rows_.back(), entries[static_cast<std::size_t>(k - 1)],
                                     k % 2 == 1 ? 0 : kSecondX, 0);
        team->addListener(nop);
        teams_.push_back(team);
    }
    // Made before the timer below, whose callback uses it without a test.
    effect_ = newUIChangeEffect(agent);
    agent->timeout(kEntranceDelay, [weak] {
        auto s = weak.lock();
        // A hide during the delay has set closing_; the entrance is then dropped so that it does
        // not run against the closing moves on the same nodes.
        if (!s || s->closing_) return;
        s->effect_->cardsEffect(s->rows_, tweenTables::lists(tweenTables::kFameSelector, "EnterArgs"), 0);
        s->effect_->cardsEffect({s->layout_.node("frame_famous_L")},
                                tweenTables::lists(tweenTables::kFameSelector, "LeftEnterArgs"), 0);
    });
    registerSelectors(layout_.selectors, {{"bt_famous_close", [weak] {
                                               if (auto s = weak.lock()) s->hide();
                                           }}});
    debugSelectors(layout_.selectors);
}

void FameScreen::leftPanel() {
    component::setSysText(layout_.member("font_famous_physical"), sysfonts::sysfont14(),
                          std::to_string(userInfo::getFriendpoint()) + "/" + std::to_string(kFriendPointsMax));
    cards::CardPtr card;
    // The loop runs to the end, so if two cards had the same id the later one would be used.
    for (const auto& c : cards::getMyCards())
        if (c->uuid() == kCardUuid) card = c;
    if (!card) engine::log::print("fameChallenge: no card of instance id 1; the panel shows the friend points only");
    if (card) {
        // createCard may give nothing, so the scale is set only on a card that was made.
        card_ = cards::createCard(layout_.node("frame_famous_role"), cards::lookOf(*card));
        if (card_) card_->setScale(kCardScale);
    }
    auto info = layout_.member("font_famous_info");
    Value desc = card ? card->get("desc") : Value();
    component::setSysText(info, sysfonts::sysfont14(), desc.isString() ? desc.asString() : "");
    if (auto t = component::textOf(info)) t->setMaxWidth(kInfoWidth);
    // The labels count from 1 and kAttributes from 0. Without a card the labels are set to empty,
    // so no text from the layout is left standing.
    for (int k = 1; k <= 10; ++k)
        component::setSysText(layout_.member("font_famous_" + std::to_string(k)), sysfonts::sysfont14(),
                              card ? wholeText(card->get(kAttributes[k - 1])) : "");
}

// Only shows the stage. The entrance belongs to build(), so showing the screen again does not
// replay it.
void FameScreen::show(const engine::Values&) {
    if (layout_.stage) layout_.stage->show();
    shownNow_ = true;
}

void FameScreen::onHide(const engine::Values&) {
    // A second hide during the closing moves is ignored; it would start them and the final timer
    // again.
    if (closing_) return;
    // No effect object means an earlier close has already run to its end, so a screen shown again
    // is hidden at once, without moves.
    if (!effect_) {
        if (layout_.stage) layout_.stage->hide();
        shownNow_ = false;
        return;
    }
    closing_ = true;
    std::weak_ptr<FameScreen> weak = weak_from_this();
    effect_->cardsEffect({layout_.node("frame_famous_L")},
                         tweenTables::lists(tweenTables::kFameSelector, "LeftCloseArgs"), 0);
    // Only the rows' moves carry the callback: when they end, the wait of kLeaveDelay begins, and
    // the stage is hidden after it. The panel's moves are not waited for.
    effect_->cardsEffect(rows_, tweenTables::lists(tweenTables::kFameSelector, "CloseArgs"), 0, [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->agent_->timeout(kLeaveDelay, [weak] {
            auto s = weak.lock();
            if (!s) return;
            if (s->layout_.stage) s->layout_.stage->hide();
            s->shownNow_ = false;
            // Cleared together with effect_, which leaves the screen ready for show() and sends
            // the next hide down the short path above.
            s->closing_ = false;
            s->effect_->remove();
            s->effect_ = nullptr;
        });
    });
}

// shownNow_ stays true until the close is complete, so a call during the closing moves becomes
// another hide and is ignored, rather than a show.
void FameScreen::tryShow() { shownNow_ ? hide() : show({}); }

bool FameScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }

std::string FameScreen::textOf(const std::string& member) const { return component::textIn(layout_, member); }

}  // namespace velmora::fameChallenge
