/*
 * Runs a sliding screen whose single list area is rebuilt to show friends, suggested players or
 * friend requests. A tap on a row goes through that row's callbacks to a method of the screen,
 * which asks the friends module and changes the rows, the lists and the counter in the answer.
 * Rows are keyed by their position from 1, which changes at each rebuild, so a request that
 * outlives a rebuild carries the user id or the entry instead. Answers and timers hold weak
 * pointers and check that the screen still exists, and those that open or fill it also check that
 * it is not hiding.
 */
#include "scripts/ui/friends.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/scene/scene.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::uiFriends {

using engine::Value;

namespace {

struct State {
    // Weak, so this record does not keep a closed screen alive; current() then gives null.
    std::weak_ptr<FriendsScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

ClassModule rowClass(kRowClass, "", [] {
    // The registered initialiser does nothing, because the real set-up needs typed arguments and
    // is done by init right after construction.
    return ClassSpec{.make = makeObject<createOneFriendCard>,
                     .initialisers = {{"", [](KilnObject&, std::span<const Value>) { return Value(); }}}};
});

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(FriendsScreen::make(agent));
});

// The player's fields sit one level down, under "retval". An entry that is not a table gives an
// empty Value, which useridOf turns into -1.
Value info(const Value& entry) { return entry.isTable() ? entry.get("retval") : Value(); }

// Removes every entry of that user id from a list in place, keeping the order.
void dropFrom(const Value& list, long long userid) {
    // Anything but a table is left alone, so applicants may hold whatever the server answered.
    if (!list.isTable()) return;
    std::vector<Value> kept;
    std::size_t n = list.length();
    // List positions start at 1, not 0.
    for (std::size_t i = 1; i <= n; ++i) {
        Value e = list.get(Value(static_cast<double>(i)));
        if (useridOf(e) != userid) kept.push_back(e);
    }
    // Emptied from the end and then refilled, so the same table stays in use and no gap is left in
    // it. With ids 5, 7, 5 and userid 5, slots 3, 2 and 1 are cleared and 7 is pushed back as the
    // only entry.
    for (std::size_t i = n; i >= 1; --i) list.set(Value(static_cast<double>(i)), Value());
    for (auto& e : kept) list.push(e);
}

}  // namespace

// Gives -1 when the id is missing or not a whole number. Two such entries therefore compare as the
// same user, and dropFrom(list, -1) would remove them all.
long long useridOf(const Value& entry) {
    auto id = engine::record::wholeOf(info(entry).get("userid"));
    return id ? static_cast<long long>(*id) : -1;
}

std::optional<std::string> collectionNotice(long long error, double energy) {
    std::string n = engine::numberText(energy);
    // The error code is tested before the energy, so codes 1 and 2 give a notice even for 0
    // energy. With any other code, 5 energy gives the plain message and 0 gives none.
    if (error == 1) return "恭喜您，\n获得最后好友赠送" + n + "点体力,\n40体力已领满！";
    if (error == 2) return "恭喜您，获得" + n + "点体力,\n体力已达到500，\n请消耗体力再来获取好友体力";
    if (energy != 0) return "恭喜您，获得" + n + "点体力！";
    return std::nullopt;
}

std::string counterText(long long collected, long long total) {
    return std::to_string(collected) + "/" + std::to_string(total);
}

std::shared_ptr<FriendsScreen> current() { return state().screen.lock(); }

// ---- the row ----

FriendRowPtr createFriendRow(const engine::Agent::Ptr& agent, int k, const Value& entry,
                             const engine::Node::Ptr& parent, createOneFriendCard::Callbacks callbacks, int kind) {
    // Built through the class registry under kRowClass. init must come second, since it calls
    // shared_from_this, which needs the row to be owned by a shared pointer already.
    auto row = construct<createOneFriendCard>(requireClass(kRowClass), "new");
    row->init(agent, k, entry, parent, std::move(callbacks), kind);
    return row;
}

// Builds the row's layout under the given parent, fills in the player's texts and logo, and wires
// only the buttons that belong to its kind. The entry is kept in data, where later taps and the
// screen's own methods read it.
void createOneFriendCard::init(const engine::Agent::Ptr& agent, int pos, const Value& entry,
                               const engine::Node::Ptr& parent, Callbacks callbacks, int rowKind) {
    rtAgent = agent;
    k = pos;
    data = entry;
    kind = rowKind;
    callbacks_ = std::move(callbacks);
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    root = gameui::newCCB(rtAgent, father, kRowLayout, &symbols, &selectors).root;
    // Rows are stacked by position: k = 1 sits at y 0, k = 2 at 130 and k = 3 at 260.
    root->getNode()->setPosition(-460, (k - 1) * kRowHeight);
    // The layout carries the frames and button groups of all three kinds. Their number equals the
    // Kind value, so for kApplicant (3) number 3 is shown and 1 and 2 are hidden.
    for (int i = 1; i <= 3; ++i) {
        showMember("frame_friend_selection_" + std::to_string(i), i == kind);
        showMember("frame_friend_selection_" + std::to_string(i) + "_bts", i == kind);
    }
    Value r = info(entry);
    auto f18 = sysfonts::sysfont18();
    component::setSysText(member("font_socialselect_teamname"), f18, r.get("teamname").asString());
    // A level that is not a number leaves the text blank rather than showing "Lv." alone.
    component::setSysText(member("font_socialselect_lv"), f18,
                          r.get("lv").isNumber() ? "Lv." + engine::numberText(r.get("lv").asNumber()) : "");
    if (auto holder = member("frame_socialselect_teamlogo"); holder && holder->getNode())
        social::addLogo(holder->getNode(), r.get("resId").asInt(0), 0.5);
    // The handlers end up in the row's own selectors, so a shared pointer in them would make the
    // row own itself and stay alive after the screen drops it.
    std::weak_ptr<createOneFriendCard> weak = std::static_pointer_cast<createOneFriendCard>(shared_from_this());
    auto on = [weak](auto fn) {
        return [weak, fn] {
            if (auto r = weak.lock()) fn(*r);
        };
    };
    // The background tap is wired for every kind, so a player's team can be opened from each of
    // the three lists.
    SelectorHandlers handlers{{"bt_socialselect_bg", on([](createOneFriendCard& r) {
                                   if (r.callbacks_.panel) r.callbacks_.panel(r.data, r.k);
                               })}};
    if (kind == kFriend) {
        // isGive is also what give and giveAll set after a successful gift, so a row rebuilt from
        // the same entry starts with the button off.
        if (r.get("isGive").asInt(0) == 1) social::setEnabled(member("bt_socialselect_give"), false);
        handlers.push_back({"bt_socialselect_give", on([](createOneFriendCard& r) {
                                if (r.callbacks_.give) r.callbacks_.give(r.data, r);
                            })});
        handlers.push_back({"bt_socialselect_study", on([](createOneFriendCard& r) {
                                if (r.callbacks_.battle) r.callbacks_.battle(r.data);
                            })});
        handlers.push_back({"bt_socialselect_delete", on([](createOneFriendCard& r) {
                                if (r.callbacks_.remove) r.callbacks_.remove(r.k);
                            })});
        handlers.push_back({"bt_socialselect_mail", on([](createOneFriendCard& r) {
                                if (r.callbacks_.mail) r.callbacks_.mail();
                            })});
    } else if (kind == kSuggestion) {
        // Starts in the "not asked yet" state; markAsked swaps these two frames.
        showMember("frame_framesocial_addfriend_0", true);
        showMember("frame_framesocial_addfriend_1", false);
        handlers.push_back({"bt_framesocial_addfriend", on([](createOneFriendCard& r) {
                                if (r.callbacks_.add) r.callbacks_.add(r, r.data);
                            })});
    } else {
        handlers.push_back({"bt_socialselect2_agree", on([](createOneFriendCard& r) {
                                if (r.callbacks_.agree) r.callbacks_.agree(r.k);
                            })});
        handlers.push_back({"bt_socialselect2_reject", on([](createOneFriendCard& r) {
                                if (r.callbacks_.reject) r.callbacks_.reject(r.k);
                            })});
    }
    registerSelectors(selectors, handlers);
}

// Only switches the selection mark of this one row; openPanel calls it on all rows so that the
// former selection goes out.
void createOneFriendCard::highlight(bool on) { showMember("bg_framesocial_bt_s", on); }

void createOneFriendCard::markAsked() {
    showMember("frame_framesocial_addfriend_0", false);
    showMember("frame_framesocial_addfriend_1", true);
}

void createOneFriendCard::disableGive() { social::setEnabled(member("bt_socialselect_give"), false); }

long long createOneFriendCard::userid() const { return useridOf(data); }

// ---- the screen ----

std::shared_ptr<FriendsScreen> FriendsScreen::make(const engine::Agent::Ptr& opener) {
    // Builds the screen hidden and wires its buttons; no list is asked for until show runs. The
    // caller receives the owning pointer, while the module state and the handlers hold weak ones.
    auto s = std::make_shared<FriendsScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(opener, kLayout, {"frame_social", "frame_social_content"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    s->layout.root->hide();
    // Starts with the list the friends module already holds, so friendList is usable before the
    // first answer arrives.
    s->friendList = friends::heldList();
    state().screen = s;
    auto panel = s->layout.node("frame_social");
    // Only x is set here; y stays as the layout placed it.
    panel->setPosition(-500, panel->position().y);
    std::weak_ptr<FriendsScreen> weak = s;
    // The layout stands on a stage of its own, so it is taken down explicitly when the opener
    // ends.
    opener->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    guideManager::registerSymbols(opener, std::string(tutorial::layout::friends), s->layout.symbols);
    // Turns a method without arguments into a tap handler that does nothing once the screen is
    // gone.
    auto at = [weak](void (FriendsScreen::*fn)()) {
        return [weak, fn] {
            if (auto p = weak.lock()) ((*p).*fn)();
        };
    };
    registerSelectors(s->layout.selectors, {{"bt_social_allrecive", at(&FriendsScreen::giveAll)},
                                            {"bt_social_allgot", at(&FriendsScreen::collectAll)},
                                            {"bt_social_addfriend", at(&FriendsScreen::showSuggestions)},
                                            {"bt_social_replace",
                                             [weak] {
                                                 if (auto p = weak.lock()) {
                                                     // Switched off at the tap so that a second one
                                                     // cannot start another fetch; the end of buildList's
                                                     // entry effect switches it on again.
                                                     social::setEnabled(p->layout.member("bt_social_replace"), false);
                                                     p->fetchSuggestions();
                                                     p->closePanel();
                                                 }
                                             }},
                                            {"bt_social_alladd", at(&FriendsScreen::addAll)},
                                            {"bt_addsocial_addfriend", at(&FriendsScreen::openAddFriend)},
                                            {"bt_social_friendlist", at(&FriendsScreen::backToFriends)},
                                            {"bt_social_applylist", at(&FriendsScreen::showApplicants)},
                                            {"bt_social_friendlist_2",
                                             [weak] {
                                                 if (auto p = weak.lock()) {
                                                     // Same guard as for the replace button: off now, on
                                                     // again when the rebuilt list has come in.
                                                     social::setEnabled(p->layout.member("bt_social_friendlist_2"),
                                                                        false);
                                                     p->backToFriends();
                                                 }
                                             }},
                                            {"bt_social_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

// Opens in steps: root visible, wait kSlideAfter, slide the panel in, then ask for both lists.
// Each step checks hiding_ again, because the user may close the screen between any two of them.
void FriendsScreen::show(const engine::Values&) {
    // Must be cleared first, or the steps below would take the reopened screen for one that is
    // closing. It also stops a hide timer still pending from an earlier close.
    hiding_ = false;
    layout.root->show();
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    agent->timeout(kSlideAfter, [weak] {
        auto p = weak.lock();
        if (!p || p->hiding_) return;
        guideManager::resume(p->agent);
        social::slide(p->agent, p->layout.node("frame_social"), tweenTables::kFriendList, "leftBackEnterArgs", [weak] {
            auto q = weak.lock();
            if (!q || q->hiding_) return;
            // Asked only from the slide's callback. On an error the list held since make stays in
            // friendList and no rows are built here.
            friends::getList([weak](const Error& err, const Value& list) {
                auto r = weak.lock();
                if (!r || err || r->hiding_) return;
                r->friendList = list;
                r->refreshCounter();
                r->buildList(kFriend, list);
            });
            // This runs independently of the friend list request, so either answer may come first.
            friends::getRequestList([weak](const Error& err, const Value& list) {
                auto r = weak.lock();
                if (!r || err || r->hiding_) return;
                r->applicants = list;
                if (list.isTable() && list.length() > 0) {
                    if (auto w = r->layout.member("bg_social_newapply")) w->show();
                } else {
                    // With no requests there is nothing to open. buildList makes the same test on
                    // applicants before it switches this button on, so the order of the two
                    // answers does not matter.
                    social::setEnabled(r->layout.member("bt_social_applylist"), false);
                }
            });
        });
    });
}

// Goes by what is visible, so a screen still sliding out counts as shown.
void FriendsScreen::tryShow() {
    if (layout.root->getNode()->visible())
        hide();
    else
        show({});
}

void FriendsScreen::refreshCounter() {
    component::setSysText(layout.member("font_social_allgot"), sysfonts::sysfont18(),
                          counterText(friends::getReciveEnergyTime(), friends::getEnergyTotalTimes()));
}

void FriendsScreen::buildList(int k, const Value& list, std::function<void()> done) {
    // Set at once, before the old rows have left, so during the exit effect kind already names the
    // coming list while rows still holds the old one.
    kind = k;
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    UIChangeEffect::Nodes leaving;
    // Empty on the first build; the new rows are made in the effect's callback in that case too.
    for (auto& [i, row] : rows) leaving.push_back(row->root->getNode());
    auto effect = newUIChangeEffect(agent);
    effect->cardsEffect(
        leaving, tweenTables::lists(tweenTables::kFriendList, "oneCardCloseArgs"), 0,
        [weak, k, list, done] {
            auto p = weak.lock();
            if (!p) return;
            // The old rows and scroll view are removed only here, since the exit effect was still
            // moving their nodes.
            for (auto& [i, row] : p->rows) row->root->remove();
            p->rows.clear();
            if (p->scroll) p->scroll->remove();
            p->scroll =
                funcs::createScrollView(p->agent, p->layout.member("frame_social_content"), kListWidth, kListHeight);
            // Without a container the rows have no parent, so the build stops with an empty rows
            // map and done is not called.
            if (!p->scroll || !p->scroll->container) return;
            createOneFriendCard::Callbacks cb;
            // The callbacks hold the screen weakly because the screen owns the rows and the rows
            // own the callbacks; a shared pointer would close that ring.
            cb.give = [weak](const Value& e, createOneFriendCard& r) {
                if (auto q = weak.lock()) q->give(e, r);
            };
            cb.battle = [weak](const Value& e) {
                if (auto q = weak.lock()) q->battle(e);
            };
            cb.remove = [weak](int i) {
                if (auto q = weak.lock()) q->removeFriend(i);
            };
            cb.agree = [weak](int i) {
                if (auto q = weak.lock()) q->agree(i);
            };
            cb.reject = [weak](int i) {
                if (auto q = weak.lock()) q->reject(i);
            };
            cb.mail = [] {};
            cb.panel = [weak](const Value& e, int) {
                if (auto q = weak.lock()) q->openPanel(e);
            };
            cb.add = [weak](createOneFriendCard& r, const Value& e) {
                if (auto q = weak.lock()) q->addOne(r, e);
            };
            UIChangeEffect::Nodes coming;
            // An answer that is not a table counts as an empty list: the area is cleared and no
            // row is made.
            std::size_t n = list.isTable() ? list.length() : 0;
            for (std::size_t i = 1; i <= n; ++i) {
                auto row = createFriendRow(p->agent, static_cast<int>(i), list.get(Value(static_cast<double>(i))),
                                           p->scroll->container->getNode(), cb, k);
                // The key is the same k the row was given, which is how remove, agree and reject
                // find their row again.
                p->rows[static_cast<int>(i)] = row;
                coming.push_back(row->root->getNode());
            }
            // The content height follows the row count: 3 rows give 390, less than the 497 of the
            // window, while 10 rows give 1300 and have to be scrolled.
            p->scroll->setContentSize(kListWidth, kRowHeight * static_cast<double>(n));
            p->scroll->setScroll();
            p->scroll->setScissor();
            auto entry = newUIChangeEffect(p->agent);
            entry->cardsEffect(
                coming, tweenTables::lists(tweenTables::kFriendList, "oneCardEnterArgs"), 0,
                [weak, done] {
                    auto q = weak.lock();
                    if (!q) return;
                    // These go back on only now, so a tap cannot start a further rebuild while
                    // this one is under way.
                    social::setEnabled(q->layout.member("bt_social_replace"), true);
                    social::setEnabled(q->layout.member("bt_social_friendlist_2"), true);
                    // The requests button needs at least one request, so it stays off after the
                    // last one has been answered.
                    if (q->applicants.isTable() && q->applicants.length() > 0)
                        social::setEnabled(q->layout.member("bt_social_applylist"), true);
                    if (done) done();
                },
                true);
        },
        true);
}

void FriendsScreen::openPanel(const Value& entry) {
    // Tested before previousTap is touched: a tap during the wait is dropped completely, and the
    // same row can still be tapped afterwards.
    if (!panelReady) return;
    long long id = useridOf(entry);
    // A second tap in a row on one player does nothing. Taps on 7, 7, 9, spaced beyond the wait,
    // open 7, ignore the repeat and open 9.
    bool same = previousTap && *previousTap == id;
    previousTap = id;
    if (same) return;
    for (auto& [i, row] : rows) row->highlight(useridOf(row->data) == id);
    panelReady = false;
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    // The wait runs from the tap, not from the answer, so a slow or failed request does not block
    // the other rows for longer.
    agent->timeout(kPanelDebounce, [weak] {
        if (auto p = weak.lock()) p->panelReady = true;
    });
    userInfo::gettarforminfo(
        [weak](const Error& err, const Value& retval) {
            auto p = weak.lock();
            if (!p || err || p->hiding_) return;
            p->panel = uiManager::newUI(p->agent, Value(), Value("friendsInfo"));
            p->panel->show({retval});
        },
        Value(id));
}

void FriendsScreen::closePanel() {
    // Harmless when no panel is open, which lets the callers use it without asking first.
    if (panel) panel->hide();
    panel = nullptr;
}

void FriendsScreen::give(const Value& entry, createOneFriendCard& row) {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    // The row may be rebuilt away while the question or the request is open. The entry is captured
    // separately, so the gift is still recorded even if there is no button left to switch off.
    std::weak_ptr<createOneFriendCard> weakRow = std::static_pointer_cast<createOneFriendCard>(row.shared_from_this());
    createConfirm::create(
        agent,
        [entry, weakRow] {
            friends::sendEnergyToOne(Value(useridOf(entry)), [entry, weakRow](const Error& err, const Value&) {
                if (err) return;
                // Recorded only after success and before the button changes, so a later rebuild
                // from this entry agrees with what is on screen.
                info(entry).set("isGive", Value(1));
                if (auto r = weakRow.lock()) r->disableGive();
            });
        },
        kGiveQuestion, 1);
}

void FriendsScreen::removeFriend(int k) {
    auto it = rows.find(k);
    if (it == rows.end()) return;
    // The id is taken now because positions shift: once row 2 is gone, the former row 3 becomes
    // row 2.
    long long id = it->second->userid();
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    createConfirm::create(
        agent,
        [weak, id] {
            friends::removeFriend(
                [weak, id](const Error& err, const Value&) {
                    auto p = weak.lock();
                    if (!p || err) return;
                    // The held list must lose the friend first, since both the rebuild and the
                    // counter read from the friends module afterwards.
                    friends::removeHeld(Value(id));
                    p->friendList = friends::heldList();
                    p->buildList(kFriend, p->friendList);
                    p->refreshCounter();
                },
                Value(id));
        },
        kDeleteQuestion, 1);
}

void FriendsScreen::battle(const Value& entry) {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    friends::battle(
        [weak](const Error& err, const level::MatchRecord& record) {
            auto p = weak.lock();
            // An empty match record is treated like an error, and the match screen is not opened.
            if (!p || err || !record) return;
            auto vs = uiManager::getUI(p->agent, Value(), Value("garenaVs"));
            vs->show({Value(), Value(), scene::inputValue(record), Value(1)});
        },
        Value(useridOf(entry)));
}

void FriendsScreen::giveAll() {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    createConfirm::create(
        agent,
        [weak] {
            friends::sendEnergyToAll([weak](const Error& err, const Value&) {
                auto p = weak.lock();
                if (!p || err) return;
                // Walks the rows present when the answer arrives, not those at the tap, and
                // records the gift in each entry as give does for one.
                for (auto& [i, row] : p->rows) {
                    row->disableGive();
                    info(row->data).set("isGive", Value(1));
                }
            });
        },
        kGiveQuestion, 1);
}

void FriendsScreen::collectAll() {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    friends::getEnergyByHit([weak](const Error& err, const Value& reply) {
        auto p = weak.lock();
        if (!p || err) return;
        Value r = reply.get("retval");
        double energy = r.get("energy").asNumber(0);
        // The notice and the energy are decided separately: error 1 with 2 energy shows the "last
        // gift" text and adds 2, while error 0 with 0 energy shows nothing and adds nothing.
        if (auto notice = collectionNotice(r.get("error").asInt(0), energy))
            createConfirm::create(p->agent, nullptr, *notice, 6);
        if (energy != 0) userInfo::addEnergyCount(energy);
        // Runs for every successful answer, even one with 0 energy, and before the counter is
        // redrawn from the module's figures.
        friends::setReciveState();
        p->refreshCounter();
    });
}

void FriendsScreen::fetchSuggestions() {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    friends::radGetList([weak](const Error& err, const Value& list) {
        auto p = weak.lock();
        if (!p || err || p->hiding_) return;
        // The counterpart of the switch-off in showSuggestions and addAll: a new list brings new
        // players to ask.
        social::setEnabled(p->layout.member("bt_social_alladd"), true);
        // asked belongs to the list on screen. Without clearing it, a player suggested again would
        // be passed over by addAll while the new row looks unasked.
        p->asked.clear();
        p->suggestions = list;
        p->buildList(kSuggestion, list);
    });
}

void FriendsScreen::showSuggestions() {
    // Until the answer comes, rows still holds the friend list, and addAll would send requests to
    // those players.
    social::setEnabled(layout.member("bt_social_alladd"), false);
    if (auto w = layout.member("frame_social_addfriend")) w->show();
    if (auto w = layout.member("frame_social_friend")) w->hide();
    fetchSuggestions();
    closePanel();
}

void FriendsScreen::showApplicants() {
    social::setEnabled(layout.member("bt_social_applylist"), false);
    if (auto w = layout.member("frame_social_apply")) w->show();
    if (auto w = layout.member("frame_social_friend")) w->hide();
    // Uses the requests fetched by show, less those answered since; nothing is asked from the
    // server here.
    buildList(kApplicant, applicants);
}

void FriendsScreen::backToFriends() {
    // Serves the way back from both the suggestions and the requests, so both frames are hidden
    // whichever was open.
    if (auto w = layout.member("frame_social_addfriend")) w->hide();
    if (auto w = layout.member("frame_social_apply")) w->hide();
    if (auto w = layout.member("frame_social_friend")) w->show();
    buildList(kFriend, friendList);
}

void FriendsScreen::addOne(createOneFriendCard& row, const Value& entry) {
    long long id = useridOf(entry);
    // Sent without waiting for the answer.
    friends::addFriend(nop, Value(id));
    // Marked at once and not undone on failure, as nop drops the answer.
    row.markAsked();
    asked.insert(id);
}

void FriendsScreen::addAll() {
    for (auto& [i, row] : rows) {
        long long id = row->userid();
        // Skips players already asked one by one: with 7 in asked and rows for 7 and 9, only 9 is
        // sent. An id that stands in two rows is likewise sent once.
        if (asked.count(id)) continue;
        row->markAsked();
        asked.insert(id);
        friends::addFriend(nop, Value(id));
    }
    social::setEnabled(layout.member("bt_social_alladd"), false);
}

void FriendsScreen::openAddFriend() {
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    addFriendPopup = newAddFriend(agent, [weak](std::optional<long long> id) {
        if (auto p = weak.lock()) p->addById(id);
    });
    addFriendPopup->centre();
}

void FriendsScreen::addById(std::optional<long long> id) {
    // No id, a negative one or one above the limit brings the notice and sends nothing; 0 and
    // kMaxUserId itself pass.
    if (!id || *id < 0 || *id > kMaxUserId) {
        createConfirm::create(agent, nullptr, kBadId, 6);
        return;
    }
    friends::addFriend(nop, Value(*id));
}

void FriendsScreen::agree(int k) {
    auto it = rows.find(k);
    if (it == rows.end()) return;
    // Keeps the entry, not the row, because the answer needs it for the held list and the row may
    // be gone by then.
    Value entry = it->second->data;
    long long id = useridOf(entry);
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    friends::ensureFriend(
        [weak, entry, id](const Error& err, const Value&) {
            auto p = weak.lock();
            if (!p || err) return;
            friends::addHeld(entry);
            // Must come before removeApplicant, which builds the friend list from friendList when
            // this was the last request; the new friend would be missing from it otherwise.
            p->friendList = friends::heldList();
            p->removeApplicant(id);
            p->refreshCounter();
        },
        Value(id));
}

// Like agree, but the friend list and the counter stay as they are.
void FriendsScreen::reject(int k) {
    auto it = rows.find(k);
    if (it == rows.end()) return;
    long long id = it->second->userid();
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    friends::reject(
        [weak, id](const Error& err, const Value&) {
            auto p = weak.lock();
            if (!p || err) return;
            p->removeApplicant(id);
        },
        Value(id));
}

// Takes an answered request off the list and rebuilds. With two requests the other one remains on
// view; after the last one the screen turns back to the friends and the new-request mark goes out.
void FriendsScreen::removeApplicant(long long userid) {
    dropFrom(applicants, userid);
    if (applicants.isTable() && applicants.length() > 0) return buildList(kApplicant, applicants);
    social::setEnabled(layout.member("bt_social_applylist"), false);
    if (auto w = layout.member("bg_social_newapply")) w->hide();
    if (auto w = layout.member("frame_social_apply")) w->hide();
    if (auto w = layout.member("frame_social_friend")) w->show();
    buildList(kFriend, friendList);
}

void FriendsScreen::onHide(const engine::Values&) {
    // A second hide during the closing slide would start the slide and its timer again.
    if (hiding_) return;
    hiding_ = true;
    std::weak_ptr<FriendsScreen> weak = shared_from_this();
    social::slide(agent, layout.node("frame_social"), tweenTables::kFriendList, "leftBackCloseArgs", [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->agent->timeout(kHideAfter, [weak] {
            // hiding_ is tested again because show may have been called within the 0.4 seconds;
            // the reopened screen must not vanish. The root is only hidden, so the same screen can
            // be shown again.
            if (auto q = weak.lock(); q && q->hiding_) q->layout.root->hide();
        });
    });
    closePanel();
}

// Fires the handler registered for that selector, the same one a tap on the button runs.
bool FriendsScreen::press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }

std::string FriendsScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

bool FriendsScreen::shown(const std::string& member) const {
    auto w = layout.member(member);
    // A member the layout lacks, or one without a node, counts as not shown.
    return w && w->getNode() && w->getNode()->visible();
}

bool FriendsScreen::enabled(const std::string& member) const { return social::isEnabled(layout.member(member)); }

}  // namespace velmora::uiFriends
