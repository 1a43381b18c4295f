/*
 * Runs a mailbox: a scrolling list of rows, a detail panel that slides in beside it, and the
 * claiming and deleting of mail through the mail logic module. show slides the list in and fetches
 * the mails, build turns them into rows, and the rows report selecting and opening through
 * callbacks. Removals edit the fetched list in place, and build then reads it again. Slides,
 * timers and replies finish later, so their callbacks hold the screen weakly and check that it
 * still exists, and often that it still shows the same thing, before they act.
 */
#include "scripts/ui/mail.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::uiMail {

using engine::Value;

namespace {

constexpr engine::Color kRed{1, 0.2f, 0.2f, 1};
const char* const kBadges[] = {"bg_framemail_unread", "bg_framemail_accessory", "bg_framemail_read",
                               "bg_framemail_emptybox"};

// Holds the screen weakly, so current() gives null once the screen is gone and this record does
// not keep it alive.
struct State {
    std::weak_ptr<MailScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

// The initialiser does nothing, so a constructed row has no layout until init runs; createOneMail
// does both.
ClassModule rowClass(kRowClass, "", [] {
    return ClassSpec{.make = makeObject<CreateOneMail>,
                     .initialisers = {{"", [](KilnObject&, std::span<const Value>) { return Value(); }}}};
});

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(MailScreen::make(agent));
});

void redText(const gameui::WidgetPtr& w, const std::string& text) {
    component::setSysText(w, sysfonts::sysfont18(), text);
    if (w && w->getNode()) w->getNode()->setMaskColor(kRed);
}

}  // namespace

// An unclaimed mail shows the accessory badge whether read or not: read = 1 with done = false
// still gives the accessory. The empty box is not chosen here; claim shows it while its request is
// under way.
const char* badgeOf(long long read, bool done) {
    if (!done) return "bg_framemail_accessory";
    return read == 0 ? "bg_framemail_unread" : "bg_framemail_read";
}

// Gives nothing for an entry that is not a table or whose id is not a whole number. Callers skip
// such entries or refuse to act on them.
std::optional<long long> idOf(const Value& entry) {
    if (!entry.isTable()) return std::nullopt;
    auto id = engine::record::wholeOf(entry.get("id"));
    if (!id) return std::nullopt;
    return static_cast<long long>(*id);
}

std::shared_ptr<MailScreen> current() { return state().screen.lock(); }

// ---- the row ----

MailRowPtr createOneMail(const engine::Agent::Ptr& agent, int n, const engine::Node::Ptr& parent) {
    auto row = construct<CreateOneMail>(requireClass(kRowClass), "new");
    row->init(agent, n, parent);
    return row;
}

// pos counts the rows shown, from 1, not the place in the mail list; the two differ when a tab
// filters mails out.
void CreateOneMail::init(const engine::Agent::Ptr& agent, int pos, const engine::Node::Ptr& parent) {
    rtAgent = agent;
    n = pos;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    root = gameui::newCCB(rtAgent, father, kRowLayout, &symbols, &selectors).root;
    root->getNode()->setPosition(2, y());
}

// The row's title line takes the entry's `name` and its content line takes the entry's `title`;
// the full text appears only in the detail panel. Type 1 turns the title line red. Date and time
// are blanked, as no value is written to them.
void CreateOneMail::initMailInfo(const Value& entry) {
    data = entry;
    auto f18 = sysfonts::sysfont18();
    component::setSysText(member("font_framemail_mailtittle"), f18, entry.get("name").asString());
    if (entry.get("type").asInt(0) == 1)
        if (auto w = member("font_framemail_mailtittle"); w && w->getNode()) w->getNode()->setMaskColor(kRed);
    component::setSysText(member("font_framemail_mailcontent"), f18, entry.get("title").asString());
    component::setSysText(member("font_framemail_date"), f18, "");
    component::setSysText(member("font_framemail_time"), f18, "");
    showBadge(badgeOf(entry.get("read").asInt(0), entry.get("done").asBool()));
}

// Shows one badge and hides the others, so badge() can read the state back from what is visible. A
// name outside kBadges would hide them all.
void CreateOneMail::showBadge(const char* badge) {
    for (const char* b : kBadges) showMember(b, std::string(b) == badge);
}

const char* CreateOneMail::badge() const {
    for (const char* b : kBadges)
        if (shown(b)) return b;
    return "";
}

// The select and deselect callbacks receive the mail's id, while open receives the whole entry.
// Call this after initMailInfo, which sets the data that the callbacks are given.
void CreateOneMail::addMailListener(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
    // The selectors belong to the row, so a strong pointer in their handlers would keep the row
    // alive for good.
    std::weak_ptr<CreateOneMail> weak = std::static_pointer_cast<CreateOneMail>(shared_from_this());
    component::attachDirectly(selectors, {{"bt_switch_framemail_switch_evOn",
                                           [weak] {
                                               if (auto r = weak.lock()) r->setSelected(true);
                                           }},
                                          {"bt_switch_framemail_switch_evOff",
                                           [weak] {
                                               if (auto r = weak.lock()) r->setSelected(false);
                                           }},
                                          {"bt_framemail_bg", [weak] {
                                               if (auto r = weak.lock(); r && r->callbacks_.open)
                                                   r->callbacks_.open(r->data);
                                           }}});
}

void CreateOneMail::setSelected(bool on) {
    selected = on;
    showMember("bg_switch_framemail_switch", on);
    // The call may come from the switch's own event or from selectAll, so the switch is set only
    // when its state differs.
    if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(member("bt_switch_framemail_switch")))
        if (sw->getState() != on) sw->setState(on);
    auto& fn = on ? callbacks_.select : callbacks_.deselect;
    // Also called when the state has not changed; the screen keeps the ids in a set, so a repeated
    // insert or erase does no harm.
    if (fn) fn(data.get("id"));
}

// ---- the screen ----

std::shared_ptr<MailScreen> MailScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<MailScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(
        opener, kLayout, {"frame_mail", "frame_mail_content", "frame_mailright", "frame_mail_content_father"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    s->layout.root->hide();
    // From here on current() finds this screen; a later one replaces it.
    state().screen = s;
    auto father = s->layout.node("frame_mail_content_father");
    ui::getOrRegisterNode(opener, father);
    funcs::createCut(father, funcs::CutRect{0, 0, 960, 640});
    auto left = s->layout.node("frame_mail"), right = s->layout.node("frame_mailright");
    // Both panels wait off to the side for their slides: the list for the one in show, the detail
    // panel for the one in openMail, which also makes it visible.
    left->setPosition(-500, left->position().y);
    right->setPosition(500, right->position().y);
    right->setVisible(false);
    // Nothing is selected yet; refreshDelete keeps the button in step with the selection from the
    // first build on.
    social::setEnabled(s->layout.member("bt_mail_delete"), false);
    for (const char* f : {"font_mailright_theme", "font_mailright_name", "font_mailright_content"})
        component::setSysText(s->layout.member(f), sysfonts::sysfont18(), "");
    std::weak_ptr<MailScreen> weak = s;
    // If the opener goes while a guide step waits for a tap, the step's touch filter has to go
    // too, or it would go on limiting touches after the mailbox has left.
    opener->destroyed.add([weak] {
        if (auto p = weak.lock()) {
            if (p->guideFilter_) p->guideFilter_->cancel();
            p->layout.remove();
        }
    });
    if (auto group = std::dynamic_pointer_cast<gameui::Group>(s->layout.member("group_mail_tabs"))) {
        group->setStrict(true);
        group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
            auto p = weak.lock();
            if (!p || !key.isString()) return;
            // Any key but the read tab's gives tab 1, the unread mails.
            p->chooseTab(key.asString() == "bt_mail_read" ? 2 : 1);
        });
    }
    guideManager::registerSymbols(opener, std::string(tutorial::layout::mail), s->layout.symbols);
    guideManager::registerHook(opener, std::string(tutorial::hook::mailCallback),
                               guideManager::Hook([weak](const guideManager::Next& next, const guideManager::Args&) {
                                   auto p = weak.lock();
                                   if (!p) return next.fail("the mailbox has closed");
                                   // A guide stopped before the tap would leave its touch filter
                                   // in place, so stopping cancels it. The tap cancels it as well;
                                   // whichever comes first resets the member, and the other finds
                                   // nothing.
                                   next.onStop([weak] {
                                       if (auto q = weak.lock(); q && q->guideFilter_) {
                                           q->guideFilter_->cancel();
                                           q->guideFilter_.reset();
                                       }
                                   });
                                   // next is copied into the callbacks because the tap that
                                   // continues the guide comes after this hook has returned.
                                   p->guideMailCallback([next] { next(); },
                                                        [next] { next.fail("the mailbox is empty"); });
                               }));
    registerSelectors(s->layout.selectors, {{"bt_mail_all_evOn",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->selectAll(true);
                                             }},
                                            {"bt_mail_all_evOff",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->selectAll(false);
                                             }},
                                            {"bt_mail_delete",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->deleteSelected();
                                             }},
                                            {"bt_mailright_receive",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->claim();
                                             }},
                                            {"bt_mailright_close",
                                             [weak] {
                                                 if (auto p = weak.lock()) p->closeDetail();
                                             }},
                                            {"bt_mail_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

// Runs in stages: wait kSlideAfter, slide the list in, ask for the mails, build the rows, resume
// the guide. Each stage begins only if the screen still exists and is not hiding, so closing early
// ends the chain. A second call while shown does nothing; onHide clears the flag.
void MailScreen::show(const engine::Values&) {
    if (shown_) return;
    shown_ = true;
    hiding_ = false;
    layout.root->show();
    std::weak_ptr<MailScreen> weak = shared_from_this();
    agent->timeout(kSlideAfter, [weak] {
        auto p = weak.lock();
        if (!p || p->hiding_) return;
        social::slide(p->agent, p->layout.node("frame_mail"), tweenTables::kFriendList, "leftBackEnterArgs", [weak] {
            auto q = weak.lock();
            if (!q || q->hiding_) return;
            mail::getMailList([weak](const Value& got) {
                auto r = weak.lock();
                if (!r || r->hiding_) return;
                // Stored before the test for an empty list, so an empty mailbox is remembered as
                // such. It then gets no rows, and the guide is not resumed.
                r->list = got;
                if (!got.isTable() || got.length() == 0) return;
                r->build();
                // The container's resting height, taken before any scrolling; selectAll measures
                // the scrolled distance from it.
                if (r->scroll && r->scroll->container) r->scrollOrigin = r->scroll->container->getNode()->position().y;
                guideManager::resume(r->agent);
            });
        });
    });
}

void MailScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({});
}

// Replaces all rows from `list` and the current tab. The new rows start unselected, so the
// selection, the select-all mark and the delete button are reset with them, and the detail panel
// is closed. Call it after each change to the list or the tab.
void MailScreen::build() {
    closeDetail();
    selection.clear();
    if (auto w = layout.member("bg_mail_all")) w->hide();
    if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member("bt_mail_all"))) sw->setState(false);
    refreshDelete();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, layout.member("frame_mail_content"), kListWidth, kListHeight);
    // Without a scroll view the screen stays usable but has no rows, as they were cleared above.
    if (!scroll || !scroll->container) return;
    std::weak_ptr<MailScreen> weak = shared_from_this();
    // In order: select, deselect, open. Each row gets a copy, and the first two change the
    // selection and then refresh the delete button.
    CreateOneMail::Callbacks callbacks{[weak](const Value& id) {
                                           auto p = weak.lock();
                                           auto n = engine::record::wholeOf(id);
                                           if (!p || !n) return;
                                           p->selection.insert(static_cast<long long>(*n));
                                           p->refreshDelete();
                                       },
                                       [weak](const Value& id) {
                                           auto p = weak.lock();
                                           auto n = engine::record::wholeOf(id);
                                           if (!p || !n) return;
                                           p->selection.erase(static_cast<long long>(*n));
                                           p->refreshDelete();
                                       },
                                       [weak](const Value& entry) {
                                           if (auto p = weak.lock()) p->openMail(entry);
                                       }};
    // n counts the rows made and i the entries read, so filtered mails leave no gap. On tab 1,
    // entries with read 0, 1, 0 become rows 1 and 2, and the content is two row heights tall.
    int n = 0;
    for (std::size_t i = 1; list.isTable() && i <= list.length(); ++i) {
        Value entry = list.get(Value(static_cast<double>(i)));
        auto id = idOf(entry);
        if (!id) {
            engine::log::print("mail: a mail without an id is skipped");
            continue;
        }
        long long read = entry.get("read").asInt(0);
        // Tab 1 keeps mails with read 0 and tab 2 those with read 1; with no tab chosen yet, all
        // are kept.
        if (tab && read != (*tab == 1 ? 0 : 1)) continue;
        auto row = createOneMail(agent, ++n, scroll->container->getNode());
        row->initMailInfo(entry);
        row->addMailListener(callbacks);
        // Keyed by id, so if two entries share an id the map finds the later row.
        rows[*id] = row;
        // Not cleared by a rebuild but by onHide, so its front stays the first row built since
        // opening, the one the guide points at.
        builtSinceOpen.push_back(row);
    }
    scroll->setContentSize(kListWidth, kRowHeight * n);
    scroll->setScroll();
    scroll->setScissor();
}

void MailScreen::chooseTab(int t) {
    tab = t;
    build();
}

void MailScreen::refreshDelete() { social::setEnabled(layout.member("bt_mail_delete"), !selection.empty()); }

bool MailScreen::deleteEnabled() const { return social::isEnabled(layout.member("bt_mail_delete")); }

// Picking the mail picked last does nothing, until closeDetail's timer has hidden the panel and
// reset lastPicked. The panel's text is filled in only when its slide has ended, and the content
// is fetched first if the entry lacks it.
void MailScreen::openMail(const Value& entry) {
    auto id = idOf(entry);
    if (!id || (lastPicked && *lastPicked == *id)) return;
    lastPicked = *id;
    open = entry;
    // Only a mail with nothing left to claim changes its badge on opening; an unclaimed one keeps
    // the accessory.
    if (entry.get("read").asInt(0) == 0 && entry.get("done").asBool())
        if (auto it = rows.find(*id); it != rows.end()) it->second->showBadge("bg_framemail_read");
    std::weak_ptr<MailScreen> weak = shared_from_this();
    auto arrived = [weak, entry] {
        auto p = weak.lock();
        // Another mail may have been picked during the slide; then this one's text must not be
        // written over it.
        if (!p || !p->open.isTable() || idOf(p->open) != idOf(entry)) return;
        if (auto w = p->layout.member("frame_mailright_receive")) w->show();
        component::setSysText(p->layout.member("font_mailright_theme"), sysfonts::sysfont18(),
                              entry.get("title").asString());
        redText(p->layout.member("font_mailright_name"), mail::kSender);
        if (!entry.get("content").isNil()) return p->fillDetail(entry);
        mail::getMailContent(entry.get("id"), [weak](const Error& err, const Value& got) {
            auto q = weak.lock();
            // Drops late replies: if mail 7 was asked for and mail 8 has been opened since, the
            // reply for 7 no longer matches `open`.
            if (!q || err || !q->open.isTable() || idOf(q->open) != idOf(got)) return;
            q->fillDetail(got);
        });
    };
    auto right = layout.node("frame_mailright");
    right->setVisible(true);
    // A panel already out still shows the former mail's gifts, so they go before it slides again
    // for the new one.
    if (panelOut) {
        removeIcons();
        social::slide(agent, right, tweenTables::kFriendInfo, "rightBackClickArgs", arrived);
    } else {
        panelOut = true;
        social::slide(agent, right, tweenTables::kFriendInfo, "rightBackEnterArgs", arrived);
    }
}

void MailScreen::fillDetail(const Value& entry) {
    component::setSysText(layout.member("font_mailright_content"), sysfonts::sysfont18(),
                          entry.get("content").asString());
    if (auto t = component::textOf(layout.member("font_mailright_content"))) t->setMaxWidth(380);
    // A claimed mail shows its text but no gifts.
    if (entry.get("done").asBool()) return;
    Value reward = entry.get("reward");
    if (!reward.isTable()) return;
    int n = 0;
    reward.asTable()->forEach([&](const Value& kind, const Value& value) {
        // Gifts take the numbered holders in the order of iteration. A reward with more kinds than
        // the layout has holders shows only those that find one.
        auto holder = layout.member("frame_mailright_equip_" + std::to_string(++n));
        if (!holder) return;
        auto gift = component::createOneGift(agent, holder, value, -43, -43, kind);
        gift->initOneMailGift();
        icons.push_back(gift);
    });
}

void MailScreen::removeIcons() {
    for (auto& g : icons) g->remvoe();
    icons.clear();
}

// panelOut falls at once, so a second call returns and a mail picked during the slide brings the
// panel in anew. The clean-up waits for the slide and kHideAfter.
void MailScreen::closeDetail() {
    if (!panelOut) return;
    panelOut = false;
    std::weak_ptr<MailScreen> weak = shared_from_this();
    social::slide(agent, layout.node("frame_mailright"), tweenTables::kFriendInfo, "rightBackCloseArgs", [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->agent->timeout(kHideAfter, [weak] {
            auto q = weak.lock();
            // If a mail has been opened in the meantime, the panel is in use again and its gifts
            // must stay.
            if (!q || q->panelOut) return;
            q->removeIcons();
            q->lastPicked.reset();
            if (auto w = q->layout.member("frame_mailright_receive")) w->hide();
            q->layout.node("frame_mailright")->setVisible(false);
        });
    });
}

// Entries without a usable id are kept, since they cannot match. Removing 2 from mails 1, 2, 3
// collects 1 and 3, empties the list and pushes 1 and 3 back.
void MailScreen::removeFromList(const std::set<long long>& ids) {
    Value kept = Value::table();
    for (std::size_t i = 1; list.isTable() && i <= list.length(); ++i) {
        Value e = list.get(Value(static_cast<double>(i)));
        auto id = idOf(e);
        if (!id || !ids.count(*id)) kept.push(e);
    }
    // The module's own list object, emptied and refilled in order.
    std::size_t n = list.isTable() ? list.length() : 0;
    // Clears from the end, so the list has no hole in the middle while it shrinks. With n = 0 the
    // loop does not run.
    for (std::size_t i = n; i >= 1; --i) list.set(Value(static_cast<double>(i)), Value());
    for (std::size_t i = 1; i <= kept.length(); ++i) list.push(kept.get(Value(static_cast<double>(i))));
}

// Allows one request at a time and only for an open mail that still has its attachment. The flag
// falls on success and on refusal alike, so a refused claim can be tried again.
void MailScreen::claim() {
    if (claiming_ || !open.isTable() || open.get("done").asBool()) return;
    auto id = idOf(open);
    if (!id) return;
    claiming_ = true;
    // Null when the current tab does not show the mail. The reply's callback holds this row
    // itself, so it need not look it up again.
    MailRowPtr row = rows.count(*id) ? rows[*id] : nullptr;
    if (row) row->showBadge("bg_framemail_emptybox");
    std::weak_ptr<MailScreen> weak = shared_from_this();
    long long mailId = *id;
    mail::getMailRewards(open.get("id"), [weak, row, mailId](const Error& err, const Value& reply) {
        auto p = weak.lock();
        if (!p) return;
        p->claiming_ = false;
        if (err) {
            // Refused: the attachment is still there.
            if (row) row->showBadge("bg_framemail_accessory");
            return;
        }
        auto popup = createShowAward::create(p->agent, nullptr, reply.get("retval"));
        popup->initGetAwardInfo();
        popup->playAwardAction();
        // The rows are rebuilt only when the award popup closes, although the mail leaves the list
        // as soon as the reply is in.
        popup->AddCloseListener([weak] {
            auto q = weak.lock();
            if (!q) return;
            q->build();
            guideManager::resume(q->agent);
        });
        p->removeFromList({mailId});
        // With no open mail left, another press of the receive button does nothing.
        p->open = Value();
    });
}

// Selecting takes only rows whose top lies in the visible part of the list; deselecting takes all
// selected rows, wherever they are.
void MailScreen::selectAll(bool on) {
    if (auto w = layout.member("bg_mail_all")) on ? w->show() : w->hide();
    // How far the container has moved up. With scrollOrigin 0 and the container at -160 this is
    // 160, so a row at 200 has its top at 40 in the view.
    double scrolled = scroll && scroll->container ? scrollOrigin - scroll->container->getNode()->position().y : 0;
    // setSelected reaches the screen's callbacks, which change selection but not rows, so this
    // loop's iterators stay valid.
    for (auto& [id, row] : rows) {
        if (on) {
            double top = row->y() - scrolled;
            if (top >= kViewTop && top < kViewBottom && !row->selected) row->setSelected(true);
        } else if (row->selected) {
            row->setSelected(false);
        }
    }
}

// Asks for confirmation if at least one selected mail still has something to claim; otherwise the
// request goes out directly.
void MailScreen::deleteSelected() {
    if (selection.empty()) return;
    bool attached = false;
    for (std::size_t i = 1; list.isTable() && i <= list.length(); ++i) {
        Value e = list.get(Value(static_cast<double>(i)));
        auto id = idOf(e);
        if (id && selection.count(*id) && !e.get("done").asBool()) attached = true;
    }
    std::weak_ptr<MailScreen> weak = shared_from_this();
    auto send = [weak] {
        auto p = weak.lock();
        // The answer to the question may come much later, so the screen and the selection are
        // tested again.
        if (!p || p->selection.empty()) return;
        Value ids = Value::table();
        for (long long id : p->selection) ids.push(Value(id));
        // Copied, because the selection can change before the reply arrives; the mails removed
        // must be those that were sent. On an error the list and the selection stay as they are.
        auto chosen = p->selection;
        mail::deleteMail(ids, [weak, chosen](const Error& err) {
            auto q = weak.lock();
            if (!q || err) return;
            q->removeFromList(chosen);
            q->selection.clear();
            q->build();
            q->refreshDelete();
        });
    };
    if (attached)
        createConfirm::create(agent, send, kDeleteQuestion, 1);
    else
        send();
}

// Lets the guide wait for a tap on the first row. An empty mailbox has no such row, so stop is
// called instead of next and no filter is set.
void MailScreen::guideMailCallback(std::function<void()> next, std::function<void()> stop) {
    auto row = builtSinceOpen.empty() ? nullptr : builtSinceOpen.front();
    auto button = std::dynamic_pointer_cast<gameui::Button3State>(
        row ? row->member(std::string(tutorial::member::framemailBg)) : nullptr);
    if (!button || !button->uiNode) {
        engine::log::print("mail: guideMailCallback without a first row; the guide stops");
        if (stop) stop();
        return;
    }
    // Only the first row's button accepts touches until it is tapped or the guide is stopped.
    guideFilter_ = ui::filter({button->uiNode.get()});
    std::weak_ptr<MailScreen> weak = shared_from_this();
    button->evTapped->addOnce([weak, next](const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&) {
        // The filter is lifted before next runs, so the guide's next step does not start under it.
        if (auto p = weak.lock(); p && p->guideFilter_) {
            p->guideFilter_->cancel();
            p->guideFilter_.reset();
        }
        if (next) next();
    });
}

// hiding_ also tells the callbacks still pending from show to give up. shown_ falls at once, so
// the screen can be shown again while it is still sliding out.
void MailScreen::onHide(const engine::Values&) {
    if (hiding_) return;
    hiding_ = true;
    shown_ = false;
    std::weak_ptr<MailScreen> weak = shared_from_this();
    social::slide(agent, layout.node("frame_mail"), tweenTables::kFriendList, "leftBackCloseArgs", [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->agent->timeout(kHideAfter, [weak] {
            // show clears hiding_, so a screen reopened during the wait is not hidden by this old
            // timer.
            if (auto q = weak.lock(); q && q->hiding_) q->layout.root->hide();
        });
    });
    closeDetail();
    builtSinceOpen.clear();
}

bool MailScreen::press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }

std::string MailScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

// Tells whether the widget's own node is visible; a missing member or node counts as not shown.
bool MailScreen::shown(const std::string& member) const {
    auto w = layout.member(member);
    return w && w->getNode() && w->getNode()->visible();
}

}  // namespace velmora::uiMail
