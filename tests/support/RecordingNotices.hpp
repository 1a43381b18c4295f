#pragma once
// A notice port that records what the data modules ask of the screens, one
// line per call, and keeps each dialog's confirming action so a test can
// press it. `NoticeRecording` puts one in place for its lifetime and the
// port before it back afterwards.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripts/logic/noticePort.hpp"

namespace testsupport {

class RecordingNotices : public velmora::noticePort::Port {
public:
    using Dialog = velmora::noticePort::Dialog;
    using Count = velmora::noticePort::Count;

    struct Asked {
        engine::Agent::Ptr agent;
        Dialog dialog;
        engine::Value content;
        std::function<void()> onConfirm;
    };

    // "busy", "idle", "alert <text>", "dialog <mode> <text or record>",
    // "count <which> <value>", "sold", "notices <first> .. <last>".
    std::vector<std::string> calls;
    std::vector<Asked> dialogs;

    void confirm(engine::Agent::Ptr agent, Dialog dialog, const engine::Value& content,
                 std::function<void()> onConfirm) override {
        calls.push_back("dialog " + std::to_string(static_cast<int>(dialog)) + " " +
                        (content.isString() ? content.asString() : content.toString()));
        dialogs.push_back({std::move(agent), dialog, content, std::move(onConfirm)});
    }
    void busy() override { calls.push_back("busy"); }
    void idle() override { calls.push_back("idle"); }
    void alert(const std::string& text) override { calls.push_back("alert " + text); }
    void count(Count which, int value) override {
        calls.push_back("count " + std::string(name(which)) + " " + std::to_string(value));
    }
    void cardsSold() override { calls.push_back("sold"); }
    void notices(std::vector<std::string>& list) override {
        std::string line = "notices";
        for (const auto& n : list) line += " " + n;
        calls.push_back(line);
    }

    static const char* name(Count which) {
        switch (which) {
            case Count::FriendRequests: return "friends";
            case Count::UnreadMail: return "mail";
            case Count::EnergyGifts: return "energy";
            case Count::NewCards: return "cards";
            case Count::QuestAwards: return "quests";
            case Count::CardsLeft: return "cardsLeft";
        }
        return "?";
    }
};

class NoticeRecording {
public:
    NoticeRecording() : previous_(velmora::noticePort::install(port_)) {}
    ~NoticeRecording() { velmora::noticePort::install(previous_); }
    NoticeRecording(const NoticeRecording&) = delete;
    NoticeRecording& operator=(const NoticeRecording&) = delete;

    RecordingNotices* operator->() const { return port_.get(); }
    RecordingNotices& operator*() const { return *port_; }

private:
    std::shared_ptr<RecordingNotices> port_ = std::make_shared<RecordingNotices>();
    std::shared_ptr<velmora::noticePort::Port> previous_;
};

}  // namespace testsupport
