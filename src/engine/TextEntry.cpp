/*
 * Keeps the list of open text fields and routes typed text, compositions and keys to the one with
 * focus. open() lists and focuses a new field, then hands it to a responder: windowOpen ties it to
 * SDL text input, headless prints it. The module functions find their target through focused() and
 * call the Field, which passes new text through sanitise and fires changed. remove() takes a field
 * off the list before it fires closed, and windowOpen's listener relies on that order.
 */
#include "engine/TextEntry.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine::textentry {

namespace {
struct State {
    std::vector<FieldPtr> open;  // oldest first
    std::weak_ptr<Field> focused;
    Responder responder;
    bool windowInput = false;  // SDL text input is on while a field is open
    // A reset closes the fields still open.
    ~State() {
        // remove() erases from the list in state(), so the loop walks a copy.
        for (auto& f : std::vector<FieldPtr>(open)) f->remove();
    }
};
State& state() { return moduleState<State>(); }

void headless(const FieldPtr& f) { log::print("[text entry] \"" + f->text() + "\" (" + f->placeholder() + ")"); }

// ---- the window: SDL text input follows the focused field ----

void windowFocus(const FieldPtr& f) {
    SDL_Rect r{static_cast<int>(std::lround(f->rect().x)), static_cast<int>(std::lround(f->rect().y)),
               static_cast<int>(std::lround(f->rect().width)), static_cast<int>(std::lround(f->rect().height))};
    SDL_SetTextInputRect(&r);  // where the input method shows its candidates
}

void windowOpen(const FieldPtr& f) {
    state().windowInput = true;
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    windowFocus(f);
    // The field has left the open list by the time closed fires, so SDL input stops with the last
    // field and stays on while another is open.
    f->closed.add([] {
        if (state().open.empty() && SDL_IsTextInputActive()) SDL_StopTextInput();
    });
}

// Length of the UTF-8 sequence starting at s[i], 0 when it is not a valid one.
std::size_t sequence(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    std::size_t n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(k) & 0xc0) != 0x80) return 0;
    // The lead byte gives its low bits and each later byte six more: C3 A9 gives 3, then 3 << 6 |
    // 0x29 = 0xE9, which is at least 0x80, so n is 2. C0 80 gives 0 and is refused.
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(k) & 0x3f);
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;  // overlong or not a character
    return n;
}
}  // namespace

std::string sanitise(std::string_view text, std::size_t maxLength) {
    std::string out;
    std::size_t count = 0;
    // Dropped bytes and controls do not count: a, tab, b with a limit of 2 gives ab.
    for (std::size_t i = 0; i < text.size() && (maxLength == 0 || count < maxLength);) {
        std::size_t n = sequence(text, i);
        if (n == 0) {
            ++i;  // a stray byte is dropped
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(n == 1 && (c < 0x20 || c == 0x7f))) {  // one line: no line feeds, tabs or other controls
            out.append(text.substr(i, n));
            ++count;
        }
        i += n;
    }
    return out;
}

// ---- Field ----

Field::Field(Options options, ResultFn onResult)
    : options_(std::move(options)),
      onResult_(std::move(onResult)),
      text_(sanitise(options_.text, options_.maxLength)) {}

void Field::setText(std::string_view text) {
    if (removed_) return;
    std::string t = sanitise(text, options_.maxLength);
    if (t == text_) return;
    text_ = std::move(t);
    changed.fire(text_);
}

void Field::type(std::string_view utf8) {
    // The committed text takes the place of the composition that led to it. What goes past
    // maxLength is cut from the end by setText.
    composition_.clear();
    setText(text_ + std::string(utf8));
}

void Field::backspace() {
    if (removed_ || text_.empty()) return;
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xc0) == 0x80) --i;  // back to the character's first byte
    // For 61 C3 A9 the walk goes from index 2 to 1, so both bytes of the last character go and 61
    // stays.
    text_.erase(i);
    changed.fire(text_);
}

void Field::submit() {
    if (removed_ || !onResult_) return;
    // The callback and the text are copied, so removing or editing the field before the next tick
    // changes neither.
    Engine::get().root()->nextTick([fn = onResult_, text = text_] { fn(text); });
}

void Field::remove() {
    if (removed_) return;
    // Set before the listeners run, so a remove() called from one of them returns at once.
    removed_ = true;
    auto& open = state().open;
    auto it = std::find_if(open.begin(), open.end(), [this](const FieldPtr& f) { return f.get() == this; });
    FieldPtr keep;  // the list may hold the last reference; this must outlive the listeners
    if (it != open.end()) {
        keep = *it;
        open.erase(it);
    }
    closed.fire();
    closed.clear();
    changed.clear();
}

// ---- module ----

FieldPtr open(Options options, ResultFn onResult) {
    auto f = std::make_shared<Field>(std::move(options), std::move(onResult));
    state().open.push_back(f);
    state().focused = f;
    // A copy is called, so a responder that calls setResponder does not replace the function it is
    // running in.
    Responder responder = state().responder ? state().responder : Responder(headless);
    responder(f);
    return f;
}

std::vector<FieldPtr> fields() { return state().open; }

FieldPtr focused() {
    auto f = state().focused.lock();
    return f && !f->removed() ? f : (state().open.empty() ? nullptr : state().open.back());
}

void focus(const FieldPtr& field) {
    if (!field || field->removed()) return;
    state().focused = field;
    if (state().windowInput) windowFocus(field);
}

bool focusAt(screen::Point p) {
    auto& open = state().open;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {  // the newest lies on top
        const screen::Rect& r = (*it)->rect();
        // Right and bottom edges are excluded: x = 10 with width = 100 takes 10 up to, but not
        // including, 110.
        if (p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height) {
            focus(*it);
            return true;
        }
    }
    return false;
}

void typeText(std::string_view utf8) {
    if (auto f = focused()) f->type(utf8);
}

void editText(std::string composition) {
    if (auto f = focused()) f->setComposition(std::move(composition));
}

void pressKey(Key key) {
    auto f = focused();
    if (!f) return;
    if (key == Key::Backspace)
        f->backspace();
    else
        f->submit();
}

bool active() { return !state().open.empty(); }

void setResponder(Responder r) { state().responder = std::move(r); }

Responder windowResponder() { return windowOpen; }

}  // namespace engine::textentry
