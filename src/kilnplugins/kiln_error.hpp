#pragma once
// The client's error conventions: error-first callbacks carry an Error
// (nothing for success, a number or a text), explicit errors throw
// ScriptError with the exact message, warnings print and go on.

#include <concepts>
#include <stdexcept>
#include <string>
#include <variant>

namespace velmora {

// What an error-first callback receives first. Empty means success.
class Error {
public:
    Error() = default;
    Error(std::string text) : v_(std::move(text)) {}
    Error(const char* text) : v_(std::string(text)) {}
    Error(double number) : v_(number) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Error(I number) : v_(static_cast<double>(number)) {}
    // Success is Error(); a flag would silently become the number 0 or 1.
    Error(bool) = delete;

    explicit operator bool() const { return !isNone(); }
    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    double number() const { return isNumber() ? std::get<double>(v_) : 0; }
    // The text, or the number written out; empty for none.
    std::string text() const;

    bool operator==(const Error& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, double, std::string> v_;
};

// An error raised explicitly or by an assertion; what() is the exact message.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The do-nothing callback that stands in for a missing one; converts to any
// std::function returning void.
struct Nop {
    template <class... A>
    void operator()(A&&...) const {}
};
inline constexpr Nop nop{};

// Raises an explicit error: shows the native error dialog ("出现错误", "确定")
// when that is switched on, then throws ScriptError with `text`.
[[noreturn]] void raise(const std::string& text);
// Raises an assertion: throws ScriptError with `text`, never shows a dialog.
[[noreturn]] void fail(const std::string& text);
// An assertion: fail(text) when `ok` is false.
inline void check(bool ok, const std::string& text) {
    if (!ok) fail(text);
}
// Whether raise() shows the dialog first; the configuration module switches it on.
void setRaiseDialog(bool on);
bool raiseDialog();
// For an error the client goes on after: the dialog that raise() shows, or
// the console line "出现错误: " + text while the dialog is off; never throws.
void showError(const std::string& text);

// Prints "Warning: " + text, a line break and the stack trace; never throws.
void warning(const std::string& text);

}  // namespace velmora
