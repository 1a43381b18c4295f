/*
 * Shows one card's details in two panels that slide in, then fills nine ability bars. make()
 * builds the layout hidden, show() resolves the card and writes the texts, and the end of the
 * entry slide starts fillBars(). onHide() slides the panels out and releases the card's resources
 * after a delay. The flags shown_ and hidden_ let each instance open and close once; delayed
 * callbacks hold the screen weakly and check that it still exists.
 */
#include "scripts/ui/roledetail.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/global.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/ui/soundDispose.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::roledetail {

using engine::Value;

namespace {

struct State {
    // Weak, so this state never keeps a closed screen alive; current() then returns null.
    std::weak_ptr<RoleDetailScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(RoleDetailScreen::make(agent));
});

const char* const kFields[9] = {"speBase", "strBase", "shoBase", "intBase", "steBase",
                                "pasBase", "driBase", "awaBase", "figBase"};
const std::pair<const char*, const char*> kLabels[] = {
    {"font_teamrole_0_1", "速度"},       {"font_teamrole_0_2", "力量"},       {"font_teamrole_0_3", "射门"},
    {"font_teamrole_0_7", "拦截"},       {"font_teamrole_0_9", "抢断"},       {"font_teamrole_0_4", "传球"},
    {"font_teamrole_0_5", "盘带"},       {"font_teamrole_0_6", "意识"},       {"font_teamrole_0_8", "扑救"},
    {"font_teamrole_info_0_1", "国籍:"}, {"font_teamrole_info_0_3", "位置:"}, {"font_teamrole_info_0_4", "球队:"},
    {"font_teamrole_info_0_5", "技能:"}, {"font_teamrole_info_0_6", "生日:"}, {"font_teamrole_info_0_7", "身高:"},
    {"font_teamrole_info_0_8", "体重:"}};

// Strings pass through and numbers are formatted; a missing field or another type gives empty
// text, which leaves its label blank.
std::string plain(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumber()) return engine::numberText(v.asNumber());
    return {};
}

}  // namespace

// Counts from 1, like the layout's member names: 1 gives "speBase", 9 gives "figBase", and 0 or 10
// gives null.
const char* barField(int i) { return i >= 1 && i <= 9 ? kFields[i - 1] : nullptr; }

// A base of half kScale gives 0.5. A base above kScale stays at 1 and a negative one at 0, so a
// bar cannot run past its frame.
double barFraction(double base) { return std::clamp(base / kScale, 0.0, 1.0); }

// Id 0 means the card has no skill and reads "无", while an id absent from the skill list gives
// empty text.
std::string skillText(long long skillId) {
    if (skillId == 0) return "无";
    auto& names = cards::skillInfoList();
    auto it = names.find(static_cast<int>(skillId));
    return it == names.end() ? std::string() : it->second;
}

// Tries the most specific source first: a card object passed directly, then an owned card by uuid,
// then a new card built from "id" or, without that, "roleId". An unknown uuid falls through to the
// ids. If building a card throws, the error is logged and the result is null, with no further
// source tried.
cards::CardPtr cardOf(const Value& v) {
    if (auto held = v.as<component::CardValue>()) return held->card;
    if (!v.isTable()) return nullptr;
    if (auto uuid = engine::record::wholeOf(v.get("uuid")))
        if (auto owned = cards::getCards(*uuid)) return owned;
    try {
        if (auto id = engine::record::wholeOf(v.get("id"))) return cards::newWithId(*id);
        if (auto id = engine::record::wholeOf(v.get("roleId"))) return cards::newWithId(*id);
    } catch (const std::exception& e) {
        engine::log::print(std::string("roledetail: ") + e.what());
    }
    return nullptr;
}

std::shared_ptr<RoleDetailScreen> current() { return state().screen.lock(); }

std::shared_ptr<RoleDetailScreen> RoleDetailScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<RoleDetailScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(opener, kLayout,
                                           {"frame_roledesc_father", "frame_teamrole_role", "frame_teamrole_R"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    s->layout.root->hide();
    // Replaces the screen remembered before, so current() answers with the newest one built.
    state().screen = s;
    auto father = s->layout.node("frame_roledesc_father");
    ui::getOrRegisterNode(opener, father);
    funcs::createCut(father, funcs::CutRect{0, 0, 960, 640});
    // Both panels wait off the screen for their slide.
    s->layout.node("frame_teamrole_role")->setPosition(-300, s->layout.node("frame_teamrole_role")->position().y);
    s->layout.node("frame_teamrole_R")->setPosition(960, s->layout.node("frame_teamrole_R")->position().y);
    std::weak_ptr<RoleDetailScreen> weak = s;
    opener->destroyed.add([weak] {
        // Covers an agent that goes while the screen is still open. Once hidden_ is set, the
        // release belongs to the delayed step in onHide(), and doing it here as well would release
        // the card's resources twice.
        if (auto p = weak.lock(); p && p->card && !p->hidden_) cards::removeCardsRes(cards::lookOf(*p->card));
    });
    registerSelectors(s->layout.selectors, {{"bt_teamrole_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

// A call without a usable card returns before shown_ is set, so a later call with a card can still
// open the screen. After onHide() it cannot be opened again.
void RoleDetailScreen::show(const engine::Values& args) {
    if (shown_ || hidden_) return;
    card = args.empty() ? nullptr : cardOf(args[0]);
    if (!card) {
        engine::log::print("roledetail: shown without a card");
        return;
    }
    shown_ = true;
    layout.root->show();
    // Paired with one removeCardsRes, either in onHide() or when the agent is destroyed.
    cards::addCardsRes(cards::lookOf(*card));
    fill();
    std::weak_ptr<RoleDetailScreen> weak = shared_from_this();
    agent->timeout(kSlideAfter, [weak] {
        auto p = weak.lock();
        // The screen may have been closed during the delay; starting the entry slide then would
        // work against the closing one.
        if (!p || p->hidden_) return;
        p->tweens_ = newUIChangeEffect(p->agent);
        p->tweens_->cardsEffectTwoSize({p->layout.node("frame_teamrole_role"), p->layout.node("frame_teamrole_R")},
                                       tweenTables::lists(tweenTables::kRoleDetail, "EnterArgs"), [weak] {
                                           // The bars wait for the panels to arrive, and a screen
                                           // closed during the slide leaves them unfilled.
                                           if (auto q = weak.lock(); q && !q->hidden_) {
                                               q->arrived_ = true;
                                               q->fillBars();
                                           }
                                       });
    });
}

void RoleDetailScreen::fill() {
    const Card& c = *card;
    auto f16 = sysfonts::sysfont16();
    auto put = [&](const char* member, const std::string& text) {
        component::setSysText(layout.member(member), f16, text);
    };
    if (auto holder = layout.member("frame_teamrole_role"))
        bigCard = component::createBigRole(agent, holder, card, false);
    social::addLogo(layout.node("frame_teamrole_teamlogo"), c.quality(), 0.5);
    put("font_teamrole_name", component::cardName(c));
    Value leader = c.get("leadernum");
    // "leaderPower" is read only when "leadernum" is missing; a "leadernum" of 0 is shown as it
    // is.
    put("font_teamrole_leadership", plain(leader.isNil() ? c.get("leaderPower") : leader));
    for (int i = 1; i <= 5; ++i)
        if (auto w = layout.member("bg_teamrole_star_" + std::to_string(i))) {
            // The record is checked first, so a card without "intsylv" lights no star. A value of
            // 3 shows stars 1 to 3 and hides 4 and 5.
            bool on = !c.record().get("intsylv").isNil() && i <= c.intsylv();
            on ? w->show() : w->hide();
        }
    put("font_teamrole_info_1", plain(c.get("country")));
    put("font_teamrole_info_4", plain(c.get("club")));
    put("font_teamrole_info_6", plain(c.get("birthday")));
    put("font_teamrole_info_7", plain(c.get("height")));
    put("font_teamrole_info_8", plain(c.get("weight")));
    for (const auto& [member, text] : kLabels) put(member, text);
    if (auto info = layout.member("font_teamrole_information")) {
        component::setSysText(info, f16, plain(c.get("desc")));
        if (auto t = component::textOf(info)) t->setMaxWidth(360);
    }
    // At most one of the four frames stays visible, the one whose number equals the card's
    // visibility; a value outside 1 to 4 hides them all.
    for (int i = 1; i <= 4; ++i)
        if (auto w = layout.member("frame_teamrole_fame_" + std::to_string(i)))
            i == c.visibility() ? w->show() : w->hide();
    auto lines = cards::locationNames();
    auto line = lines.find(c.location());
    put("font_teamrole_info_3", line == lines.end() ? std::string() : line->second);
    put("font_teamrole_info_5", skillText(c.get("skillId").asInt(0)));
}

// Needs card set, which show() guarantees before it schedules the slide that leads here. The bar
// and the marker are clamped through barFraction(), but the text shows the raw base, so a base
// above kScale still reads in full beside a full bar.
void RoleDetailScreen::fillBars() {
    auto f16 = sysfonts::sysfont16();
    for (int i = 1; i <= 9; ++i) {
        double base = card->get(kFields[i - 1]).asNumber(0);
        double to = barFraction(base);
        auto frame = layout.node("frame_teamrole_" + std::to_string(i));
        if (frame) {
            auto bar = barProgress::newBarProgress(frame, kBar, kBarWidth, kBarHeight, "right", to);
            funcs::SamplerEffectPng(bar);
            bars[static_cast<std::size_t>(i - 1)] = bar;
            std::weak_ptr<engine::Node> weakBar = bar;
            // The callback gets a progress factor f and scales the target by it: with to = 0.8, f
            // = 0.5 sets 0.4. The bar is held weakly because its node may go before the animation
            // ends.
            social::animate(agent, kFillSeconds, [weakBar, to](double f) {
                auto b = weakBar.lock();
                if (auto p = b ? std::dynamic_pointer_cast<BarProgress>(b->presentation()) : nullptr)
                    p->setValue(to * f);
            });
        }
        if (auto marker = layout.node("bg_roledesc_explight_" + std::to_string(i))) {
            // The start position is taken once and each step is computed from it, so the moves do
            // not add up. With to = 0.5 and f = 1 the marker stands half of kBarWidth to the
            // right, level with the bar's value.
            double x0 = marker->position().x;
            std::weak_ptr<engine::Node> weakMarker = marker;
            social::animate(agent, kFillSeconds, [weakMarker, x0, to](double f) {
                if (auto m = weakMarker.lock()) m->setPosition(x0 + kBarWidth * to * f, m->position().y);
            });
        }
        soundDispose::skip2();
        component::setSysText(layout.member("font_teamrole_" + std::to_string(i)), f16, engine::numberText(base));
    }
    filled_ = true;
}

// Returns -1 for an index outside 1 to 9 or a bar not yet built, which keeps both apart from a
// real value of 0.
double RoleDetailScreen::barValue(int i) const {
    auto b = i >= 1 && i <= 9 ? bars[static_cast<std::size_t>(i - 1)] : nullptr;
    auto p = b ? std::dynamic_pointer_cast<BarProgress>(b->presentation()) : nullptr;
    return p ? p->getValue() : -1;
}

// Flips only the root's visibility; the card, its resources and the flags stay as they are. Before
// a successful show() it does nothing.
void RoleDetailScreen::tryShow() {
    if (!shown_) return;
    layout.root->getNode()->visible() ? layout.root->hide() : layout.root->show();
}

void RoleDetailScreen::onHide(const engine::Values&) {
    // A second hide must not schedule another release of the same card's resources.
    if (hidden_) return;
    hidden_ = true;
    std::weak_ptr<RoleDetailScreen> weak = shared_from_this();
    // Handed to the closing slide, so the root stays visible while the panels move out and is
    // hidden kHideAfter later.
    auto done = [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->agent->timeout(kHideAfter, [weak] {
            auto q = weak.lock();
            if (!q) return;
            q->layout.root->hide();
            // Null when the screen was closed before the entry slide had started.
            if (q->tweens_) q->tweens_->remove();
            // No card is held if the screen was hidden without a successful show(), so there is
            // nothing to release.
            if (q->card) cards::removeCardsRes(cards::lookOf(*q->card));
        });
    };
    auto effect = newUIChangeEffect(agent);
    effect->cardsEffectTwoSize({layout.node("frame_teamrole_role"), layout.node("frame_teamrole_R")},
                               tweenTables::lists(tweenTables::kRoleDetail, "CloseArgs"), done);
}

bool RoleDetailScreen::press(const std::string& selector) const {
    return component::fireTap(layout.selectors, selector);
}

std::string RoleDetailScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

// A member missing from the layout, or one without a node, counts as not shown.
bool RoleDetailScreen::shown(const std::string& member) const {
    auto w = layout.member(member);
    return w && w->getNode() && w->getNode()->visible();
}

}  // namespace velmora::roledetail
