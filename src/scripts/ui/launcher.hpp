#pragma once
// The login screen "ui.launcher": title art sliding in, the chosen server,
// the version, and four ways on: enter the game, switch account, choose a
// server, read the notice. It logs in locally (desktop, "Pre" and "CmGame"
// builds) or through the channel's bridge, then opens team creation for an
// account without a team, or marks the session ready and loads "startGame".
// Text typed into its fields is never logged; the password is neither sent
// nor stored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/TextEntry.hpp"
#include "engine/Value.hpp"
#include "engine/WebView.hpp"
#include "scripts/ui/component/CreateServerSelector.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"

namespace velmora::uiLauncher {

inline constexpr const char* kModule = "ui.launcher";
inline constexpr const char* kStartGame = "startGame";
inline constexpr const char* kTestConn = "ui.testConn";
// The stage the developer's "battleField" mode plays after a login.
struct FixedStage {
    int continent;
    long long nation;
    int degree;
    long long stage;
};
inline constexpr FixedStage kBattleField{1, 101, 1, 11101001};
inline constexpr const char* kLayout = "res://res/ui/Resources/launcher.ccb";
inline constexpr const char* kTimeline = "settings.actions.launcher.launcherEffect";
inline constexpr const char* kMusic = "res://res/sound/music/music_main_launcher.ogg";
inline constexpr const char* kSettings = "settings.launcherNotice";
inline constexpr const char* kCannotConnect = "无法连接到服务器";
inline constexpr const char* kEmptyAccount = "您输入的账号或密码为空";

// Where made-up account names draw their number: any 64 bits of the
// system's secure random source. Tests put their own in place until the next
// reset; an empty source restores the system's.
using SecureSource = std::function<std::uint64_t()>;
void setSecureSource(SecureSource source);
// "user" followed by a 16-digit number from the secure source.
std::string madeUpName();

// The token a local login sends: the stored one, else {user, channel "pre"}
// with the stored account name or a made-up one.
engine::Value localToken();

// The module's top-level code.
void run(const engine::Agent::Ptr& agent);

// The screen while it is up (tests and the developer tools look at it).
class Screen {
public:
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    int serverCount = 0;
    std::vector<component::ServerSelectorPtr> rows;
    engine::textentry::FieldPtr account, password;
    engine::webview::ViewPtr notice;

    // Fires a button's tap as a touch would; false when the layout lacks it.
    bool press(const std::string& selector);
    bool panelOpen() const { return panels_ > 0; }
    std::string text(const std::string& member) const;
    bool shown(const std::string& member) const;

    ~Screen();

    // What the buttons do.
    void enterGame();
    void switchAccount();
    void openServers();
    void closeServers();
    void openNotice();
    void closeNotice();
    void openAccount();
    void closeAccount(std::function<void()> after = {});
    void storeAccount();

    void showServer();
    void panelOpened();
    void panelClosed();
    TwoUIEffectPtr effect();
    std::weak_ptr<Screen> self;

private:
    TwoUIEffectPtr effect_;
    int panels_ = 0;
    bool closingAccount_ = false;
};
using ScreenPtr = std::shared_ptr<Screen>;
ScreenPtr current();

}  // namespace velmora::uiLauncher
