// The screens and popups of the hub as one stack, against the scripted
// server (tests/fixtures/desktop.json): each one is opened over the screen
// that opens it, a grid of points over its background is tapped as a player
// taps, and nothing beneath it may fire or send a request. Then it closes and
// the hub answers again.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "launcher/base.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/login.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/launcher.hpp"
#include "scripts/ui/mainui.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiManager.hpp"
#include "support/NetFixture.hpp"
#include "support/Taps.hpp"

namespace {

using engine::Value;
namespace ui = velmora::ui;
namespace uiManager = velmora::uiManager;

// Every guide of the scripts marked done, so that none starts over the screens.
constexpr const char* kAllGuidesDone =
    R"({"retval": {"1": 1, "2": 1, "3": 1, "4": 1, "5": 1, "6": 1, "11": 1, "12": 1, "13": 1, "14": 1, "15": 1,
        "16": 1, "201": 1, "202": 1, "203": 1, "301": 1, "302": 1, "401": 1, "402": 1, "501": 1, "502": 1,
        "503": 1, "1001": 1, "1002": 1, "1003": 1, "1004": 1, "1301": 1, "1302": 1}})";

// The touch nodes of every root, depth first.
void collect(const ui::NodePtr& n, std::vector<ui::NodePtr>& out) {
    // The node goes in before its children, and nothing is filtered here: hidden, disabled and
    // gesture-less nodes are listed too. A caller that needs only answering nodes must test them
    // with live.
    out.push_back(n);
    for (const auto& c : n->children()) collect(c, out);
}
// The list holds shared pointers, so a node stays allocated while a caller walks the list, even if
// it is taken out of the tree meanwhile.
std::vector<ui::NodePtr> allTouchNodes() {
    std::vector<ui::NodePtr> out;
    for (const auto& r : ui::roots()) collect(r, out);
    return out;
}

// Drawn and answering: alive, shown with every node above it, on a shown stage.
bool live(const ui::Node& n) {
    // The order of the checks matters: a content root is accepted before its stage is asked for,
    // and a plain root before its display node is, so neither is refused for lacking what the
    // later checks want.
    if (n.removed() || n.disabled()) return false;
    if (n.isContentRoot()) return true;
    auto st = n.stage();
    if (!st || st->isRemoved() || !st->visible()) return false;
    if (n.isRoot()) return true;
    auto d = n.displayNode();
    if (!d || !d->alive()) return false;
    // One hidden ancestor is enough to hide the node, so the climb goes on until a display node
    // has no parent.
    for (; d; d = d->parent())
        if (!d->visible()) return false;
    return true;
}

// What fires on the nodes beneath the screen under test, counted from `watch`.
class Beneath {
public:
    // Call it once the screens beneath are open and before the one under test opens: whatever
    // exists at that moment counts as beneath, whatever comes later as the screen's own. It is
    // meant for one call per object, since a second would add a second set of handlers and log
    // each event twice.
    void watch() {
        nodes_.clear();
        for (const auto& n : allTouchNodes()) {
            nodes_.insert(n.get());
            keep_.push_back(n);
            // A node without gestures gets no handlers, but it is already in nodes_, so isBeneath
            // still knows it.
            if (!n->gestures()) continue;
            auto& ev = n->events();
            // The handlers stay on the nodes after a Beneath local to a test is destroyed. Each
            // holds its own reference to the log, so one that fires during teardown still writes
            // to a living vector.
            auto log = fired_;
            // The description is made now, so a logged position is where the node was when
            // watching began, even if it has moved by the time it fires.
            std::string what = describe(*n);
            ev.evTapped.add([log, what](auto&&...) { log->push_back("tap " + what); });
            ev.evTouchDown.add([log, what](auto&&...) { log->push_back("touch " + what); });
            ev.evHolded.add([log, what](auto&&...) { log->push_back("hold " + what); });
            ev.evDragBegin.add([log, what](auto&&...) { log->push_back("drag " + what); });
        }
        // Emptied in place and not replaced by a new vector, because the handlers hold this very
        // one.
        fired_->clear();
    }
    bool isBeneath(const ui::Node* n) const { return nodes_.count(n) > 0; }
    std::vector<std::string> fired() const { return *fired_; }
    void clear() { fired_->clear(); }

private:
    // Gives the screen position of the node's local origin, cut to whole numbers: an origin at
    // 480.7, 20.2 reads "a node at 480,20". A display node that is on no stage reads 0,0.
    static std::string describe(const ui::Node& n) {
        auto d = n.displayNode();
        if (!d) return "a root";
        auto p = d->stage() ? d->stage()->worldToScreen(d->localToStage({0, 0})) : engine::Vec2{0, 0};
        return "a node at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
    std::set<const ui::Node*> nodes_;
    std::vector<ui::NodePtr> keep_;  // so that no address is reused by a node of the screen under test
    std::shared_ptr<std::vector<std::string>> fired_ = std::make_shared<std::vector<std::string>>();
};

// In screen coordinates, as tapAt takes them and screenToLocal converts them.
struct Point {
    double x, y;
};

class ScreenStack : public testsupport::NetFixture {
protected:
    // The scripted replies and the silent sound backend are in place before the login sends its
    // first request. After that each stage waits for the one before it: login, account data, then
    // the hub, whose reply callbacks run only as frames are advanced.
    void SetUp() override {
        NetFixture::SetUp();
        server().loadScript(fixture("desktop.json"));
        server().answer("user.guideinfo", engine::json::parse(kAllGuidesDone));
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        velmora::autoRecSerMsg::load();
        std::optional<velmora::Error> got;
        velmora::base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        bool fetched = false;
        velmora::login::fetchInfo([](int) {}, [&](const velmora::Error&) { fetched = true; });
        ASSERT_TRUE(runUntil([&] { return fetched; }, 900));
        velmora::mainui::load();
        // A current hub is not enough: its gold text must be filled as well, which shows that the
        // hub has been given its figures. The lambda also leaves the hub in the member that the
        // helpers use.
        ASSERT_TRUE(runUntil([&] {
            hub = velmora::mainui::current();
            return hub && !hub->text("font_mainui_gold").empty();
        }));
        advance(1.5);
    }
    // The fixture object outlives TearDown, so the hub is let go by hand before the base takes the
    // engine down. The audio backend is likewise unset while the object it points to still exists.
    void TearDown() override {
        hub.reset();
        engine::audio::useBackend(nullptr);
        NetFixture::TearDown();
    }

public:
    // Opens a screen over the hub as its buttons do, and lets its entrance play.
    uiManager::ScreenPtr openOverHub(const std::string& name, const engine::Values& args = {}) {
        hub->openScreen(name, args);
        return waitFor(name);
    }
    // Builds a screen at once on the hub's agent and shows it with the arguments.
    uiManager::ScreenPtr openNow(const std::string& name, const engine::Values& args = {}) {
        auto s = uiManager::newUI(hub->agent, Value::table(), Value(name));
        // A screen that could not be built is returned as null after the same wait; a caller that
        // uses the result has to check it.
        if (s) s->show(args);
        advance(1.5);
        return s;
    }
    // Being registered is not enough, as the root node must also be shown on screen. EXPECT is
    // used because gtest's ASSERT macros return without a value and do not compile here; after a
    // timeout the failure is recorded and the result may be null, so callers assert on it.
    uiManager::ScreenPtr waitFor(const std::string& name) {
        EXPECT_TRUE(runUntil([&] {
            auto s = uiManager::registered(name);
            return s && s->rootNode && velmora::gameui::shownOnScreen(s->rootNode);
        })) << name
            << " opens";
        advance(1.5);
        return uiManager::registered(name);
    }

    // Whether a touch node of the screen on top (not beneath, not its cover) answers a touch there.
    bool ownWidgetAt(const Beneath& beneath, Point p) {
        // Any match counts, whichever node would win the touch. The point is only skipped by the
        // caller, so a widget partly hidden by another costs one tap and not a false failure.
        for (const auto& n : allTouchNodes()) {
            // Covers are left out on purpose. A cover spans the background, so counting it as a
            // widget would skip the very points where it has to hold the touch back.
            if (beneath.isBeneath(n.get()) || !n->gestures() || n->cover() != ui::Cover::none || !n->shape()) continue;
            if (!live(*n)) continue;
            auto local = n->screenToLocal(p.x, p.y);
            if (n->shape()->test(local.x, local.y)) return true;
        }
        return false;
    }
    // The argument is the number of requests received earlier, used as an index: with 40 before,
    // reading starts at the 41st. The ping is dropped so that it cannot be blamed on a tap.
    std::vector<std::string> requestsSince(std::size_t from) {
        std::vector<std::string> out;
        auto all = server().receivedCommands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i] != "other.ping") out.push_back(all[i]);
        return out;
    }

    // Taps a grid over the screen and the given points, skipping the screen's own widgets;
    // nothing beneath fires, no request goes out, no screen or dialog opens.
    void expectNothingBeneathAnswers(Beneath& beneath, const std::string& what, std::vector<Point> extra = {},
                                     bool someBackground = true, const std::vector<std::string>& own = {}) {
        // The given points are tapped first, then the grid: nine rows from y = 30 to 638 and ten
        // columns from x = 30 to 930, 90 points in all.
        std::vector<Point> points = std::move(extra);
        for (double y = 30; y < 640; y += 76)
            for (double x = 30; x < 960; x += 100) points.push_back({x, y});
        auto stackBefore = uiManager::stack();
        auto dialogsBefore = velmora::createConfirm::showing().size();
        auto sent = server().received().size();
        // Opening the screen may itself have fired something beneath, as when a step taps a button
        // of the screen below after watch was called. That is dropped here, so only the taps that
        // follow are judged.
        beneath.clear();
        int tapped = 0;
        for (Point p : points) {
            // Asked anew before each tap, because an earlier tap may have changed which widgets
            // are live.
            if (ownWidgetAt(beneath, p)) continue;
            testsupport::tapAt(p.x, p.y);
            ++tapped;
        }
        // A press effect opens its screen after it has played.
        advance(1.0);
        // Without this check a screen whose widgets fill every point would pass with nothing
        // tapped. Callers turn it off where that may rightly happen.
        if (someBackground) {
            EXPECT_GT(tapped, 0) << what << ": no background to tap";
        }
        // Compared with an empty list, and not by size, so that a failure prints which nodes fired
        // and where.
        EXPECT_EQ(beneath.fired(), std::vector<std::string>{}) << what;
        auto sentNow = requestsSince(sent);
        // Removes every occurrence of the commands the screen may send itself; a command outside
        // that list still fails the check.
        std::erase_if(sentNow, [&](const std::string& c) { return std::find(own.begin(), own.end(), c) != own.end(); });
        EXPECT_EQ(sentNow, std::vector<std::string>{}) << what;
        // Comparing the whole stack catches a screen that was closed or reordered by a tap as well
        // as one that was opened.
        EXPECT_EQ(uiManager::stack(), stackBefore) << what;
        EXPECT_EQ(velmora::createConfirm::showing().size(), dialogsBefore) << what;
    }

    // The hub's energy button answers: it asks about buying energy.
    void expectTheHubAnswers(const std::string& what) {
        // Counted relative to the dialogs already showing, so a leftover one cannot pass for the
        // answer to this tap.
        auto before = velmora::createConfirm::showing().size();
        testsupport::tapAt(480, 20);
        advance(1.0);
        auto shown = velmora::createConfirm::showing();
        // Has to be an ASSERT: the next lines take the last dialog, which an empty list does not
        // have.
        ASSERT_EQ(shown.size(), before + 1) << what << ": the hub's energy button answers again";
        EXPECT_EQ(shown.back()->kind(), 5);
        // Declined, so that the dialog is not left over the hub.
        shown.back()->press("bt_buyphysicalconfirm_no");
        advance(1.0);
    }

    void closeScreen(const uiManager::ScreenPtr& s, const std::string& name) {
        // An ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_TRUE(s) << name;
        s->hide();
        advance(2.0);
        // A screen without a root node counts as gone, just like one whose root is no longer
        // shown.
        EXPECT_FALSE(s->rootNode && velmora::gameui::shownOnScreen(s->rootNode)) << name << " is gone once closed";
    }

    // Gives nil when the account has no cards, so it must be called after the card list has
    // loaded.
    Value firstCard() const {
        auto cards = velmora::cards::getMyCards();
        return cards.empty() ? Value() : Value(std::make_shared<velmora::component::CardValue>(cards.front()));
    }

    velmora::mainui::HubPtr hub;
    std::shared_ptr<engine::audio::NullBackend> sound;
};

// ---- the screens the hub opens ----

struct HubScreen {
    // Serves both as the name the screen is registered under and as the name of the test case, so
    // it must be unique in the list and made of characters gtest accepts in test names.
    const char* name;
    std::vector<Point> seen;  // where a tap used to reach the hub
};

// gtest finds this by argument lookup and prints the name in place of the raw bytes of the row.
void PrintTo(const HubScreen& r, std::ostream* os) { *os << r.name; }

class ScreenOverTheHub : public ScreenStack, public ::testing::WithParamInterface<HubScreen> {};

TEST_P(ScreenOverTheHub, TakesEveryTouchAndGivesThemBackWhenClosed) {
    const HubScreen& row = GetParam();
    Beneath beneath;
    // Before the opening, so that the hub's nodes are the ones beneath and the new screen's are
    // not.
    beneath.watch();
    auto s = openOverHub(row.name);
    ASSERT_TRUE(s) << row.name;
    expectNothingBeneathAnswers(beneath, row.name, row.seen);
    closeScreen(s, row.name);
    expectTheHubAnswers(row.name);
}

// The point 480,20 is the hub's energy button, so a touch that leaks there shows up twice: as a
// fired node and as one more dialog.
INSTANTIATE_TEST_SUITE_P(Hub, ScreenOverTheHub,
                         ::testing::Values(HubScreen{"choice", {{72, 568}, {480, 20}, {950, 630}}},
                                           HubScreen{"managecenter", {{480, 20}}}, HubScreen{"dealcenter", {}},
                                           HubScreen{"traincenter", {}}, HubScreen{"stadium", {}},
                                           HubScreen{"activity", {}}, HubScreen{"mail", {}}, HubScreen{"books", {}},
                                           HubScreen{"friends", {}}, HubScreen{"dailyQuest", {{900, 250}}},
                                           HubScreen{"dailySign", {}}, HubScreen{"setting", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the popups over the hub ----

// Opens the popup over the hub; gives what closes it.
using PopupOpener = std::function<std::function<void()>(const engine::Agent::Ptr& hubAgent)>;
struct HubPopup {
    const char* name;
    PopupOpener open;
};

// The returned closer owns the dialog and keeps it alive until it is pressed. It stores the bare
// pointer to the button name, so pass a string literal.
std::function<void()> dialog(const engine::Agent::Ptr& agent, int mode, const char* text, const char* close) {
    auto d = velmora::createConfirm::create(agent, nullptr, text, mode);
    return [d, close] { d->press(close); };
}

const HubPopup kPopups[] = {
    {"confirm", [](const auto& a) { return dialog(a, 1, "确定要删除这位好友吗？", "bt_confirm_no"); }},
    {"notice", [](const auto& a) { return dialog(a, 6, "您的钻石不足，无法继续购买！", "bt_confirm_0bt_close"); }},
    {"cardBagFull", [](const auto& a) { return dialog(a, 7, "卡包已满", "bt_confirm_cardfull_close"); }},
    {"energyPurchase",
     [](const auto&) -> std::function<void()> {
         testsupport::tapAt(480, 20);  // the hub's own energy button
         // The openers are free functions without a fixture, so time is advanced on the engine
         // itself.
         engine::Engine::get().advance(1.0, 1.0 / 60);
         auto shown = velmora::createConfirm::showing();
         // With no dialog there is nothing to take from the list; the empty closer lets the test
         // go on to its own checks.
         if (shown.empty()) return [] {};
         return [d = shown.back()] { d->press("bt_buyphysicalconfirm_no"); };
     }},
    {"award",
     [](const auto& a) -> std::function<void()> {
         auto p = velmora::createShowAward::create(a, nullptr, engine::json::parse(R"({"gold": 100, "crystal": 5})"));
         p->initGetAwardInfo();
         // The callback is handed to the popup itself, so a strong pointer in it could keep the
         // popup alive through its own callback. The closer below holds the strong one, and a
         // popup already gone is simply skipped.
         std::weak_ptr<velmora::createShowAward::CreateShowAward> weak = p;
         p->playAwardAction([weak] {
             if (auto q = weak.lock()) q->AddCloseListener();
         });
         return [p] { p->close(); };
     }},
    {"instructions",
     [](const auto& a) -> std::function<void()> {
         auto p = velmora::component::createInstructions(a, engine::json::parse(R"({"text": "说明"})"));
         return [p] { p->close(); };
     }},
    {"levelStart",
     [](const auto& a) -> std::function<void()> {
         auto p = velmora::component::createLevelStart(a, "3级开启");
         return [p] { p->close(); };
     }},
    {"rewardTip",
     [](const auto& a) -> std::function<void()> {
         auto p = velmora::component::createTopTips(a);
         p->initAwardTipsInfo(Value(100), Value("gold"));
         return [p] { p->close(); };
     }},
    {"busyOverlay",
     [](const auto& a) -> std::function<void()> {
         velmora::tipbox::tip(a);
         // The overlay gives back no object to hold, so the closer goes through the module.
         return [] { velmora::tipbox::removetip(); };
     }},
};

void PrintTo(const HubPopup& r, std::ostream* os) { *os << r.name; }

class PopupOverTheHub : public ScreenStack, public ::testing::WithParamInterface<HubPopup> {};

TEST_P(PopupOverTheHub, TakesEveryTouchAndGivesThemBackWhenClosed) {
    const HubPopup& row = GetParam();
    Beneath beneath;
    beneath.watch();
    // Run after watch, so the popup's nodes are not counted as beneath. The closer is kept until
    // the taps are done, as it may be what holds the popup.
    auto close = row.open(hub->agent);
    advance(1.5);
    expectNothingBeneathAnswers(beneath, row.name, {{480, 20}, {72, 568}, {950, 630}});
    close();
    advance(1.5);
    expectTheHubAnswers(row.name);
}

INSTANTIATE_TEST_SUITE_P(Hub, PopupOverTheHub, ::testing::ValuesIn(kPopups),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- deeper: the screens that the hub's screens open ----

// A step of the way to the screen under test: opens the next screen over the current one.
using Step = std::function<void(ScreenStack&)>;
// The line between way and open is where watching starts: every screen opened by way is beneath,
// and what open adds is under test.
struct Deeper {
    const char* name;
    std::vector<Step> way;  // the screens it opens over, in turn
    Step open;              // opens it
    std::vector<Point> seen;
    std::vector<std::string> own = {};  // what it sends itself when its own area is tapped
};

// The tables are built before any fixture exists, so a step only remembers what to open and is
// given the running test's fixture later. This is why the fixture's helpers are public.
Step overHub(const char* name) {
    return [name](ScreenStack& t) { t.openOverHub(name); };
}
// Opened as a screen's buttons open the next one: behind the overlay, two frames later.
Step delayed(const char* name, engine::Values args = {}) {
    return [name, args](ScreenStack& t) {
        uiManager::showUI(t.hub->agent, Value::table(), Value(name), args);
        t.waitFor(name);
    };
}
Step atOnce(const char* name) {
    return [name](ScreenStack& t) { t.openNow(name); };
}
// The card is looked up when the step runs; when the table is built no cards are loaded yet.
Step withCard(const char* name) {
    return [name](ScreenStack& t) { t.openNow(name, {t.firstCard()}); };
}
// Goes through the real button of the screen below, so that button fires once while already
// watched; the log is emptied before the grid is tapped.
Step tapThenWait(Point p, const char* name) {
    return [p, name](ScreenStack& t) {
        testsupport::tapAt(p.x, p.y);
        t.waitFor(name);
    };
}

// In versusOverStageMap, for instance, three screens are opened in turn, a tap at 790,592 opens
// garenaVs, and the same point is then tapped again: this time the button below must stay silent.
// In arenaRank, 116,420 is the spot that sends a challenge when the arena is on top.
const Deeper kDeeper[] = {
    {"stageMapOverWorldTour",
     {overHub("choice"), delayed("worldTourChallenge")},
     delayed("matchLevel", {Value(1), Value(1)}),
     {}},
    {"versusOverStageMap",
     {overHub("choice"), delayed("worldTourChallenge"), delayed("matchLevel", {Value(1), Value(1)})},
     tapThenWait({790, 592}, "garenaVs"),
     {{790, 592}, {880, 530}}},
    {"clubChallenge", {overHub("choice")}, delayed("club"), {{72, 568}}},
    {"countryChallenge", {overHub("choice")}, delayed("countryChallenge"), {}},
    {"arena", {overHub("choice")}, delayed("arena"), {}},
    {"arenaRank", {overHub("choice"), delayed("arena")}, delayed("rank"), {{116, 420}}},
    {"squad", {overHub("managecenter")}, atOnce("teamMembers"), {}},
    {"formations", {overHub("managecenter")}, atOnce("teamform"), {}},
    {"tactics", {overHub("managecenter")}, atOnce("teamTactics"), {}},
    {"equipmentList", {overHub("managecenter")}, atOnce("teamequipment"), {}},
    {"warehouse", {overHub("managecenter")}, atOnce("teamwarehouse"), {}},
    {"feeding", {overHub("traincenter")}, atOnce("teamertrain"), {}},
    {"starTraining", {overHub("traincenter")}, atOnce("teamerscoop"), {}},
    {"breakThrough", {overHub("traincenter")}, atOnce("teamerbreak"), {}},
    {"awakening", {overHub("traincenter")}, atOnce("teamerawake"), {}},
    {"footballerEquipment", {overHub("traincenter"), atOnce("teamerscoop")}, withCard("teamerequipment"), {}},
    {"footballerDetail", {overHub("books")}, withCard("roledetail"), {}},
    {"kickGame", {overHub("stadium")}, withCard("kicktrain"), {}},
    {"saveGame", {overHub("stadium")}, withCard("savetrain"), {}},
    {"dribbleGame", {overHub("stadium")}, withCard("roulettetrain"), {}, {"train.minigame", "card.getInfo"}},
    {"sprintGame", {overHub("stadium")}, withCard("speedtrain"), {}, {"train.minigame", "card.getInfo"}},
    {"stealGame", {overHub("stadium")}, withCard("stealtrain"), {}, {"train.minigame", "card.getInfo"}},
    {"gameEndPanel",
     {overHub("stadium"), withCard("kicktrain")},
     [](ScreenStack& t) {
         auto cards = velmora::cards::getMyCards();
         if (cards.empty()) return;
         auto record =
             engine::json::parse(R"({"currentLevel": 3, "currentExp": 20, "id": 10003, "score": 7, "result": 3})");
         velmora::gamesActionEnd::run(t.hub->agent, cards.front())->showEffect(record, {}, {});
         // Lets the panel's effect play before the taps begin.
         engine::Engine::get().advance(3.0);
     },
     {{217, 242}, {807, 346}, {345, 618}, {490, 30}}},
    {"levelUp", {}, [](ScreenStack& t) { t.openNow("levelUp", {Value(6)}); }, {{480, 20}}},
};

void PrintTo(const Deeper& r, std::ostream* os) { *os << r.name; }

class OverAScreenOfTheHub : public ScreenStack, public ::testing::WithParamInterface<Deeper> {};

TEST_P(OverAScreenOfTheHub, TakesEveryTouchFromTheScreensBeneath) {
    const Deeper& row = GetParam();
    // Each step waits for its screen before the next one opens over it.
    for (const auto& step : row.way) step(*this);
    Beneath beneath;
    beneath.watch();
    row.open(*this);
    // The challenge maps drag all over the screen: only the points given are tapped there.
    expectNothingBeneathAnswers(beneath, row.name, row.seen, false, row.own);
}

INSTANTIATE_TEST_SUITE_P(Hub, OverAScreenOfTheHub, ::testing::ValuesIn(kDeeper),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- requests that a tap sends ----

TEST_F(ScreenStack, AnArenaChallengeGoesOutOncePerTapAndOpensOneVersusScreen) {
    openOverHub("choice");
    delayed("arena")(*this);
    // Three taps on one spot follow, at three moments: with the arena free, with the request under
    // way, and with the versus screen on top. Only the first may count, hence one request and one
    // garenaVs in the stack.
    testsupport::tapAt(116, 420);
    testsupport::tapAt(116, 420);  // while the challenge is answered
    ASSERT_TRUE(runUntil([] { return uiManager::registered("garenaVs") != nullptr; }));
    frames(20);
    testsupport::tapAt(116, 420);  // with the versus screen up and counting down
    frames(20);
    EXPECT_EQ(server().count("arena.challenge"), 1);
    auto stack = uiManager::stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), "garenaVs"), 1);
}

// ---- the guide layer ----

TEST_F(ScreenStack, TheGuideLayerLetsOnlyTheGuidedTapThroughItsOpening) {
    auto mail = hub->layout.member("bt_mainui_mail");
    // The touch node's shape is what later tells points inside the opening from those outside, so
    // the test cannot go on without it.
    ASSERT_TRUE(mail && mail->touchNode);
    bool ended = false;
    auto runner = velmora::guide::Runner::start(
        hub->agent,
        velmora::guide::readScript(engine::json::parse(R"([["waitButton", "mainui", "bt_mainui_mail"]])"), "test"),
        [&] { ended = true; }, 9001);
    // The guide is given its frames before watching starts, so here its own nodes are watched too,
    // unlike in the tests above.
    frames(2);
    Beneath beneath;
    beneath.watch();
    auto sent = server().received().size();
    for (double y = 30; y < 640; y += 76)
        for (double x = 30; x < 960; x += 100) {
            auto local = mail->touchNode->screenToLocal(x, y);
            // Points on the mail button are left out, as a tap there would be the guided one and
            // end the guide too early.
            if (!mail->touchNode->shape()->test(local.x, local.y)) testsupport::tapAt(x, y);
        }
    advance(1.0);
    // A filter refuses captures only, so a node that only listens (a press look) still hears the touch.
    auto fired = beneath.fired();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Entries for taps, holds and drags stay and fail the check.
    std::erase_if(fired, [](const std::string& f) { return f.rfind("touch ", 0) == 0; });
    EXPECT_EQ(fired, std::vector<std::string>{}) << "outside the opening";
    EXPECT_EQ(requestsSince(sent), std::vector<std::string>{});
    // Checked before the guided tap, so that the end seen afterwards can only come from that tap.
    EXPECT_FALSE(ended);
    testsupport::tapNode(mail->getNode());
    advance(1.0);
    EXPECT_TRUE(ended) << "the guided tap goes through";
    EXPECT_TRUE(uiManager::registered("mail")) << "and the button does what it does";
}

// ---- team creation over the login screen ----

TEST_F(ScreenStack, TeamCreationTakesEveryTouchFromTheLoginScreen) {
    velmora::director::load(Value(velmora::uiLauncher::kModule));
    ASSERT_TRUE(runUntil([] { return velmora::uiLauncher::current() != nullptr; }));
    advance(2.0);
    // The login screen is up by now, so its nodes are the ones watched, and createTeam is built
    // after them.
    Beneath beneath;
    beneath.watch();
    // The hub's agent is not used here: the director has loaded another module, and the screen is
    // built on the agent of that one.
    auto s = uiManager::getUI(velmora::director::currentRuntimeAgent(), Value::table(), Value("createTeam"));
    ASSERT_TRUE(s);
    s->show({});
    advance(1.5);
    expectNothingBeneathAnswers(beneath, "createTeam", {{770, 452}});
}

}  // namespace
