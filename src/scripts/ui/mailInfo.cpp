/*
 * Fills and drives the mail detail panel on a layout that is already built, and claims the open
 * mail's rewards. A show stores the record, the rows, the refresh callback and the index, slides
 * the panel in, and fills the text and icons when the slide reports back, fetching the content if
 * the record carries none. A claim changes the row, the icons and the row table first and asks the
 * server afterwards, so its reply handler has to undo those changes on an error. Slides, fetches
 * and claims finish later, so their callbacks hold weak pointers and check the panel's state
 * again.
 */
#include "scripts/ui/mailInfo.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::uiMailInfo {

using engine::Value;

namespace {

constexpr engine::Color kRed{1, 0.2f, 0.2f, 1};
constexpr const char* kTaken = "bg_framelottery_get";

// The panel borrows the open mail screen's symbols and selectors, so creating it without that
// screen fails the check instead of giving a panel with no nodes.
uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto mailScreen = uiMail::current();
    check(mailScreen != nullptr, "ui.mailInfo works on the mail screen's layout, and none is open");
    return std::static_pointer_cast<uiManager::Screen>(
        MailInfo::make(agent, mailScreen->layout.symbols, mailScreen->layout.selectors));
});

gameui::WidgetPtr find(const gameui::Symbols& symbols, const std::string& name) {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

void setShown(const gameui::WidgetPtr& w, bool on) {
    if (w && w->getNode()) w->getNode()->setVisible(on);
}

}  // namespace

// Fails at once when the agent or the root frame is absent, because panel() dereferences rootNode
// without a test. The two tap handlers hold weak pointers, so the selectors do not keep the panel
// alive and a late tap does nothing.
std::shared_ptr<MailInfo> MailInfo::make(const engine::Agent::Ptr& agent, const gameui::Symbols& symbols,
                                         const gameui::Selectors& selectors) {
    check(agent != nullptr, "ui.mailInfo needs its agent");
    auto m = std::make_shared<MailInfo>();
    m->agent = agent;
    m->symbols = symbols;
    m->selectors = selectors;
    m->rootNode = find(symbols, "frame_mailright");
    check(m->rootNode && m->rootNode->getNode(), "ui.mailInfo needs the layout's frame_mailright");
    std::weak_ptr<MailInfo> weak = m;
    component::attachDirectly(selectors, {{"bt_mailright_close",
                                           [weak] {
                                               if (auto p = weak.lock()) p->hide();
                                           }},
                                          {"bt_mailright_receive", [weak] {
                                               if (auto p = weak.lock()) p->removeAllAward();
                                           }}});
    return m;
}

engine::Node::Ptr MailInfo::panel() const { return rootNode->getNode(); }

bool MailInfo::shownNow() const { return panel()->visible(); }

// Arguments that were not passed become nil, and the later steps test for that. Clearing hiding_
// also calls off a hide whose timer is still running, since that timer checks the flag before it
// hides the panel.
void MailInfo::show(const engine::Values& args) {
    auto at = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
    record = at(0);
    rows = at(1);
    refresh = at(2);
    index = at(3);
    hiding_ = false;
    panel()->setVisible(true);
    removeIcons();
    std::weak_ptr<MailInfo> weak = shared_from_this();
    // A hide may begin while the panel still slides in; the fill is then skipped.
    auto filled = [weak] {
        if (auto p = weak.lock(); p && !p->hiding_) p->fill();
    };
    const char* entry = firstShow ? "rightBackEnterArgs" : "rightBackClickArgs";
    firstShow = false;
    social::slide(agent, panel(), tweenTables::kFriendInfo, entry, filled);
}

void MailInfo::tryShow() {
    // Showing again reuses the arguments of the last show; before a first show they are nil, and
    // fill() then stops at the record test.
    if (shownNow())
        hide();
    else
        show({record, rows, refresh, index});
}

void MailInfo::fill() {
    if (!record.isTable()) return;
    setShown(find(symbols, "frame_mailright_receive"), true);
    auto f18 = sysfonts::sysfont18();
    component::setSysText(find(symbols, "font_mailright_theme"), f18, record.get("title").asString());
    auto name = find(symbols, "font_mailright_name");
    component::setSysText(name, f18, mail::kSender);
    if (name && name->getNode()) name->getNode()->setMaskColor(kRed);
    // Content held in the record is shown without a request. Otherwise the reply is used only if
    // the same mail is still open, so a slow answer cannot put its text under another mail's
    // title.
    if (!record.get("content").isNil()) return showContent(record);
    Value id = record.get("id");
    std::weak_ptr<MailInfo> weak = shared_from_this();
    mail::getMailContent(id, [weak, id](const Error& err, const Value& detail) {
        auto p = weak.lock();
        if (!p || err || p->hiding_ || !p->record.isTable() || p->record.get("id") != id) return;
        p->showContent(detail);
    });
}

void MailInfo::showContent(const Value& detail) {
    removeIcons();
    component::setSysText(find(symbols, "font_mailright_content"), sysfonts::sysfont18(),
                          detail.get("content").asString());
    // The claimed mark is read from the record, not from the fetched detail, because a successful
    // claim sets it there. Text is written before this test, so a claimed mail still shows its
    // content.
    if (record.get("done").asBool()) return;
    Value reward = detail.get("reward");
    printTable(reward, 5);
    if (!reward.isTable()) return;
    // Counts the icons placed, not the entries seen. With the kinds A, contract and B, A goes to
    // frame_mailright_equip_1 and B to frame_mailright_equip_2, leaving no gap. A number without a
    // frame is logged and its reward gets no icon.
    int n = 0;
    reward.asTable()->forEach([&](const Value& kind, const Value& value) {
        if (kind == Value("contract")) return;
        auto holder = find(symbols, "frame_mailright_equip_" + std::to_string(++n));
        if (!holder) {
            engine::log::print("ui.mailInfo: no frame for reward icon " + std::to_string(n));
            return;
        }
        auto gift = component::createOneGift(agent, holder, value, -43, -43, kind);
        gift->initOneMailGift();
        icons.push_back(gift);
    });
}

void MailInfo::removeIcons() {
    for (auto& g : icons) g->remvoe();
    icons.clear();
}

void MailInfo::markIcons(bool taken) {
    for (auto& g : icons) setShown(g->member(kTaken), taken);
}

void MailInfo::removeAllAward() {
    // One claim runs at a time, and a mail already marked done is refused here, before anything on
    // screen changes.
    if (claiming_ || !record.isTable() || record.get("done").asBool()) return;
    Value id = record.get("id");
    // This pointer keeps the row object available after its entry is cleared from the table, so a
    // refused claim can restore the same row.
    auto row = rows.isTable() ? rows.get(id).as<uiMail::CreateOneMail>() : nullptr;
    // Marked at the tap; put back below when the server refuses.
    if (row) row->showBadge("bg_framemail_read");
    markIcons(true);
    if (rows.isTable()) rows.set(id, Value());
    if (refresh.isFunction()) refresh.call({index});
    claiming_ = true;
    std::weak_ptr<MailInfo> weak = shared_from_this();
    Value claimed = record;
    mail::getMailRewards(id, [weak, row, id, claimed](const Error& err, const Value& reply) {
        printTable(reply, 5);
        auto p = weak.lock();
        if (!p) return;
        p->claiming_ = false;
        if (!err) {
            claimed.set("done", true);
            return;
        }
        if (row) row->showBadge("bg_framemail_accessory");
        // If another mail was opened meanwhile, the icons now belong to that one and keep their
        // marks.
        if (p->record == claimed) p->markIcons(false);
        if (p->rows.isTable() && row) p->rows.set(id, Value(row));
        if (p->refresh.isFunction()) p->refresh.call({p->index});
    });
}

// Hiding takes two steps: the slide out, then kHideAfter seconds until the node turns invisible.
// hiding_ stays set until the next show, so a repeated hide does nothing. Resetting firstShow
// makes the next show use the entry slide again.
void MailInfo::onHide(const engine::Values&) {
    if (hiding_) return;
    hiding_ = true;
    std::weak_ptr<MailInfo> weak = shared_from_this();
    social::slide(agent, panel(), tweenTables::kFriendInfo, "rightBackCloseArgs", [weak] {
        auto p = weak.lock();
        if (!p) return;
        p->agent->timeout(kHideAfter, [weak] {
            auto q = weak.lock();
            if (!q || !q->hiding_) return;
            q->panel()->setVisible(false);
            q->firstShow = true;
        });
    });
}

}  // namespace velmora::uiMailInfo
