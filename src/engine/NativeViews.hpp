#pragma once
// Native text-entry views and web views laid over the game. The engine keeps
// their state; a backend makes them real (the window: SDL text input with the
// desktop's input method, and the user's browser for web views). Headless,
// nothing is shown: tests type into text views and see the addresses opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Dispatcher.hpp"
#include "engine/Geometry.hpp"

namespace engine::views {

class TextView {
public:
    using Ptr = std::shared_ptr<TextView>;
    struct Options {
        Rect frame;  // view pixels
        double fontSize = 18;
        bool password = false;
    };
    explicit TextView(Options o) : options_(o) {}

    const Options& options() const { return options_; }
    const std::string& text() const { return text_; }
    void setText(std::string t);
    // What the user types: UTF-8 text (a character or an input method's result), or one
    // character taken back.
    void type(const std::string& utf8);
    void backspace();
    void remove();
    bool removed() const { return removed_; }

    Dispatcher<const std::string&> changed;

private:
    Options options_;
    std::string text_;
    bool removed_ = false;
};

class WebView {
public:
    using Ptr = std::shared_ptr<WebView>;
    WebView(std::string url, Rect frame) : url_(std::move(url)), frame_(frame) {}
    const std::string& url() const { return url_; }
    Rect frame() const { return frame_; }
    void remove();
    bool removed() const { return removed_; }

private:
    std::string url_;
    Rect frame_;
    bool removed_ = false;
};

// What makes the views real; none: headless.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void textViewsChanged() {}
    virtual void webViewOpened(WebView& view) = 0;
};
void setBackend(Backend* backend);

TextView::Ptr openTextView(TextView::Options options);
WebView::Ptr openWebView(const std::string& url, Rect frame);

// Open views, oldest first; the focused text view takes what is typed.
std::vector<TextView::Ptr> textViews();
std::vector<WebView::Ptr> webViews();
TextView::Ptr focused();
// Focuses the newest text view under the point; false when there is none.
bool focusAt(Vec2 viewPoint);

}  // namespace engine::views
