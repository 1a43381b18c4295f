/*
 * Runs the modal question dialogs, whose eight modes are panels of one shared layout. create wraps
 * the C++ callback as a script value and constructs the dialog through its registered class, which
 * leads to initDialog and init. init picks the mode's row from the table, builds the stage, starts
 * the opening effect and lets fill write the texts and bind the buttons. A button either calls
 * back and then closes, or closes and acts once the closing effect is over. The module state holds
 * the dialogs while they are shown and drops finished ones at the next create or showing.
 */
#include "scripts/ui/shared/createConfirm.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::createConfirm {

using engine::Value;

namespace {

// One row of the mode table: the panel to reveal, the kind of content it accepts, and the layout
// members its branch of fill works on. A member newly used in fill belongs in its row too, since
// membersOf passes these names to the layout builder.
struct Mode {
    const char* frame;
    bool takesText;  // else a record
    std::vector<const char*> texts, buttons, icons;
};

// Modes count from 1 while the array counts from 0, so mode 3 reads modes[2]; the check has to
// come before that lookup. Modes 2 and 3 have equal rows and differ only in how fill words them.
const Mode& modeOf(int mode) {
    static const Mode modes[] = {
        {"frame_confirm_confirm", true, {"font_confirm_detail"}, {"bt_confirm_yes", "bt_confirm_no"}, {}},
        {"frame_confirm_sellconfirm",
         false,
         {"font_sellconfirm_detail", "font_sellconfirm_price"},
         {"bt_sellconfirm_sell", "bt_sellconfirm_back"},
         {"frame_sellconfirm_warning"}},
        {"frame_confirm_sellconfirm",
         false,
         {"font_sellconfirm_detail", "font_sellconfirm_price"},
         {"bt_sellconfirm_sell", "bt_sellconfirm_back"},
         {"frame_sellconfirm_warning"}},
        {"frame_confirm_increaseconfirm",
         true,
         {"font_increaseconfirm_detail", "font_increaseconfirm_price"},
         {"bt_increaseconfirm_yes", "bt_increaseconfirm_no"},
         {"bg_increaseconfirm_diamond"}},
        {"frame_confirm_buyphysicalconfirm",
         false,
         {"font_buyphysicalconfirm_1", "font_buyphysicalconfirm_2", "font_buyphysicalconfirm_3",
          "font_buyphysicalconfirm_4"},
         {"bt_buyphysicalconfirm_yes", "bt_buyphysicalconfirm_no"},
         {"bg_buyphysicalconfirm_diamond"}},
        {"frame_confirm_0bt", true, {"font_confirm_0bt"}, {"bt_confirm_0bt_close"}, {}},
        {"frame_confirm_cardfull",
         true,
         {"font_cardfull_detail"},
         {"bt_cardfull_train", "bt_cardfull_sell", "bt_confirm_cardfull_close"},
         {}},
        {"frame_confirm_arena_add",
         false,
         {"font_confirm_arena_add_1", "font_confirm_arena_add_2", "font_confirm_arena_add_3"},
         {"bt_confirm_arena_add_yes", "bt_confirm_arena_add_no"},
         {}},
    };
    check(mode >= 1 && mode <= 8, "createConfirm: no mode " + std::to_string(mode));
    return modes[mode - 1];
}

std::vector<const char*> membersOf(const Mode& m) {
    std::vector<const char*> out = {kFrame, m.frame};
    for (const auto* list : {&m.texts, &m.buttons, &m.icons}) out.insert(out.end(), list->begin(), list->end());
    return out;
}

// A field of a record as a display text: numbers without a trailing ".0".
std::string field(const Value& record, const char* name) {
    Value v = record.get(name);
    if (v.isNumber()) return numberText(v);
    return v.isString() ? v.asString() : std::string();
}

// Qualities 4 to 6 get a warning of their own; any other, including a missing one read as 0, gets
// the general question with the item's name. fill shows the warning icon for the same range, so
// the two must change together.
std::string equipmentQuestion(const Value& equipment) {
    switch (equipment.get("quality").asInt(0)) {
        case 4: return "这件装备品质是A级的，\n如果出售后则不可找回！";
        case 5: return "这件装备品质是S级的，\n如果出售后则不可找回！";
        case 6: return "这件装备品质是SSS级的，\n如果出售后则不可找回！";
        default: return "是否出售装备:" + field(equipment, "name") + "，\n出售的装备不可找回！";
    }
}

// Button handlers and closing callbacks hold a dialog only weakly, so this list is what keeps it
// alive when the caller discards the pointer that create returned.
struct State {
    std::vector<ConfirmDialogPtr> dialogs;  // held while on screen
};
State& state() { return engine::moduleState<State>(); }

// Takes the agent, callback, content and mode by position. Absent arguments read as nil, a
// callback that is not a function leaves the callback empty, and a mode that is not a number
// becomes 1.
Value initDialog(ConfirmDialog& self, std::span<const Value> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    Callback cb;
    if (Value f = at(1); f.isFunction()) cb = [f](const Value& arg) { f.call({arg}); };
    self.init(at(0).as<engine::Agent>(), cb, at(2), at(3).isNumber() ? int(at(3).asInt()) : 1);
    return {};
}

ClassModule dialogClass(kClass, "", [] {
    return ClassSpec{.make = makeObject<ConfirmDialog>, .initialisers = {{"", initialiser<ConfirmDialog>(initDialog)}}};
});

std::shared_ptr<ttffont::Font> sysfont(int size) { return sysfonts::get("sysfont" + std::to_string(size)); }

}  // namespace

// Works only once a shared_ptr owns the dialog, which is why the setup that needs it sits in init
// and not in a constructor.
std::shared_ptr<ConfirmDialog> ConfirmDialog::self() {
    return std::static_pointer_cast<ConfirmDialog>(shared_from_this());
}

// A null or already removed agent is replaced by the current module's agent, so the dialog does
// not start on one that has ended. modeOf runs before anything is built, so an unknown mode leaves
// nothing on the display.
void ConfirmDialog::init(engine::Agent::Ptr agent, Callback callback, Value content, int mode) {
    rtAgent = agent && !agent->removed() ? std::move(agent) : sessionLinks::currentModuleAgent();
    callback_ = std::move(callback);
    mode_ = mode;
    const Mode& m = modeOf(mode_);
    frame_ = m.frame;
    // The result is only noted here and tested at the start of fill, inside the try block, so that
    // content of the wrong kind also takes the built stage down.
    hasText_ = m.takesText ? content.isString() : content.isTable();
    if (m.takesText)
        text_ = content.asString();
    else
        record_ = content;

    auto layout = component::buildOnOwnStage(rtAgent, kLayout, membersOf(m));
    rootNode = layout.root;
    stage_ = layout.stage;
    symbols = std::move(layout.symbols);
    selectors = std::move(layout.selectors);
    effect = newTwoUIEffect(rtAgent);
    rootNode->show();
    gameui::coverBeneath(rootNode);
    // A dialog goes with the agent it runs on, the screen's that asked.
    component::goWithAgent(rtAgent, rootNode, stage_);
    effect->initEffectScale(symbols.at(kFrame)->getNode());
    try {
        fill();
    } catch (...) {
        // A dialog that cannot be filled leaves nothing on the display.
        rootNode->remove();
        if (stage_) stage_->remove();
        // Makes isShown false for anyone who still holds the failed dialog.
        hidden_ = true;
        throw;
    }
}

// Every line written is also recorded, which is what lines() reports. Without a colour the widget
// keeps the mask colour it has. The member must be among the symbols, as at() throws for an
// unknown name.
void ConfirmDialog::write(const char* member, int size, const std::string& text, std::optional<engine::Color> colour) {
    auto w = symbols.at(member);
    component::setSysText(w, sysfont(size), text);
    if (colour) w->getNode()->setMaskColor(*colour);
    lines_.push_back(Line{member, text, size, colour});
}

void ConfirmDialog::show(const char* member) { symbols.at(member)->show(); }

// The name is recorded as well as bound, because press accepts only the buttons the current mode
// has bound.
void ConfirmDialog::on(const char* button, std::function<void(ConfirmDialog&)> action) {
    buttons_.push_back(button);
    // Weakly: the buttons belong to the dialog's own widgets.
    std::weak_ptr<ConfirmDialog> weak = self();
    registerSelectors(selectors, {{button, [weak, action] {
                                       auto p = weak.lock();
                                       // The first button ends the dialog; later taps change nothing.
                                       if (!p || p->closing_) return;
                                       action(*p);
                                   }}});
}

namespace {
using Action = std::function<void(ConfirmDialog&)>;
}  // namespace

// Reveals the mode's panel, writes its texts and gives each button one of three kinds of action:
// close only, call back and then close, or close and then act. In modes 1 to 5 the confirming
// button calls back at the tap, with the dialog still on screen. Modes 6 to 8 call back or open a
// screen only after the closing effect, so what follows does not appear under a dialog that is
// still closing.
void ConfirmDialog::fill() {
    check(hasText_, kMissing);
    show(frame_.c_str());
    Action justClose = [](ConfirmDialog& d) { d.close(); };
    auto callBackThenClose = [](Value arg) -> Action {
        return [arg](ConfirmDialog& d) {
            d.callBack(arg);
            d.close();
        };
    };
    // The follow-up is skipped if the dialog no longer exists when the effect ends, since it needs
    // the dialog for its callback or agent.
    auto closeThen = [](std::function<void(ConfirmDialog&)> after) -> Action {
        return [after](ConfirmDialog& d) {
            std::weak_ptr<ConfirmDialog> weak = d.self();
            d.close([weak, after] {
                if (auto p = weak.lock()) after(*p);
            });
        };
    };
    Action callBackAfter = [](ConfirmDialog& d) { d.callBack(); };
    switch (mode_) {
        case 1:
            write("font_confirm_detail", 20, text_, kTextColour);
            on("bt_confirm_yes", callBackThenClose({}));
            on("bt_confirm_no", justClose);
            break;
        case 2:
        case 3: {
            bool equipment = mode_ == 2;
            std::string price = field(record_, "sell");
            // Equipment falls back to sellnum only when sell is nil; a sell of 0 is a real value
            // and shows as 0. Mode 3 reads sell alone and takes its question ready-made from str.
            if (equipment && record_.get("sell").isNil()) price = field(record_, "sellnum");
            write("font_sellconfirm_detail", 18, equipment ? equipmentQuestion(record_) : field(record_, "str"),
                  kTextColour);
            write("font_sellconfirm_price", 18, "售价：" + price, kTextColour);
            long long quality = record_.get("quality").asInt(0);
            if (equipment && quality >= 4 && quality <= 6) show("frame_sellconfirm_warning");
            // The uuid is read now, while the dialog is filled, and handed to the callback on the
            // tap, so the caller learns which item was confirmed.
            on("bt_sellconfirm_sell", callBackThenClose(record_.get("uuid")));
            on("bt_sellconfirm_back", justClose);
            break;
        }
        case 4:
            write("font_increaseconfirm_detail", 20, text_, kTextColour);
            // The amount is part of the text and does not come from the caller's content. No
            // colour is passed, so this line keeps the layout's own.
            write("font_increaseconfirm_price", 20, "花费:50", std::nullopt);
            show("bg_increaseconfirm_diamond");
            on("bt_increaseconfirm_yes", callBackThenClose({}));
            on("bt_increaseconfirm_no", justClose);
            break;
        case 5:
            show("bg_buyphysicalconfirm_diamond");
            // A record with cost 20, energy 60, times 1 and total 3 gives 花费：20, 购买60点体力 and
            // （今日已购买1/3）.
            write("font_buyphysicalconfirm_1", 18, "花费：" + field(record_, "cost"), kBlueColour);
            write("font_buyphysicalconfirm_2", 18, "购买" + field(record_, "energy") + "点体力", kBlueColour);
            write("font_buyphysicalconfirm_3", 18, "是否继续购买？", kBlueColour);
            write("font_buyphysicalconfirm_4", 18,
                  "（今日已购买" + field(record_, "times") + "/" + field(record_, "total") + "）", kTextColour);
            on("bt_buyphysicalconfirm_yes", callBackThenClose({}));
            on("bt_buyphysicalconfirm_no", justClose);
            break;
        case 6:
            write("font_confirm_0bt", 20, text_, kTextColour);
            // Limits the line width so that a long message wraps inside the panel.
            if (auto t = component::textOf(symbols.at("font_confirm_0bt"))) t->setMaxWidth(300);
            on("bt_confirm_0bt_close", closeThen(callBackAfter));
            break;
        case 7: {
            // The shortcuts open their screen on the dialog's agent and never call back.
            auto open = [](const char* screen) -> Action {
                return [screen](ConfirmDialog& d) { uiManager::showUI(d.rtAgent, Value::table(), screen); };
            };
            write("font_cardfull_detail", 18, text_, kTextColour);
            on("bt_cardfull_train", closeThen(open("traincenter")));
            on("bt_cardfull_sell", closeThen(open("teamMembers")));
            on("bt_confirm_cardfull_close", closeThen(callBackAfter));
            break;
        }
        case 8:
            // Here times is the number of attempts on offer and buyTime the number of purchases
            // made today, whereas in mode 5 times holds today's purchases.
            write("font_confirm_arena_add_1", 18, "是否花费：" + field(record_, "cost"), kBlueColour);
            write("font_confirm_arena_add_2", 18, "购买" + field(record_, "times") + "次挑战次数?", kBlueColour);
            write("font_confirm_arena_add_3", 18,
                  "（今日已购买" + field(record_, "buyTime") + "/" + field(record_, "total") + "）", kTextColour);
            on("bt_confirm_arena_add_yes", closeThen(callBackAfter));
            on("bt_confirm_arena_add_no", justClose);
            break;
    }
}

// closing_ is set before the effect starts, so a second close returns at once and its follow-up is
// dropped. When the effect ends, the root is hidden first and the follow-up runs after it, even if
// the dialog itself has gone by then.
void ConfirmDialog::close(std::function<void()> after) {
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<ConfirmDialog> weak = self();
    effect->closeEffectScale(symbols.at(kFrame)->getNode(), [weak, after = std::move(after)] {
        if (auto p = weak.lock()) {
            p->hidden_ = true;
            p->rootNode->hide();
        }
        if (after) after();
    });
}

// False means that this mode did not bind the button. True means that the button has a tap event,
// not that its action ran: once the dialog is closing the tap is ignored and the result is still
// true.
bool ConfirmDialog::press(const std::string& button) {
    if (std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end()) return false;
    // The button's own tap event, as a touch would fire it.
    component::fireTap(selectors, button);
    return selectors.count(button) > 0;
}

// Stays true during the closing effect, because hidden_ is set only when that ends. Removal of the
// agent or of the stage also counts as no longer shown.
bool ConfirmDialog::isShown() const {
    return !hidden_ && rtAgent && !rtAgent->removed() && stage_ && !stage_->isRemoved();
}

std::vector<std::string> ConfirmDialog::lines() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> ConfirmDialog::buttons() const { return buttons_; }

// The wrapper passes on only the first script argument, or nil when there is none. The argument
// order must match initDialog. The dialog joins the list after construction, so one whose setup
// raises is not listed.
ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const Value& content, int mode) {
    Value fn = Value::function([callback = std::move(callback)](std::span<const Value> a) {
        callback(a.empty() ? Value() : a[0]);
        return Value();
    });
    Value args[] = {agent ? Value(agent) : Value(), fn, content, Value(mode)};
    auto p = construct<ConfirmDialog>(requireClass(kClass), "new", args);
    auto& v = state().dialogs;
    std::erase_if(v, [](const ConfirmDialogPtr& d) { return !d->isShown(); });
    v.push_back(p);
    return p;
}

ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const std::string& text, int mode) {
    return create(std::move(agent), std::move(callback), Value(text), mode);
}

// A null pointer becomes nil here because building a std::string from it would be undefined. Nil
// is neither text nor record, so no mode accepts it.
ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const char* text, int mode) {
    return create(std::move(agent), std::move(callback), text ? Value(text) : Value(), mode);
}

// Returns a copy of the list, which holds the dialogs strongly for as long as the caller keeps it.
std::vector<ConfirmDialogPtr> showing() {
    auto& v = state().dialogs;
    std::erase_if(v, [](const ConfirmDialogPtr& d) { return !d->isShown(); });
    return v;
}

}  // namespace velmora::createConfirm
