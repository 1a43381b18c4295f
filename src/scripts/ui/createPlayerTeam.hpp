#pragma once
// Team creation "ui.createPlayerTeam" (screen "createTeam"), opened by the
// login screen over itself for an account without a team: seven logos on a
// carousel, an offered name in a native field, and "user.createteam" sent
// directly on the session's connection so that its error codes show here.
// The device id of a reply is written first, whatever the reply says.

#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/TextEntry.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/nodes_turn.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::createPlayerTeam {

inline constexpr const char* kModule = "ui.createPlayerTeam";
inline constexpr const char* kLayout = "res://res/ui/Resources/laucnher_createrole.ccb";
inline constexpr const char* kCommand = "user.createteam";
inline constexpr int kLogos = 7;

// The message of a known error code of the reply; none for any other.
const char* messageOf(const engine::Value& err);

class TeamScreen : public uiManager::Screen {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    Nodes_turn::Ptr carousel;
    engine::textentry::FieldPtr nameView;
    std::string teamName;

    static std::shared_ptr<TeamScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;
    ~TeamScreen() override;

    bool press(const std::string& selector);
    int logo() const { return carousel ? carousel->current() : 1; }
    void offerName();
    void enter();
    void close();
    void dragTo(double startX, double endX);
    bool shownNow() const;

protected:
    void onHide(const engine::Values& args) override;

private:
    void detach();
    void reply(const engine::Value& msg, const std::string& name, int logo);
    std::weak_ptr<TeamScreen> self_;
    double dragStart_ = 0;
    engine::ListenerId dragBegin_ = 0, dragEnd_ = 0;
    engine::Node::Ptr dragNode_;
};

std::shared_ptr<TeamScreen> current();

}  // namespace velmora::createPlayerTeam
