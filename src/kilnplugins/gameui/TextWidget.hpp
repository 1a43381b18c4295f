#pragma once
// What the two label widgets share: the Text presentation they make at the
// build, and the setters that reach it (doing nothing before the build).

#include <memory>
#include <string>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/UIBase.hpp"

namespace velmora::gameui {

class TextWidget : public UIBase {
public:
    void setFont(TextFontPtr f) {
        if (text_) text_->setFont(std::move(f));
    }
    void setText(const engine::Value& t) {
        if (text_) text_->setText(t);
    }
    void setText(const std::string& t) { setText(engine::Value(t)); }
    void setText(const char* t) { setText(std::string(t)); }
    const std::shared_ptr<Text>& text() const { return text_; }

protected:
    std::shared_ptr<Text> text_;
};

}  // namespace velmora::gameui
