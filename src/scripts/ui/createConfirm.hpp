#pragma once
// The confirm dialog. Kind 6 is the one-button form: its close button calls
// the callback and hides the dialog. Kind 5 asks to buy energy from a record
// (cost, energy, times, total): yes calls the callback and closes, no only
// closes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"

namespace velmora::createConfirm {

class ConfirmDialog {
public:
    ConfirmDialog(engine::Agent::Ptr agent, std::function<void()> callback, std::string text, int kind);
    ConfirmDialog(engine::Agent::Ptr agent, std::function<void()> callback, engine::Value record, int kind);
    // What the close (or no) button does.
    void close();
    // What the yes button of kind 5 does.
    void confirm();
    bool isShown() const { return agent_ && !agent_->removed(); }
    const std::string& text() const { return text_; }
    int kind() const { return kind_; }
    const engine::Value& record() const { return record_; }
    // The texts the dialog shows, top to bottom.
    std::vector<std::string> lines() const;

private:
    engine::Agent::Ptr agent_;
    std::function<void()> callback_;
    std::string text_;
    engine::Value record_;
    int kind_;
};

// `new` of the dialog (a reserved word here).
std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const std::string& text,
                                      int kind = 6);
std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback, const char* text,
                                      int kind = 6);
// The kinds that take a record.
std::shared_ptr<ConfirmDialog> create(engine::Agent::Ptr agent, std::function<void()> callback,
                                      const engine::Value& record, int kind);
// The dialogs on screen now, oldest first.
std::vector<std::shared_ptr<ConfirmDialog>> showing();

}  // namespace velmora::createConfirm
