#pragma once
// Two prototype modules beside the live screens, opened by no route: the
// bare skeleton of a screen module `templete` (the account layout, empty
// handlers, the screen contract) and `test`, which builds the main screen's
// layout and prints "K", the name and the button of every button event.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::prototypes {

inline constexpr const char* kTemplete = "templete";
inline constexpr const char* kTemplateLayout = "res://res/ui/Resources/account.ccb";
inline constexpr const char* kTest = "test";
inline constexpr const char* kTestLayout = "res://res/ui/Resources/mainui.ccb";

// The skeleton: shown and hidden, nothing else.
class Templete : public uiManager::Screen {
public:
    component::PopupLayout layout;
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool shown() const;

protected:
    void onHide(const engine::Values& args) override;
};
std::shared_ptr<Templete> newTemplete(const engine::Agent::Ptr& agent);

// The layout `test` built last, while its agent lives.
const component::PopupLayout* testLayout();

}  // namespace velmora::prototypes
