/*
 * Lets a guide be walked through without the real screens. install() stores the options, writes
 * the layout files and gives the screen manager one maker per module. A maker calls build(), which
 * loads the layout, records the Double in the shared World and registers its members with the
 * guide manager, then attaches taps and hooks. Taps mostly open or close doubles, and hooks log,
 * act or wait for a tap. Options must be set before writeLayout() and makers() run, since the
 * first bakes the list counts into files and the second copies the delays into its closures.
 */
#pragma once
// Contract doubles of the screens the guides walk through: small screens
// over fixture layouts that hold the contract's members, registering the
// contract's layout names and hooks and resuming the guide where the real
// screens do. They stand in for the screen modules (through the screen
// manager) and, when the main module has not registered "mainui" itself, for
// the hub's part: its layout and its entry triggers. Header only: the scripts
// tests include it.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/resourceFilter.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/guideTriggerColl.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"
#include "support/LayoutFixture.hpp"

namespace testsupport::tutorialdoubles {

namespace tc = velmora::tutorial;
namespace gm = velmora::guideManager;
using engine::Value;

// How full the doubles' lists are; a hook on an entry past the end cannot act.
struct Options {
    // The management centre's wait hook asks for position card 5 and the arena's for opponent 5,
    // so a count below five makes those hooks fail.
    int positionCards = 11, replaceCards = 3, continents = 5, clubCards = 3, opponents = 5, trainOptions = 5;
    int mails = 1;
    // Seconds of engine time: the gap after a draw before guideDeal is accepted again, the delay
    // from a draw to the guide's resume, and the delay from showing the match choice to its
    // resume.
    double dealRearm = 2, drawEffect = 1, choiceEffect = 0.5;
};

class Double;
struct World {
    Options options;
    // These are owning pointers, so a double stays alive at least until it is hidden or another
    // double of the same layout takes its entry.
    std::map<std::string, std::shared_ptr<Double>> open;  // by layout name
    std::vector<std::string> log;                         // "open team", "tap bt_vs_start", "hook guideDeal"
    // Set once the director listener has been added, so that a repeated install() does not add a
    // second one.
    bool installed = false;
};
inline World& world() { return engine::moduleState<World>(); }

// The members of each double's layout: the contract's and the list entries hooks wait on.
inline std::vector<std::string> membersOf(const std::string& layout) {
    // The order of this list decides each button's place on the grid that writeLayout() lays out.
    std::vector<std::string> out;
    for (auto [l, m] : tc::scriptMembers)
        // The line-up editor lives inside the management centre's layout.
        if (l == layout || (layout == tc::layout::team && l == tc::layout::lineup)) out.emplace_back(m);
    const Options& o = world().options;
    // Appends numbered names counted from 1: a base with n = 3 gives base_1, base_2 and base_3,
    // and n = 0 adds nothing. entry() builds names the same way.
    auto entries = [&](std::string_view base, int n) {
        for (int i = 1; i <= n; ++i) out.push_back(std::string(base) + "_" + std::to_string(i));
    };
    if (layout == tc::layout::team) {
        entries(tc::member::peopleRole, o.positionCards);
        entries(tc::member::roleButton, o.replaceCards);
    }
    if (layout == tc::layout::matchContinents) entries(tc::member::continentNormal, o.continents);
    if (layout == "club" || layout == "countryChallenge") entries(tc::member::frameclubButton, o.clubCards);
    if (layout == "arena") entries(tc::member::arenaTeamSelection, o.opponents);
    if (layout == tc::layout::train) entries(tc::member::frametrainButton, o.trainOptions);
    // The prefix already ends in the separator, so the digit is added directly instead of through
    // entries().
    if (layout == tc::layout::dealcenter)
        for (int k = 1; k <= 4; ++k) out.push_back(std::string(tc::member::dealcenterStartPrefix) + std::to_string(k));
    if (layout == tc::layout::mail) entries(tc::member::framemailBg, o.mails);
    if (layout == tc::layout::stadium) entries(tc::member::roleButton, 3);
    if (layout == tc::layout::trainRemove || layout == tc::layout::trainEquip || layout == tc::layout::trainScoop)
        entries(tc::member::roleButton, 3);
    return out;
}

// The draw buttons' names without their kind: entry() adds "_" and the kind.
inline std::string_view dealBase() {
    // Cutting the last character lets entry() put the separator back: entry(d, dealBase(), 2) asks
    // for the same name that membersOf() made from the prefix and 2.
    return tc::member::dealcenterStartPrefix.substr(0, tc::member::dealcenterStartPrefix.size() - 1);
}

// The "double_" prefix keeps these files from hiding the packaged layouts: "club" becomes
// double_club.ccb.
inline std::string docUri(const std::string& layout) { return "res://res/ui/Resources/double_" + layout + ".ccb"; }

// Buttons on a grid, so that no two overlap.
inline void writeLayout(const std::string& layout) {
    namespace lf = testsupport::layoutfixture;
    // The file version stays at its default of 5, so the document takes the newer form, which
    // carries a list of resolutions.
    lf::Document doc;
    doc.resolutions = {{"iphone", 960, 640}};
    doc.root.kind = "CCLayer";
    doc.root.name = "double_" + layout;
    doc.root.size = {960, 640, 0};
    int i = 0;
    for (const auto& m : membersOf(layout)) {
        lf::Member b;
        b.kind = "CCMenuItemImage";
        b.name = m;
        b.selector = m;
        // Eleven buttons to a row. Index 12 lands in column 1 of row 1, at x = 120, y = 550. Steps
        // of 80 and 50 around a size of 64 by 40 leave gaps of 16 and 10.
        b.position = {40.0 + 80 * (i % 11), 600.0 - 50 * (i / 11), 0};
        b.size = {64, 40, 0};
        b.frames = {{"normalSpriteFrame", {"", "double/bt.png"}},
                    {"selectedSpriteFrame", {"", "double/bt.png"}},
                    {"disabledSpriteFrame", {"", ""}}};
        b.props = {{"isEnabled", Value(true)}};
        doc.root.children.push_back(b);
        ++i;
    }
    lf::writeDocument(doc, "data://cache/" + docUri(layout).substr(6));
}

// A screen over its double layout.
class Double : public velmora::uiManager::Screen, public std::enable_shared_from_this<Double> {
public:
    std::string layout;
    engine::Agent::Ptr agent;
    velmora::component::PopupLayout built;
    // Kept from show() because onHide() takes the first argument as the callback to run on
    // closing.
    engine::Values shownWith;
    // Set by the makers before the screen is shown. Either may stay empty, and then showing or
    // hiding only logs and does its own work.
    std::function<void(Double&)> onShow, onHidden;
    bool hidden = false;

    velmora::gameui::WidgetPtr member(const std::string& name) const { return built.member(name); }
    engine::Node::Ptr node(const std::string& name) const { return built.node(name); }
    // Null when the layout has no such member or when the member is another kind of widget.
    std::shared_ptr<velmora::gameui::Button3State> button(const std::string& name) const {
        return std::dynamic_pointer_cast<velmora::gameui::Button3State>(member(name));
    }
    // Runs `fn` at each tap of the member, behind whatever the tap passes.
    void onTap(const std::string& name, std::function<void()> fn) {
        auto b = button(name);
        // A missing button is skipped quietly, so makers can attach taps for list entries that the
        // options left out.
        if (!b) return;
        std::string who = name;
        b->evTapped->add([who, fn](auto&&...) {
            world().log.push_back("tap " + who);
            fn();
        });
    }
    void show(const engine::Values& args) override {
        // Arguments and log line come before onShow, because onShow may resume the guide at once,
        // and whatever that sets off should find the screen already marked as shown.
        shownWith = args;
        world().log.push_back("show " + layout);
        if (onShow) onShow(*this);
    }
    void close() { hide(); }

protected:
    void onHide(const engine::Values&) override {
        // Hiding can be asked for more than once, for instance by a close tap and by the manager.
        // The flag lets the callbacks and the log line happen one time only.
        if (hidden) return;
        hidden = true;
        world().log.push_back("hide " + layout);
        built.remove();
        // A newer double of the same layout may have replaced this one in the map, and its entry
        // must survive the older one's closing.
        if (world().open[layout].get() == this) world().open.erase(layout);
        auto cb = shownWith.empty() ? Value() : shownWith[0];
        // onHidden comes before the opener's callback, so a guide resumed by the closing moves on
        // first, and the card draw's agent is removed before the opener hears of it.
        if (onHidden) onHidden(*this);
        if (cb.isFunction()) cb.call({});
    }
};
using DoublePtr = std::shared_ptr<Double>;

// Null when the layout was never opened or its double has been hidden, since onHide() erases the
// entry.
inline DoublePtr find(const std::string& layout) {
    auto it = world().open.find(layout);
    return it == world().open.end() ? nullptr : it->second;
}

// Restricts touches to the widget and goes on at its tap, as the screens' waiting hooks do.
inline void waitOn(const gm::Next& next, const velmora::gameui::WidgetPtr& w, const std::string& hook) {
    auto b = std::dynamic_pointer_cast<velmora::gameui::Button3State>(w);
    // Null is accepted on purpose: the cast of a null widget is null too, so callers can pass the
    // result of entry() straight in and get a failed continuation for a missing entry. The log
    // line is written only when a wait really begins.
    if (!b || !b->uiNode) return next.fail("no widget to wait on");
    world().log.push_back("hook " + hook);
    // The doubles' screens outlive the waits the walks make.
    gm::waitForTap(next, w, engine::Engine::get().root(), hook);
}

// The n-th list entry of a double, or a failed continuation when the list is shorter.
inline velmora::gameui::WidgetPtr entry(const DoublePtr& d, std::string_view base, long long n) {
    // Gives null both for a double that is gone and for a number past the end. With positionCards
    // = 3, asking for entry 5 gives null, which the hooks turn into next.fail().
    return d ? d->member(std::string(base) + "_" + std::to_string(n)) : nullptr;
}

inline DoublePtr build(const engine::Agent::Ptr& agent, const std::string& layout) {
    auto d = std::make_shared<Double>();
    d->layout = layout;
    d->agent = agent;
    // Loads the file that writeLayout() wrote, so install() must have run before any double is
    // built.
    d->built = velmora::component::buildOnOwnStage(agent, docUri(layout), {});
    d->rootNode = d->built.root;
    // The double is recorded before its symbols are registered, so anything the registration sets
    // off can already look it up with find().
    world().open[layout] = d;
    world().log.push_back("open " + layout);
    // A screen registers its layout once it has loaded it.
    gm::registerSymbols(agent, layout, d->built.symbols);
    return d;
}

// Opens a screen by its manager name, built at once and shown, as the hooks do.
inline velmora::uiManager::ScreenPtr openScreen(const engine::Agent::Ptr& agent, const std::string& name,
                                                const engine::Values& args = {}) {
    // Takes the manager's short name, such as "garenaVs", while makers() lists the module path
    // "ui.match.garenaVs". When the manager gives no screen, nothing is shown and null is
    // returned.
    auto s = velmora::uiManager::newUI(agent, Value(), Value(name));
    if (s) s->show(args);
    return s;
}

inline void resumeLater(const engine::Agent::Ptr& agent, double seconds) {
    // The timer holds the agent weakly: a pending resume does not keep the agent alive, and if it
    // is gone by then nothing is resumed.
    std::weak_ptr<engine::Agent> weak = agent;
    agent->timeout(seconds, [weak] {
        if (auto a = weak.lock()) gm::resume(a);
    });
}

using Maker = std::function<DoublePtr(const engine::Agent::Ptr& agent)>;

// Each maker builds its double, sets the show and hide reactions, then attaches taps and hooks.
// The handlers capture the double weakly, because they are stored in its own buttons or with the
// guide manager, and an owning capture would keep a closed screen alive. Delays are captured as
// copies of the options, so later changes to them take effect only after another install().
inline std::vector<std::pair<std::string, Maker>> makers() {
    using velmora::uiManager::ScreenPtr;
    std::vector<std::pair<std::string, Maker>> m;
    const Options& o = world().options;
    // The management centre, its line-up editor registering "lineup" as it is built.
    m.push_back({"ui.managecenter.managecenter", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::team));
                     d->onShow = [](Double& s) { gm::resume(s.agent); };
                     d->onHidden = [](Double& s) { gm::resume(s.agent); };
                     std::weak_ptr<Double> weak = d;
                     d->onTap(std::string(tc::member::lineupAdjust), [weak] {
                         auto s = weak.lock();
                         if (!s) return;
                         // The same symbols are registered a second time under the line-up's name.
                         // That works because membersOf() puts the line-up's members into the
                         // management centre's layout.
                         gm::registerSymbols(s->agent, std::string(tc::layout::lineup), s->built.symbols);
                         gm::resume(s->agent);
                     });
                     d->onTap(std::string(tc::member::formationClose), [weak] {
                         if (auto s = weak.lock()) gm::resume(s->agent);
                     });
                     d->onTap(std::string(tc::member::managecenterClose), [weak] {
                         if (auto s = weak.lock()) s->close();
                     });
                     gm::registerHook(
                         agent, std::string(tc::hook::waitButton), [weak](const gm::Next& next, const gm::Args&) {
                             // Waits on the fifth position card, so the walk needs positionCards
                             // of at least 5. If the screen has closed, weak.lock() is null and
                             // the hook fails in the same way.
                             waitOn(next, entry(weak.lock(), tc::member::peopleRole, 5), "guidewaitButton");
                         });
                     gm::registerHook(
                         agent, std::string(tc::hook::addTapCallback), [weak](const gm::Next& next, const gm::Args&) {
                             waitOn(next, entry(weak.lock(), tc::member::roleButton, 1), "guideAddTapCallback");
                         });
                     return d;
                 }});
    // The match choice: its hook opens the named screen at once.
    m.push_back({"ui.match.choice", [o](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::match));
                     // Resumes after choiceEffect seconds, half a second by default, instead of at
                     // once, so the guide has to wait as it would for an opening effect.
                     d->onShow = [o](Double& s) { resumeLater(s.agent, o.choiceEffect); };
                     d->onTap(std::string(tc::member::stageClose), [w = std::weak_ptr<Double>(d)] {
                         if (auto s = w.lock()) s->close();
                     });
                     std::weak_ptr<engine::Agent> weakAgent = agent;
                     // This hook needs only the agent to open a screen on, so it holds that weakly
                     // and not the double.
                     gm::registerHook(agent, std::string(tc::hook::matchChoice),
                                      [weakAgent](const gm::Next& next, const gm::Args& args) {
                                          auto a = weakAgent.lock();
                                          if (!a || args.empty() || !args[0].isString())
                                              return next.fail("no screen name");
                                          world().log.push_back("hook guidMatchChoice " + args[0].asString());
                                          // The screen is opened before next(), so its layout is
                                          // registered by the time the guide takes its following
                                          // step.
                                          openScreen(a, args[0].asString());
                                          next();
                                      });
                     return d;
                 }});
    m.push_back({"ui.match.worldTourChallenge", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::matchContinents));
                     d->onShow = [](Double& s) { gm::resume(s.agent); };
                     std::weak_ptr<Double> weak = d;
                     gm::registerHook(agent, std::string(tc::hook::continentsSelector),
                                      [weak](const gm::Next& next, const gm::Args&) {
                                          auto s = weak.lock();
                                          auto first = entry(s, tc::member::continentNormal, 1);
                                          if (!first) return next.fail("no continent");
                                          // The continent's tap is attached only when the hook
                                          // runs, so tapping it earlier opens nothing. A non-null
                                          // first entry implies that s is non-null, which is why s
                                          // has no check of its own.
                                          s->onTap(std::string(tc::member::continentNormal) + "_1", [weak] {
                                              if (auto me = weak.lock()) openScreen(me->agent, "matchLevel");
                                          });
                                          waitOn(next, first, "countinentsSelector");
                                      });
                     // These hooks do nothing but log. Wrapping them in std::function<void()>
                     // selects the form of hook that receives no continuation, so they have no
                     // next() to call.
                     for (auto h : {tc::hook::removeCountryUinode, tc::hook::addListenersUinode}) {
                         std::string name(h);
                         gm::registerHook(agent, name,
                                          std::function<void()>([name] { world().log.push_back("hook " + name); }));
                     }
                     return d;
                 }});
    m.push_back({"ui.match.matchLevel", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::matchMap));
                     d->onShow = [](Double& s) { gm::resume(s.agent); };
                     std::weak_ptr<Double> weak = d;
                     // The start button leads on to the battle preparation double, whose onShow
                     // resumes the guide again.
                     d->onTap(std::string(tc::member::mainStart), [weak] {
                         if (auto s = weak.lock()) openScreen(s->agent, "garenaVs");
                     });
                     gm::registerHook(agent, std::string(tc::hook::removeUinode),
                                      std::function<void()>([] { world().log.push_back("hook guideRemoveUinode"); }));
                     return d;
                 }});
    m.push_back({"ui.match.garenaVs", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::battlePrepare));
                     d->onShow = [](Double& s) { gm::resume(s.agent); };
                     return d;
                 }});
    // The club and country challenge screens behave alike, so one maker body serves both, with the
    // layout and the two hook names as its parameters.
    for (auto [module, layout, effect, wait] :
         {std::tuple{"ui.match.club", "club", tc::hook::turnEffect, tc::hook::club},
          std::tuple{"ui.match.countryChallenge", "countryChallenge", tc::hook::countryEffect,
                     tc::hook::countryChall}}) {
        // Owning strings are made here because a lambda cannot capture structured bindings in
        // C++17, and because the makers outlive this loop.
        std::string l = layout, e(effect), w(wait);
        m.push_back({module, [l, e, w](const engine::Agent::Ptr& agent) {
                         auto d = build(agent, l);
                         d->onShow = [](Double& s) { resumeLater(s.agent, 0.2); };
                         std::weak_ptr<Double> weak = d;
                         // Only the first team card opens a match, and it is also the card the
                         // wait hook below points the player to.
                         d->onTap(std::string(tc::member::frameclubButton) + "_1", [weak] {
                             if (auto s = weak.lock()) openScreen(s->agent, "garenaVs");
                         });
                         gm::registerHook(agent, e, std::function<void()>([e] { world().log.push_back("hook " + e); }));
                         gm::registerHook(agent, w, [weak, w](const gm::Next& next, const gm::Args&) {
                             auto first = entry(weak.lock(), tc::member::frameclubButton, 1);
                             if (!first) return next.fail("no team card");
                             waitOn(next, first, w);
                         });
                         return d;
                     }});
    }
    m.push_back({"ui.match.arena", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, "arena");
                     d->onShow = [](Double& s) { resumeLater(s.agent, 0.2); };
                     std::weak_ptr<Double> weak = d;
                     gm::registerHook(agent, std::string(tc::hook::arena),
                                      [weak](const gm::Next& next, const gm::Args&) {
                                          // The wait is on the last of the five default opponents,
                                          // not the first, so a shorter list shows up as a failure
                                          // with its own message.
                                          auto fifth = entry(weak.lock(), tc::member::arenaTeamSelection, 5);
                                          if (!fifth) return next.fail("fewer than five opponents");
                                          waitOn(next, fifth, "guideArena");
                                      });
                     return d;
                 }});
    // The card draw lives on a child agent of its own, gone when it closes.
    m.push_back({"ui.dealcenter", [o](const engine::Agent::Ptr& opener) {
                     auto agent = opener->newAgent();
                     auto d = build(agent, std::string(tc::layout::dealcenter));
                     // Unlike the other doubles, this one resumes while it is being built, before
                     // show() is called, so it sets no onShow.
                     gm::resume(agent);  // right after registering
                     std::weak_ptr<Double> weak = d;
                     // Removes the child agent instead of resuming the guide on it. No resume
                     // follows from closing the card draw itself.
                     d->onHidden = [](Double& s) { s.agent->remove(); };
                     d->onTap(std::string(tc::member::dealcenterClose), [weak] {
                         if (auto s = weak.lock()) s->close();
                     });
                     // Far enough in the past that the first draw counts as armed. It is shared
                     // because the hook writes it from the tap handler and reads it at the next
                     // call, after the first call has returned.
                     auto armedAt = std::make_shared<double>(-1e9);
                     // True from an accepted guideDeal until its tap, so a second request in
                     // between is refused and does not stack another handler on a button.
                     auto waiting = std::make_shared<bool>(false);
                     gm::registerHook(agent, std::string(tc::hook::deal),
                                      [weak, armedAt, waiting, o](const gm::Next& next, const gm::Args& args) {
                                          auto s = weak.lock();
                                          if (!s || args.empty() || !args[0].isNumber()) return next.fail("no kind");
                                          // Refused while a tap is pending or too soon after the
                                          // last draw. With dealRearm = 2 and a tap at time 10, a
                                          // request at 11.5 fails and one at 12 passes.
                                          if (*waiting || s->agent->time() - *armedAt < o.dealRearm)
                                              return next.fail("the draw is not armed again yet");
                                          auto b = entry(s, dealBase(), args[0].asInt());
                                          if (!b) return next.fail("no draw button of that kind");
                                          *waiting = true;
                                          auto button = std::dynamic_pointer_cast<velmora::gameui::Button3State>(b);
                                          std::weak_ptr<velmora::gameui::Button3State> wb = button;
                                          // Attached once per accepted request, so that a tap the
                                          // guide did not ask for neither starts the effect nor
                                          // restarts the arming time.
                                          button->evTapped->addOnce([weak, wb, armedAt, waiting, o](auto&&...) {
                                              auto me = weak.lock();
                                              if (!me) return;
                                              *waiting = false;
                                              *armedAt = me->agent->time();
                                              // The button stays disabled after its draw until the
                                              // unlock hook enables it. The arming time runs
                                              // separately, so both must be satisfied before the
                                              // same button can be drawn again.
                                              if (auto bb = wb.lock()) bb->setEnabled(false);
                                              // With the defaults, a tap at time 10 resumes the
                                              // guide at 11, while the next guideDeal is accepted
                                              // only from 12.
                                              resumeLater(me->agent, o.drawEffect);  // the result effect ends
                                          });
                                          waitOn(next, b, "guideDeal");
                                      });
                     gm::registerHook(agent, std::string(tc::hook::unlockDeal),
                                      [weak](const gm::Next& next, const gm::Args& args) {
                                          auto s = weak.lock();
                                          auto b = s && !args.empty() && args[0].isNumber()
                                                       ? std::dynamic_pointer_cast<velmora::gameui::Button3State>(
                                                             entry(s, dealBase(), args[0].asInt()))
                                                       : nullptr;
                                          if (!b) return next.fail("no draw button of that kind");
                                          // Only the button is enabled. The arming time and the
                                          // pending flag are left alone, so unlocking does not
                                          // shorten the wait between draws.
                                          b->setEnabled(true);
                                          next();
                                      });
                     return d;
                 }});
    m.push_back({"ui.mail", [o](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::mail));
                     int mails = o.mails;
                     // With mails = 0 the guide is not resumed on show, and the layout has no
                     // first mail, so the mail hook fails too.
                     d->onShow = [mails](Double& s) {
                         if (mails > 0) gm::resume(s.agent);  // the list has arrived and is not empty
                     };
                     std::weak_ptr<Double> weak = d;
                     d->onTap(std::string(tc::member::mailClose), [weak] {
                         if (auto s = weak.lock()) s->close();
                     });
                     gm::registerHook(agent, std::string(tc::hook::mailCallback),
                                      [weak](const gm::Next& next, const gm::Args&) {
                                          auto first = entry(weak.lock(), tc::member::framemailBg, 1);
                                          if (!first) return next.fail("the mailbox is empty");
                                          waitOn(next, first, "guideMailCallback");
                                      });
                     return d;
                 }});
    m.push_back({"ui.traincenter.traincenter", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::train));
                     d->onShow = [](Double& s) { gm::resume(s.agent); };
                     // Closing resumes half a second later, where the management centre resumes at
                     // once.
                     d->onHidden = [](Double& s) { resumeLater(s.agent, 0.5); };
                     std::weak_ptr<Double> weak = d;
                     d->onTap(std::string(tc::member::trainClose), [weak] {
                         if (auto s = weak.lock()) s->close();
                     });
                     // The position gives the button number: button 1 opens "teamertrain" and
                     // button 5 "teamerequipment". Being static, the array can be used inside the
                     // tap handler without a capture. The list of makers has no doubles for
                     // "teamerbreak" and "teamerawake".
                     static const char* options[] = {"teamertrain", "teamerbreak", "teamerscoop", "teamerawake",
                                                     "teamerequipment"};
                     for (int k = 1; k <= 5; ++k)
                         d->onTap(std::string(tc::member::frametrainButton) + "_" + std::to_string(k), [weak, k] {
                             if (auto s = weak.lock()) openScreen(s->agent, options[k - 1]);
                         });
                     gm::registerHook(agent, std::string(tc::hook::trainCenter),
                                      [weak](const gm::Next& next, const gm::Args& args) {
                                          if (args.empty() || !args[0].isNumber()) return next.fail("no option");
                                          // The argument counts from 1 like the buttons: 3 waits
                                          // on the third option, whose tap opens "teamerscoop".
                                          auto b = entry(weak.lock(), tc::member::frametrainButton, args[0].asInt());
                                          if (!b) return next.fail("no such training option");
                                          waitOn(next, b, "guidTrainCenter");
                                      });
                     return d;
                 }});
    // The training screens: resume when shown and hidden; their hooks act at once.
    for (auto [module, layout, hooks, close] :
         {std::tuple{"ui.traincenter.teamertrain", tc::layout::trainRemove,
                     std::vector<std::string_view>{tc::hook::selectCards, tc::hook::selectMaterial},
                     tc::member::trainremoveClose},
          std::tuple{"ui.traincenter.teamerequipment", tc::layout::trainEquip,
                     std::vector<std::string_view>{tc::hook::selectCardsEquip, tc::hook::equipGroup, tc::hook::equip},
                     tc::member::trainequipClose},
          std::tuple{"ui.traincenter.teamerscoop", tc::layout::trainScoop,
                     std::vector<std::string_view>{tc::hook::scoopSelectCards}, std::string_view()}}) {
        std::string l(layout), c(close);
        std::vector<std::string> hs(hooks.begin(), hooks.end());
        m.push_back({module, [l, c, hs](const engine::Agent::Ptr& agent) {
                         auto d = build(agent, l);
                         d->onShow = [](Double& s) { gm::resume(s.agent); };
                         d->onHidden = [](Double& s) { gm::resume(s.agent); };
                         std::weak_ptr<Double> weak = d;
                         // The scoop screen is listed with an empty close member, so it gets no
                         // closing tap and has to be hidden through the manager or by the test.
                         if (!c.empty())
                             d->onTap(c, [weak] {
                                 if (auto s = weak.lock()) s->close();
                             });
                         for (const auto& h : hs)
                             gm::registerHook(agent, h,
                                              std::function<void()>([h] { world().log.push_back("hook " + h); }));
                         return d;
                     }});
    }
    m.push_back({"ui.stadiumcenter.stadium", [](const engine::Agent::Ptr& agent) {
                     auto d = build(agent, std::string(tc::layout::stadium));
                     d->onShow = [](Double& s) { resumeLater(s.agent, 0.2); };  // its cards are built
                     std::weak_ptr<Double> weak = d;
                     gm::registerHook(agent, std::string(tc::hook::stadiumCallback),
                                      [weak](const gm::Next& next, const gm::Args&) {
                                          // The layout holds three of these cards whatever the
                                          // options say, and only the first is waited on.
                                          auto first = entry(weak.lock(), tc::member::roleButton, 1);
                                          if (!first) return next.fail("no footballer card");
                                          waitOn(next, first, "guidestadiumCallback");
                                      });
                     return d;
                 }});
    return m;
}

// The hub's part: its layout under "mainui", its buttons opening the doubles,
// and its entry triggers (no lottery due), when the main module has not
// registered "mainui" itself.
inline void hubEntry(const engine::Agent::Ptr& agent) {
    // Has to come before build(), which registers "mainui" itself. For the same reason a later
    // entry returns here while the earlier symbols still stand.
    if (gm::symbols(std::string(tc::layout::mainui))) return;
    auto d = build(agent, std::string(tc::layout::mainui));
    std::weak_ptr<Double> weak = d;
    // The hub's double is only built, never passed to show(), so the log has "open" for it but no
    // "show". The screen names are the short ones openScreen() expects.
    for (auto [member, screen] :
         {std::pair{tc::member::mainuiTeam, "managecenter"}, std::pair{tc::member::mainuiTask, "choice"},
          std::pair{tc::member::mainuiLottery, "dealcenter"}, std::pair{tc::member::mainuiPlayers, "traincenter"},
          std::pair{tc::member::mainuiMail, "mail"}, std::pair{tc::member::mainuiStadium, "stadium"}}) {
        std::string name(screen);
        d->onTap(std::string(member), [weak, name] {
            if (auto s = weak.lock()) openScreen(s->agent, name);
        });
    }
    velmora::userInfo::getGuideInfo([](const velmora::Error& err, const Value& map) {
        // Without the guide record no trigger is fired, not even the first.
        if (err) return;
        gm::guideTrigger(1, 0);
        // The rows below are tried only when guide 2 is among those done. Before that, the call
        // for guide 1 is the only trigger.
        if (!velmora::guideTriggerColl::doneGuides(map).count(2)) return;
        static const std::pair<long long, long long> rows[] = {
            {3, 2},     {4, 3},     {5, 4},       {202, 201},   {203, 202},   {302, 301}, {402, 401},
            {502, 501}, {503, 502}, {1002, 1001}, {1004, 1003}, {1302, 1301}, {16, 15}};
        // Every pair is offered in order, and whether one starts is decided inside guideTrigger().
        for (auto [g, p] : rows) gm::guideTrigger(g, p);
    });
}

// Writes the layouts (shadowing res:// through data://cache) and puts the doubles in place.
inline void install(Options options = {}) {
    // Stored first, because writeLayout() and makers() below read the options from the shared
    // state and not from the parameter.
    world().options = options;
    velmora::resourceFilter::addFilter(velmora::resourceFilter::downloadedFilesFilter());
    // The buttons' frames name "double/bt.png", and this is that picture beside the layouts, in
    // the same 64 by 40 as the buttons.
    layoutfixture::writePicture({"data://cache/res/ui/Resources/double/bt.png", 64, 40});
    std::set<std::string> layouts;
    for (auto l : tc::layout::all) layouts.emplace(l);
    // These three layouts are added by their plain names. The set writes a layout once even if the
    // contract's list holds it as well.
    for (auto l : {"club", "countryChallenge", "arena"}) layouts.emplace(l);
    for (const auto& l : layouts) writeLayout(l);
    for (auto& [module, make] : makers()) {
        // A named copy, since the structured binding itself cannot be captured by the lambda in
        // C++17. The manager keeps the copy after this list of makers is gone.
        Maker fn = make;
        velmora::uiManager::setScreenModule(
            module,
            [fn](const engine::Agent::Ptr& agent, const Value&,
                 const engine::Values&) -> velmora::uiManager::ScreenPtr { return fn(agent); });
    }
    // A repeated install() rewrites the layouts and replaces the makers, which suits changed
    // options, but the listener stays single. With two of them, each entry to the hub would call
    // hubEntry() twice.
    if (!world().installed) {
        world().installed = true;
        velmora::director::enterModule().add([](const Value& result, const engine::Agent::Ptr& agent) {
            // Entering any other module, or the hub without an agent, builds nothing.
            if (result == Value("ui.mainui") && agent) hubEntry(agent);
        });
    }
}

}  // namespace testsupport::tutorialdoubles
