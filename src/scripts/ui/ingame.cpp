/*
 * Draws the scoreboard over a running match and lets the player end that match early. create()
 * builds the layout and its handlers; the match then pushes names, goals, clock and half change in
 * through the setters, which pass their texts on to write(). skip() is the way back: it completes
 * the score, halts the play, sends a report where one is due and reaches the scene's loadBalance
 * through finish(). The links are read at each use, since the play core may enter after the
 * display is built.
 */
#include "scripts/ui/ingame.hpp"

#include <cmath>
#include <numbers>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/transition.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/headlessPorts.hpp"
#include "scripts/core/skip.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/scene/stages.hpp"
#include "scripts/teamIcon.hpp"

namespace velmora::ingame {

using engine::Value;

namespace {
constexpr int kClubFps = 12;
constexpr double kScoreScale = 1.4;
const engine::Color kClockTint{255 / 255.0f, 216 / 255.0f, 0, 1};

uiManager::ScreenRegistrar reg(kModule,
                               [](const engine::Agent::Ptr& agent, const Value& scene,
                                  const engine::Values& args) -> uiManager::ScreenPtr {
                                   auto links = scene.as<SceneLinks>();
                                   // Without links an empty set stands in, so the methods can test
                                   // the fields of links_ without testing links_ itself.
                                   if (!links) links = std::make_shared<SceneLinks>();
                                   Value input = args.size() > 0 ? args[0] : Value();
                                   std::optional<int> flag;
                                   if (args.size() > 1 && args[1].isNumber()) flag = static_cast<int>(args[1].asInt());
                                   return Ingame::create(agent, links, input, flag);
                               });

// Quarter-sine easing: fast at the start, slow at the end.
double quarterSine(double p) { return std::sin(p * std::numbers::pi / 2); }

Value recordValue(const match::MatchRecord& r) {
    Value goals = Value::table();
    for (const auto& g : r.goals) {
        Value entry = Value::table();
        entry.set("name", g.name);
        entry.set("time", g.time);
        goals.push(entry);
    }
    Value t = Value::table();
    t.set("goals", goals);
    t.set("shoot", r.shoot);
    t.set("steal", r.steal);
    t.set("foul", r.foul);
    t.set("corner", r.corner);
    // The key is left out while no score is set, so a reader can tell that from a score of 0.
    if (r.score) t.set("score", *r.score);
    return t;
}
}  // namespace

Value recordsValue(const std::array<match::MatchRecord, 2>& records) {
    return Value::list({recordValue(records[0]), recordValue(records[1])});
}

Ingame::Ingame(const engine::Agent::Ptr& agent, std::shared_ptr<SceneLinks> links, Value input, std::optional<int> flag)
    : agent_(agent), links_(std::move(links)), input_(std::move(input)), flag_(flag) {}

std::shared_ptr<Ingame> Ingame::create(const engine::Agent::Ptr& agent, std::shared_ptr<SceneLinks> links,
                                       engine::Value input, std::optional<int> flag) {
    // The constructor is private, so make_shared cannot reach it. build() has to wait until the
    // shared pointer owns the object: inside the constructor weak_from_this() would be empty and
    // the skip button would do nothing.
    std::shared_ptr<Ingame> self(new Ingame(agent, std::move(links), std::move(input), flag));
    self->build();
    return self;
}

void Ingame::build() {
    // Members the layout lacks are logged as they are used; the match plays on without them.
    layout_ = component::buildOnOwnStage(agent_, kLayout, {});
    component::goWithScreen(agent_, layout_);
    rootNode = layout_.root;
    // The debug setting hides this group at the start; setMatchTime() shows it once the clock is
    // far enough.
    if (debugcfg::current().gameskip.value_or(false))
        if (auto rt = member("Node_RT_battle")) rt->hide();
    if (auto half = member("bg_ingame_half")) half->show();
    if (auto second = member("bg_ingame_secondhalf")) second->hide();
    write("font_ingame_leftname", "", sysfonts::sysfont20());
    write("font_ingame_rightname", "", sysfonts::sysfont20());
    write("font_ingame_time", "", sysfonts::sysfont20());
    // Side 1, on the left, is the player and side 2 the opponent until secondHalf() swaps the
    // logos.
    setLogo(1, input_.get("player").get("resId").asInt(0));
    setLogo(2, input_.get("enemys").get("resId").asInt(0));
    std::weak_ptr<Ingame> weak = weak_from_this();
    registerSelectors(layout_.selectors, {{"bt_ingame_jumpover",
                                           [weak] {
                                               if (auto self = weak.lock()) self->skip();
                                           }},
                                          {"bt_ingame_speed", [] {}},
                                          {"bt_ingame_speedup", [] {}}});
    debugSelectors(layout_.selectors);
}

Ingame::~Ingame() = default;

void Ingame::show(const engine::Values&) {
    if (rootNode) rootNode->show();
}

void Ingame::onHide(const engine::Values&) {
    if (rootNode) rootNode->hide();
}

void Ingame::tryShow() {
    if (!rootNode) return;
    if (rootNode->getNode() && rootNode->getNode()->visible())
        hide();
    else
        show({});
}

void Ingame::write(const std::string& name, const std::string& text, const std::shared_ptr<TextFont>& font) {
    auto w = member(name);
    if (!w) {
        engine::log::print(std::string("ingame: ") + kLayout + " has no member " + name);
        return;
    }
    component::setSysText(w, font, text);
}

std::string Ingame::textOf(const std::string& name) const {
    auto t = component::textOf(member(name));
    return t ? t->text() : std::string();
}

// A side other than 2 counts as left, here as in setTeamScore() and setLogo().
void Ingame::setTeamName(int side, const std::string& name) {
    write(side == 2 ? "font_ingame_rightname" : "font_ingame_leftname", name, sysfonts::sysfont20());
}

void Ingame::setTeamScore(int side, int goals) {
    std::string name = side == 2 ? "font_ingame_right" : "font_ingame_left";
    write(name, engine::numberText(static_cast<std::int64_t>(goals)), sysfonts::sysfont20());
    if (auto w = member(name); w && w->getNode()) w->getNode()->setScale(kScoreScale);
}

void Ingame::setMatchTime(const std::string& text) {
    write("font_ingame_time", text, sysfonts::sysfont20());
    if (auto w = member("font_ingame_time"); w && w->getNode()) w->getNode()->setMaskColor(kClockTint);
    // Half of the match's time is compared with 50: a time of 100 gives 50 and shows nothing yet,
    // 102 gives 51 and shows the group. The flag lets this happen once, and without a scene the
    // check is left to a later call.
    if (skipShownByClock_ || !links_->scene) return;
    if (links_->scene->match().time() / 2 > kSkipAfterMinutes) {
        skipShownByClock_ = true;
        if (auto rt = member("Node_RT_battle")) rt->show();
    }
}

void Ingame::secondHalf() {
    // A second call would mirror the banner back and swap the jerseys again, so the change runs
    // once.
    if (secondHalf_) return;
    secondHalf_ = true;
    if (auto half = member("bg_ingame_half")) half->hide();
    if (auto second = member("bg_ingame_secondhalf")) second->show();
    if (auto banner = member("bg_battle_banner")) {
        auto [sx, sy] = banner->getScale();
        banner->setScale(-sx, sy);
    }
    auto red = member("bg_ingame_redjersey"), blue = member("bg_ingame_bluejersey");
    if (red && blue) {
        // Both x positions are read before either jersey moves; otherwise the second would get the
        // place just written.
        double rx = red->getPosition().first, bx = blue->getPosition().first;
        red->setPosition(bx);
        blue->setPosition(rx);
    }
    setLogo(1, input_.get("enemys").get("resId").asInt(0));
    setLogo(2, input_.get("player").get("resId").asInt(0));
}

void Ingame::setLogo(int side, long long resId) {
    // The comparison picks the index: side 1 gives slot 0 and side 2 slot 1. The old node is
    // removed and cleared first, so the early returns below leave the slot empty instead of
    // showing the former logo.
    engine::Node::Ptr& slot = logos_[side == 2];
    if (slot) slot->remove();
    slot = nullptr;
    auto frame = member(side == 2 ? "frame_ingame_righticon" : "frame_ingame_lefticon");
    if (!frame || !frame->getNode()) {
        engine::log::print(std::string("ingame: ") + kLayout + " has no logo frame for side " + std::to_string(side));
        return;
    }
    teamIcon::TeamLogo shown = teamIcon::teamLogo(resId);
    // A club crest comes from a sprite sheet and is drawn if the sheet has an action of that name.
    // When the sheet itself is missing, nothing is drawn and nothing is logged here.
    if (shown.club) {
        auto clubs = scene::sheetOrNone("ingame", teamIcon::kClubSheet, kClubFps, 1);
        if (clubs && clubs->checkAction(shown.frame))
            slot = animation::newSpriteWith(frame->getNode(), agent_, clubs, SpriteAction{shown.frame});
        else if (clubs)
            engine::log::print(std::string("ingame: ") + teamIcon::kClubSheet + " has no crest " + shown.frame);
        return;
    }
    // A logo index outside the table (the decided-match sample's 0) leaves the frame empty.
    if (!shown.image) {
        engine::log::print("ingame: no team logo " + std::to_string(resId) + "; the frame stays empty");
        return;
    }
    slot = scene::picture(frame->getNode(), *shown.image);
    slot->setScale(kLogoScale);
}

// Sets two timers at the same moment, for 0.3 s and 0.6 s. The white node is optional: without a
// root it is not made, yet both callbacks still fire, so play that waits for them goes on. It
// starts at alpha 0; halfway up the sine gives about 0.71, and halfway down 1 - 0.71 leaves 0.29.
void Ingame::highLight(std::function<void()> atWhite, std::function<void()> faded) {
    auto rootWidget = layout_.root;
    engine::Node::Ptr flash;
    if (rootWidget && rootWidget->getNode()) {
        flash = engine::Node::create();
        rootWidget->getNode()->addChild(flash);
        flash->setPresentation(std::make_shared<presentations::Rect>(0, -640, 1920, 1280));
        flash->setAlpha(0);
    }
    std::weak_ptr<engine::Node> weak = flash;
    auto agent = agent_;
    if (flash)
        transition::timePeriod(agent, kFlashFade, [weak](double p) {
            if (auto n = weak.lock()) n->setAlpha(quarterSine(p));
        });
    // Play goes on by these two timers, as without a display.
    agent->timeout(kFlashFade, [weak, agent, atWhite = std::move(atWhite)] {
        if (weak.lock())
            transition::timePeriod(agent, kFlashFade, [weak](double p) {
                if (auto n = weak.lock()) n->setAlpha(1 - quarterSine(p));
            });
        if (atWhite) atWhite();
    });
    agent->timeout(2 * kFlashFade, [weak, faded = std::move(faded)] {
        if (auto n = weak.lock()) n->remove();
        if (faded) faded();
    });
}

engine::Node::Ptr Ingame::createMask() {
    // No pointer to the mask is kept here, so the caller has to remove the node it gets; without a
    // root it gets null.
    if (!layout_.root || !layout_.root->getNode()) return nullptr;
    auto view = engine::screen::viewSize();
    auto mask = engine::Node::create();
    layout_.root->getNode()->addChild(mask);
    mask->setPresentation(std::make_shared<presentations::Rect>(0, -view.height, view.width, view.height));
    return mask;
}

void Ingame::showSkip(bool shown) {
    if (auto frame = member("frame_ingame_jumpover")) shown ? frame->show() : frame->hide();
}

bool Ingame::press(const std::string& button) {
    auto it = layout_.selectors.find(button);
    if (it == layout_.selectors.end()) return false;
    // A button without a tap event still gives true: the result tells that the selector exists,
    // not that something ran.
    if (auto tapped = it->second.get<const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&>())
        tapped->fire(nullptr, nullptr, it->second.uiNode);
    return true;
}

void Ingame::skip() {
    match::MatchScene* ms = links_->scene;
    // Before the play core has entered there is no score to complete. The tap is not used up then,
    // so a later one still works.
    if (skipped_ || !ms) return;
    // One skip sends at most one report.
    skipped_ = true;
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(member("bt_ingame_jumpover"))) b->setEnabled(false);
    match::Scene& s = ms->scene();
    // Both records must carry a score after this call, since they are compared below without a
    // test.
    auto records = match::completeScore(ms->match(), s);
    // Play stops here for good, also under a cut-in that would resume it, so
    // nothing after the skip can change the score it reports.
    ms->match().halt();
    // Flag 1 ends the match with no report and no reward, and it is tested first, so it also holds
    // for a PVP match.
    if (flag_ == 1) return finish(records, false, Value());
    // A decided match ends as its natural end does: no report, an empty reward.
    if (s.isPVP) return finish(records, true, Value::table());
    // The player's record is the first: 2:1 sends level.win, while 1:1 sends level.lose because a
    // draw does not pass the comparison.
    std::string cmd = *records[0].score > *records[1].score ? "level.win" : "level.lose";
    auto report = links_->report ? links_->report : std::make_shared<match::UnansweredReport>();
    // The reply may come after the screen is gone, so the callback holds it weakly and carries its
    // own copy of the records.
    std::weak_ptr<Ingame> weak = weak_from_this();
    report->send(cmd, [weak, records](const Value& retval) {
        auto self = weak.lock();
        if (!self) return;
        // Without a reply the result screen comes all the same, without a reward.
        if (retval.isTable())
            self->finish(records, true, retval);
        else
            self->finish(records, false, Value());
    });
}

void Ingame::finish(std::array<match::MatchRecord, 2> records, bool withReward, Value reward) {
    // The scene is read again, since a reply can arrive well after skip() looked at it. Without
    // the scene or loadBalance no result screen is asked for.
    match::MatchScene* ms = links_->scene;
    if (!links_->loadBalance || !ms) return;
    links_->loadBalance(match::BalanceArgs{records, withReward, std::move(reward), ms->setup().input});
}

}  // namespace velmora::ingame
