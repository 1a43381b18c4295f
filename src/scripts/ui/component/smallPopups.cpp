/*
 * Opens two kinds of text popup through the class registry and holds them in the module's state
 * while they are shown. Each create function packs its arguments as values, the registered
 * initialiser unpacks them by position and calls init, and TextPopup::build then makes the stage,
 * copies the layout's tables and sets up the scale effect. The notice is complete after that; the
 * help popup still needs initInfo for its text and addCloseListener for its button. Closing runs
 * the pop-out, hides the stage and then calls the stored callback.
 */
#include "scripts/ui/component/smallPopups.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::component {

using engine::Value;

namespace {

struct State {
    std::vector<std::shared_ptr<TextPopup>> popups;  // held while shown
};
State& state() { return engine::moduleState<State>(); }

// Popups that are no longer shown are dropped here and in shownPopups, not at the moment they
// close, so one can stay held until the next call.
void hold(std::shared_ptr<TextPopup> p) {
    auto& v = state().popups;
    std::erase_if(v, [](const std::shared_ptr<TextPopup>& q) { return !q->isShown(); });
    v.push_back(std::move(p));
}

ClassModule instructionsClass(kInstructionsClass, "", [] {
    return ClassSpec{
        .make = makeObject<CreateInstructions>,
        .initialisers = {{"", initialiser<CreateInstructions>([](CreateInstructions& self, std::span<const Value> a) {
                              // Arguments past the end read as an empty value, so a short call
                              // works. Position 1, the parent, is skipped.
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              self.init(at(0).as<engine::Agent>(), at(2));
                              return Value();
                          })}}};
});

ClassModule levelStartClass(kLevelStartClass, "", [] {
    return ClassSpec{
        .make = makeObject<CreateLevelStart>,
        .initialisers = {{"", initialiser<CreateLevelStart>([](CreateLevelStart& self, std::span<const Value> a) {
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              Value cb = at(2);
                              std::function<void()> callback;
                              // Anything but a function leaves the callback empty, and closing
                              // then runs nothing.
                              if (cb.isFunction()) callback = [cb] { cb.call(); };
                              self.init(at(0).as<engine::Agent>(), at(1).isString() ? at(1).asString() : "", callback);
                              return Value();
                          })}}};
});

}  // namespace

gameui::WidgetPtr TextPopup::member(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

void TextPopup::build(engine::Agent::Ptr agent, const char* layout, Members members) {
    // The three names are kept as bare pointers, so they must outlive the popup; the literals
    // passed below do. They are also the required members: a layout without one of them throws
    // from the next step, before the popup counts as shown.
    members_ = members;
    rootNode = ownStagePopup(std::move(agent), layout, {members.frame, members.font, members.close});
    gameui::coverBeneath(rootNode->stageccb);
    rtAgent = rootNode->rtAgent;
    symbols = rootNode->symbols;
    selectors = rootNode->selectors;
    shown_ = true;
    effect = newTwoUIEffect(rtAgent);
    effect->initEffectScale(member(members.frame)->getNode());
}

std::string TextPopup::text() const {
    auto t = textOf(member(members_.font));
    return t ? t->text() : std::string();
}

void TextPopup::writeText(const std::string& text, double wrap) {
    auto label = member(members_.font);
    setSysText(label, sysfonts::sysfont20(), text);
    // A wrap of 0 leaves the text's width limit untouched, which is what the level notice passes.
    if (auto t = textOf(label); t && wrap > 0) t->setMaxWidth(wrap);
}

void TextPopup::listenForClose(std::function<void()> after) {
    // A later call replaces the callback but does not bind the button again, so one tap starts one
    // close.
    after_ = after ? std::move(after) : std::function<void()>(nop);
    if (listening_) return;
    auto it = selectors.find(members_.close);
    if (it == selectors.end() || !it->second) return;
    listening_ = true;
    std::weak_ptr<TextPopup> self = std::static_pointer_cast<TextPopup>(shared_from_this());
    bindToModule(it->second, rtAgent, [self] {
        if (auto p = self.lock()) p->close();
    });
}

void TextPopup::close() {
    // The pop-out blocks touches, so a second tap never comes through; a
    // close asked for in code during it is ignored as well.
    if (!isShown() || closing_) return;
    // Stays set for good: a popup closes once and cannot be reopened.
    closing_ = true;
    std::weak_ptr<TextPopup> self = std::static_pointer_cast<TextPopup>(shared_from_this());
    effect->closeEffectScale(member(members_.frame)->getNode(), [self] {
        auto p = self.lock();
        if (!p) return;
        // Marked as gone before the callback runs, so a popup opened from the callback makes hold
        // drop this one; p keeps the object alive until the callback returns.
        p->shown_ = false;
        if (p->rootNode->stageccb && p->rootNode->stageccb->stage) p->rootNode->stageccb->stage->hide();
        // Moved out first, so it runs once at most and whatever it captured is let go when this
        // handler ends.
        auto after = std::move(p->after_);
        p->after_ = nullptr;
        if (after) after();
    });
}

void CreateInstructions::init(engine::Agent::Ptr agent, Value record) {
    args = record.isTable() ? std::move(record) : Value::table();
    build(std::move(agent), kInstructionsLayout,
          {"frame_instructions_1", "font_instructions_1", "bt_instructions_close"});
}

void CreateInstructions::initInfo() {
    // A missing text is drawn as an empty one without a word; a value of another type, such as a
    // number, is logged and drawn empty too.
    Value text = args.get("text");
    if (!text.isString() && !text.isNil())
        engine::log::print("CreateInstructions: the text is not a text: " + text.toString());
    writeText(text.isString() ? text.asString() : "", 470);
}

void CreateInstructions::addCloseListener() { listenForClose(nop); }

void CreateLevelStart::init(engine::Agent::Ptr agent, std::string text, std::function<void()> callback) {
    args = std::move(text);
    build(std::move(agent), kLevelStartLayout, {"frame_levelstart", "font_levelstart", "bt_levelstart_close"});
    writeText(args, 0);
    listenForClose(std::move(callback));
}

InstructionsPtr createInstructions(engine::Agent::Ptr agent, Value record) {
    // The order must match the positions the initialiser reads: agent, unused parent, record.
    Value a[] = {agent ? Value(agent) : Value(), Value(), std::move(record)};
    auto p = construct<CreateInstructions>(requireClass(kInstructionsClass), "new", a);
    hold(p);
    return p;
}

LevelStartPtr createLevelStart(engine::Agent::Ptr agent, const std::string& text, std::function<void()> callback) {
    // The registry takes values, so the callback travels as a function value and the initialiser
    // wraps it back; an empty one travels as an empty value.
    Value cb = callback ? Value::function([callback](std::span<const Value>) {
        callback();
        return Value();
    })
                        : Value();
    Value a[] = {agent ? Value(agent) : Value(), Value(text), cb};
    auto p = construct<CreateLevelStart>(requireClass(kLevelStartClass), "new", a);
    hold(p);
    return p;
}

std::vector<std::shared_ptr<TextPopup>> shownPopups() {
    auto& v = state().popups;
    std::erase_if(v, [](const std::shared_ptr<TextPopup>& q) { return !q->isShown(); });
    return v;
}

}  // namespace velmora::component
