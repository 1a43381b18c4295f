#pragma once
// The game's one in-game message box ("res://res/ui/Resources/confirm.ccb"),
// built afresh for every question on a stage of its own above what is
// shown. The layout holds one panel per mode inside the outer frame that
// pops in and out:
//   1 yes/no with a text          5 buy energy (cost, energy, times, total)
//   2 sell an equipment piece      6 notice with one close button
//   3 sell cards (str, sell)       7 card bag full, with shortcuts to the
//   4 raise the challenge count      training centre and the squad screen
//                                  8 buy arena challenges (cost, times, buyTime, total)
// Confirming buttons of modes 1 to 5 call back before the pop-out, modes 6
// to 8 after it; every button ends with the dialog hidden. A mode without
// its text or record fails the assertion "找不到警告的内容：text".

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Geometry.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/CCB.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"

namespace velmora::createConfirm {

inline constexpr const char* kClass = "createConfirm";
inline constexpr const char* kLayout = "res://res/ui/Resources/confirm.ccb";
inline constexpr const char* kFrame = "frame_confirm";
inline constexpr const char* kMissing = "找不到警告的内容：text";

// The dialog's callback: no argument, or (modes 2 and 3) the record's uuid.
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    template <class F>
    requires std::invocable<F&> Callback(F f) {  // NOLINT(google-explicit-constructor)
        if (empty(f)) return;
        fn_ = [f = std::move(f)](const engine::Value&) mutable { f(); };
    }
    template <class F>
    requires(std::invocable<F&, const engine::Value&> && !std::invocable<F&>)
        Callback(F f) {  // NOLINT(google-explicit-constructor)
        if (empty(f)) return;
        fn_ = std::move(f);
    }
    void operator()(const engine::Value& arg = {}) const {
        if (fn_) fn_(arg);
    }

private:
    template <class F>
    static bool empty(const F& f) {
        if constexpr (std::is_pointer_v<F>)
            return f == nullptr;
        else if constexpr (requires { f.target_type(); })  // a std::function
            return !f;
        else
            return false;
    }
    std::function<void(const engine::Value&)> fn_;
};

class ConfirmDialog : public KilnObject {
public:
    // One text of the shown panel.
    struct Line {
        std::string member, text;
        int size = 0;  // pixel height of its system font
        std::optional<engine::Color> colour;
    };

    // `new`: agent (or the current module's), callback, text or record, mode (1 by default).
    void init(engine::Agent::Ptr agent, Callback callback, engine::Value content, int mode);

    // What a tap on the button of that name does; false when the shown panel has no such button.
    bool press(const std::string& button);
    // Shown until a button's pop-out has ended.
    bool isShown() const;
    int kind() const { return mode_; }
    // The text of a text mode ("" for the record modes) and the record of a record mode.
    const std::string& text() const { return text_; }
    const engine::Value& record() const { return record_; }
    const std::string& frame() const { return frame_; }
    const std::vector<Line>& texts() const { return lines_; }
    // The texts shown, top to bottom.
    std::vector<std::string> lines() const;
    // The buttons of the shown panel.
    std::vector<std::string> buttons() const;

    engine::Agent::Ptr rtAgent;
    std::shared_ptr<gameui::CCB> rootNode;
    gameui::Symbols symbols;
    gameui::Selectors selectors;
    TwoUIEffectPtr effect;

private:
    void fill();
    void write(const char* member, int size, const std::string& text, std::optional<engine::Color> colour);
    void show(const char* member);
    void on(const char* button, std::function<void(ConfirmDialog&)> action);
    // The pop-out on the outer frame; when it ends the root is hidden, then `after` runs.
    void close(std::function<void()> after = {});
    void callBack(const engine::Value& arg = {}) const { callback_(arg); }
    std::shared_ptr<ConfirmDialog> self();

    Callback callback_;
    std::string text_, frame_;
    engine::Value record_;
    int mode_ = 1;
    bool hasText_ = false;
    bool closing_ = false, hidden_ = false;
    engine::Stage2D::Ptr stage_;
    std::vector<Line> lines_;
    std::vector<std::string> buttons_;
};
using ConfirmDialogPtr = std::shared_ptr<ConfirmDialog>;

// `new` through the class registry (a reserved word here).
ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const std::string& text, int mode = 1);
ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const char* text, int mode = 1);
ConfirmDialogPtr create(engine::Agent::Ptr agent, Callback callback, const engine::Value& content, int mode);
// The dialogs on screen now, oldest first.
std::vector<ConfirmDialogPtr> showing();

// The texts' colours.
inline constexpr engine::Color kTextColour{16 / 255.0f, 65 / 255.0f, 93 / 255.0f, 1};
inline constexpr engine::Color kBlueColour{44 / 255.0f, 55 / 255.0f, 1, 1};

}  // namespace velmora::createConfirm
