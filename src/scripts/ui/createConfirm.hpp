#pragma once
// The confirm dialog. Kind 6 is the one-button form: its close button calls
// the callback and hides the dialog.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"

namespace velmora::createConfirm {

class ConfirmDialog {
public:
    ConfirmDialog(engine::Agent::Ptr agent, std::function<void()> callback, std::string text, int kind);
    // What the close button does.
    void close();
    bool isShown() const { return agent_ && !agent_->removed(); }
    const std::string& text() const { return text_; }
    int kind() const { return kind_; }

private:
    engine::Agent::Ptr agent_;
    std::function<void()> callback_;
    std::string text_;
    int kind_;
};

// `new` of the dialog (a reserved word here).
std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const std::string& text,
                                      int kind = 6);
// The dialogs on screen now, oldest first.
std::vector<std::shared_ptr<ConfirmDialog>> showing();

}  // namespace velmora::createConfirm
