#pragma once
// A layer that pops up (grows from nothing) and down (shrinks, then hides);
// only the "normal" kind does anything.

#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/transition.hpp"

namespace velmora::gameui {

class PopupLayer : public UIBase {
public:
    std::optional<std::string> popType;

    void initWithData(const Father& father, const layout::Node& data, Symbols& symbols) override;
    void popup(double time);
    void popdown(double time);

private:
    void animate(double time, bool reverse);
    transition::TransitionPtr running_;
};

}  // namespace velmora::gameui
