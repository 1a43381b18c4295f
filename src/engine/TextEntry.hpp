#pragma once
// Native single-line text-entry fields laid over the game. In a window they
// take SDL's text input (the desktop's input method composes Chinese and
// hands over the committed text); headless, a responder that tests set types
// into them. A field lives until it is removed.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Screen.hpp"

namespace engine::textentry {

struct Options {
    std::string text;           // initial text
    std::string placeholder;    // shown while the field is empty
    std::size_t maxLength = 0;  // in characters; 0 for no limit
    screen::Rect rect;          // in view pixels
};

// Called with the text when the field is submitted (Return); on a later frame.
using ResultFn = std::function<void(const std::string& text)>;

class Field : public std::enable_shared_from_this<Field> {
public:
    Field(Options options, ResultFn onResult);

    const std::string& text() const { return text_; }
    // Replaces the text; it is kept to one line, valid UTF-8 and the length limit.
    void setText(std::string_view text);
    const std::string& placeholder() const { return options_.placeholder; }
    std::size_t maxLength() const { return options_.maxLength; }
    const screen::Rect& rect() const { return options_.rect; }
    void setRect(screen::Rect r) { options_.rect = r; }

    // What the user does: typed (committed) text, the input method's
    // composition in progress, deleting the last character, submitting.
    void type(std::string_view utf8);
    void setComposition(std::string composition) { composition_ = std::move(composition); }
    const std::string& composition() const { return composition_; }
    void backspace();
    void submit();

    // Takes the field off the screen; typing and submitting do nothing afterwards.
    void remove();
    bool removed() const { return removed_; }

    Dispatcher<const std::string&> changed;  // the text after each change
    Dispatcher<> closed;                     // fired once, when removed

private:
    Options options_;
    ResultFn onResult_;
    std::string text_;
    std::string composition_;
    bool removed_ = false;
};
using FieldPtr = std::shared_ptr<Field>;

// Opens a field and hands it to the responder.
FieldPtr open(Options options, ResultFn onResult = {});

// The fields open now, oldest first (the window draws them over the game).
std::vector<FieldPtr> fields();

// Typing goes to the focused field: the last opened, or the one tapped.
FieldPtr focused();
void focus(const FieldPtr& field);
// Focuses the open field under a view point; false when there is none.
bool focusAt(screen::Point p);

// Input from the window's event pump, for the focused field.
void typeText(std::string_view utf8);
void editText(std::string composition);
enum class Key { Backspace, Return };
void pressKey(Key key);
// Whether a field is open, so that the pump sends it text and these keys.
bool active();

// Takes each newly opened field (the window backend or a test's script).
// An empty responder restores the headless default, which prints the field
// and leaves its initial text as it is.
using Responder = std::function<void(const FieldPtr&)>;
void setResponder(Responder responder);
// The window's responder: SDL text input over the field's rectangle while any field is open.
Responder windowResponder();

// Cuts text to valid UTF-8 on one line within `maxLength` characters (0: no limit).
std::string sanitise(std::string_view text, std::size_t maxLength);

}  // namespace engine::textentry
