#pragma once
// What the two label widgets share: the Text presentation they make at the
// build, and the setters that reach it. Before the build there is no display
// node for a new font, so setFont fails; setText does nothing.

#include <memory>
#include <string>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::gameui {

class TextWidget : public UIBase {
public:
    void setFont(TextFontPtr f) {
        check(node != nullptr, "setFont needs the build");
        if (text_) text_->setFont(std::move(f));
    }
    virtual void setText(const engine::Value& t) {
        if (text_) text_->setText(t);
    }
    void setText(const std::string& t) { setText(engine::Value(t)); }
    void setText(const char* t) { setText(std::string(t)); }
    const std::shared_ptr<Text>& text() const { return text_; }

protected:
    std::shared_ptr<Text> text_;
};

}  // namespace velmora::gameui
