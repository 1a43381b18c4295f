/*
 * Keeps the open text and web views and the focused text view, and tells the backend about text
 * view changes and newly opened web views. Edits go through setText, which fires changed without
 * calling the backend. The lists share ownership with callers, while focus is only a weak
 * reference.
 */
#include "engine/NativeViews.hpp"

#include <algorithm>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"

namespace engine::views {

namespace {
struct State {
    Backend* backend = nullptr;
    std::vector<TextView::Ptr> text;
    std::vector<WebView::Ptr> web;
    std::weak_ptr<TextView> focus;
};
// The first call also registers the reset handler, once. A reset empties the lists and the focus
// but keeps the backend pointer.
State& state() {
    static State s;
    static bool once = [] {
        registerReset([] {
            auto& st = state();
            st.text.clear();
            st.web.clear();
            st.focus.reset();
            if (st.backend) st.backend->textViewsChanged();
        });
        return true;
    }();
    (void)once;
    return s;
}
void notify() {
    if (state().backend) state().backend->textViewsChanged();
}
}  // namespace

void TextView::setText(std::string t) {
    if (removed_ || t == text_) return;
    text_ = std::move(t);
    changed.fire(text_);
}

void TextView::type(const std::string& utf8) {
    if (removed_ || utf8.empty()) return;
    setText(text_ + utf8);
}

void TextView::backspace() {
    if (removed_ || text_.empty()) return;
    // For "aé", bytes 61 C3 A9, i starts at 2, steps back over the continuation byte A9 and stops
    // at C3, so "a" is left.
    std::size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;  // a whole UTF-8 character
    setText(text_.substr(0, i));
}

void TextView::remove() {
    if (removed_) return;
    removed_ = true;
    auto& v = state().text;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ptr& p) { return p.get() == this; }), v.end());
    changed.clear();
    notify();
}

void WebView::remove() {
    if (removed_) return;
    removed_ = true;
    auto& v = state().web;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const Ptr& p) { return p.get() == this; }), v.end());
}

void setBackend(Backend* backend) { state().backend = backend; }

TextView::Ptr openTextView(TextView::Options options) {
    auto v = std::make_shared<TextView>(options);
    state().text.push_back(v);
    state().focus = v;
    notify();
    return v;
}

WebView::Ptr openWebView(const std::string& url, Rect frame) {
    auto v = std::make_shared<WebView>(url, frame);
    state().web.push_back(v);
    if (state().backend) state().backend->webViewOpened(*v);
    else log::print("[webview] " + url);
    return v;
}

std::vector<TextView::Ptr> textViews() { return state().text; }
std::vector<WebView::Ptr> webViews() { return state().web; }

TextView::Ptr focused() {
    auto f = state().focus.lock();
    return f && !f->removed() ? f : nullptr;
}

bool focusAt(Vec2 p) {
    auto& v = state().text;
    // Newest first, so the view opened last wins where frames overlap. Right and bottom edges are
    // outside: a frame from 10 to 20 takes x = 10 but not 20. A miss leaves the focus as it was.
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        const Rect& r = (*it)->options().frame;
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            state().focus = *it;
            notify();
            return true;
        }
    }
    return false;
}

}  // namespace engine::views
