/*
 * Runs the login screen: pick a server, log in, and go on to team creation or the game. run()
 * builds the layout, ties its buttons to Screen methods and leaves the screen's lifetime to the
 * agent. enterGame() takes either a local token or one from the channel SDK; both meet in
 * loginWith(), whose answer afterLogin() turns into the next step. The server, notice and account
 * panels share a counter that keeps the notice button off while one is open. Login and effect
 * callbacks hold weak pointers, because they can run after the screen is gone.
 */
#include "scripts/ui/launcher.hpp"

#include <random>

#include "SDKLoginHelper.hpp"
#include "config.hpp"
#include "engine/Bridge.hpp"
#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/Platform.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/action.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "prelauncher/package.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/main.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "scripts/uiEffect/TwoUIEffect.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::uiLauncher {

using engine::Value;

namespace {

constexpr double kDesignHeight = 640;
constexpr double kLowScreenShift = 65;
// Low bound and span together cover the 16-digit numbers: the largest is 1000000000000000 +
// 8999999999999999 = 9999999999999999.
constexpr std::uint64_t kNameLow = 1000000000000000ULL;  // 16 digits
constexpr std::uint64_t kNameSpan = 9000000000000000ULL;

struct State {
    SecureSource source;
    std::weak_ptr<Screen> screen;
};
State& state() { return engine::moduleState<State>(); }

std::uint64_t systemRandom() {
    // The system's secure source (getrandom or /dev/urandom under libstdc++).
    static std::random_device device;
    // Two 32-bit draws make one 64-bit number, one of them shifted into the upper half.
    return (std::uint64_t(device()) << 32) | device();
}

// Where this is true, the login uses the token from localToken() and not the channel SDK's. The
// desktop is settled first, so the channel is not asked there.
bool localBuild() {
    if (engine::platform::isDesktop()) return true;
    std::string channel = SDKLoginHelper::getChannel();
    return channel == "Pre" || channel == "CmGame";
}

// A stored id counts only if base still lists it. No stored value gives server 1 quietly; a number
// off the list or a value of another type gives 1 with a log line.
int storedServer() {
    Value n = options::option().get("lastChoosedServer");
    if (n.isNumber() && base::hasServer(static_cast<int>(n.asInt()))) return static_cast<int>(n.asInt());
    if (!n.isNil())
        engine::log::print("ui.launcher: the stored server " + n.toString() + " is not in the list; server 1");
    return 1;
}

// loginWith() calls this before it sends the login, so the choice is kept even if the login fails.
void storeServer() {
    int server = base::selectedServerId();
    options::option().set("lastChoosedServer", server);
    options::save();
    base::selectServer(server);
}

// The setting of the notice page and the legal line; a bad file is logged and shows nothing.
struct NoticeSettings {
    std::string address, authorization;
};
NoticeSettings noticeSettings() {
    NoticeSettings s;
    try {
        Value t = engine::tables::load(kSettings);
        // A value such as page.html becomes the update address, a slash and page.html, while one
        // with :// in it is used as it stands. A value that is no string counts as missing.
        if (Value a = t.get("noticeUrl"); a.isString()) s.address = a.asString();
        // A bare file name is a page beside the update files.
        if (!s.address.empty() && s.address.find("://") == std::string::npos)
            s.address = config::updateUrl() + "/" + s.address;
        if (Value a = t.get("authorization"); a.isString()) s.authorization = a.asString();
    } catch (const std::exception& e) {
        engine::log::print(std::string("ui.launcher: ") + e.what());
    }
    return s;
}

// A login's error, raised as explicit errors are (the native dialog first),
// but kept here: the callback runs from a frame, which nothing above catches.
void raiseCannotConnect(const Error& err) {
    try {
        raise(std::string(kCannotConnect) + err.text());
    } catch (const ScriptError& e) {
        engine::log::print(std::string("ui.launcher: ") + e.what());
    }
}

void openTeamCreation(const engine::Agent::Ptr& agent) {
    try {
        if (auto s = uiManager::getUI(agent, Value::table(), Value("createTeam"))) s->show({});
    } catch (const ScriptError& e) {
        engine::log::print(std::string("ui.launcher: ") + e.what());
    }
}

// The developer's fixed campaign match; a refusal starts the client as any other mode.
void battleField(const engine::Agent::Ptr& agent) {
    std::weak_ptr<engine::Agent> weak = agent;
    level::reqPrepare(kBattleField.continent, kBattleField.nation, kBattleField.degree, kBattleField.stage,
                      [weak](const Error& err, const level::MatchRecord& record) {
                          auto a = weak.lock();
                          // The match record can arrive after the agent was removed; then nothing
                          // is started.
                          if (!a || a->removed()) return;
                          if (err || !record) return void(director::load(Value(kStartGame)));
                          scriptsMain::playAfterPreload(a, record);
                      });
}

// After a login: team creation, or the start-up (the local login first marks the session ready).
void afterLogin(const std::weak_ptr<engine::Agent>& weak, const Error& err, bool local) {
    auto agent = weak.lock();
    if (!agent || agent->removed()) return;
    // The order matters: an error is reported before the role name is looked at, and an account
    // without a role name goes to team creation before base::ready() and the debug modes are
    // reached.
    if (err) return raiseCannotConnect(err);
    if (!base::rolename()) return openTeamCreation(agent);
    if (local) base::ready();
    // Both debug modes need a local login on the desktop; elsewhere the setting is ignored here
    // and the game starts.
    bool desktop = local && engine::platform::isDesktop();
    if (desktop && debugcfg::current().mode == std::optional<std::string>("testConn"))
        return void(director::load(Value(kTestConn)));
    if (desktop && debugcfg::current().mode == std::optional<std::string>("battleField")) return battleField(agent);
    director::load(Value(kStartGame));
}

void loginWith(const engine::Agent::Ptr& agent, Value token, bool local) {
    storeServer();
    // The tip is for local logins alone, as channelLogin() handles its own. The callback takes it
    // down before afterLogin() tests the agent, so it goes away even when the agent has been
    // removed.
    if (local) tipbox::tip(agent);
    std::weak_ptr<engine::Agent> weak = agent;
    // The session stores the token it sends (without an access token); it is never logged here.
    base::loginChannel(
        true,
        [weak, local](const Error& err) {
            if (local) tipbox::removetip();
            afterLogin(weak, err, local);
        },
        std::move(token));
}

void channelLogin(const engine::Agent::Ptr& agent, bool switching) {
    // No tip is put up when switching, so the callback must not take one down then either.
    if (!switching) tipbox::tip(agent);
    std::weak_ptr<engine::Agent> weak = agent;
    auto done = [weak, switching](const Error& err, const Value& token) {
        if (!switching) tipbox::removetip();
        auto a = weak.lock();
        // No token (99999) or any other error ends here without a message.
        if (!a || a->removed() || err) return;
        loginWith(a, token, false);
    };
    switching ? SDKLoginHelper::switchAccount(done) : SDKLoginHelper::login(done);
}

void setVisible(const gameui::WidgetPtr& w, bool on) {
    if (w && w->getNode()) w->getNode()->setVisible(on);
}

void setEnabled(const gameui::WidgetPtr& w, bool on) {
    if (auto b = std::dynamic_pointer_cast<gameui::Button3State>(w)) b->setEnabled(on);
}

// A native field over the layout frame, placed as the screens of this game place them.
engine::textentry::FieldPtr fieldOver(const engine::Node::Ptr& frame) {
    auto content = engine::screen::contentSize();
    double x = content.width / 2 + (frame ? frame->position().x : 0);
    double y = content.height / 2 + (frame ? frame->position().y : 0);
    // On a content height of 600 the middle is 300; this step adds 20 and takes off 65, which
    // gives 255 plus the frame's y. From 640 upwards it is left out. Without a frame the offsets
    // are 0.
    if (content.height < kDesignHeight) y += (kDesignHeight - content.height) / 2 - kLowScreenShift;
    return createTextView::displayTextView(x, y);
}

engine::modules::Registrar reg(kModule, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.launcher needs its agent");
    run(agent);
    return Value();
});

}  // namespace

void setSecureSource(SecureSource source) { state().source = std::move(source); }

std::string madeUpName() {
    auto& src = state().source;
    // Rejection keeps the 16-digit numbers equally likely.
    constexpr std::uint64_t limit = UINT64_MAX - UINT64_MAX % kNameSpan;
    // limit is 2049 whole spans, 18441000000000000000. A draw at or above it, about 3 in 10000, is
    // thrown away. Remainder 0 gives user1000000000000000 and the highest one
    // user9999999999999999. A source set through setSecureSource() has to give a number below the
    // limit at some point, or the loop does not end.
    std::uint64_t n;
    do n = src ? src() : systemRandom();
    while (n >= limit);
    return "user" + std::to_string(kNameLow + n % kNameSpan);
}

Value localToken() {
    Value stored = options::option().get("loginToken");
    // A stored token is returned as it is, so the account name matters only when there is none. A
    // name made up below is not stored by this function.
    if (stored.isTable()) return stored;
    Value name = options::option().get("accoutName");
    Value token = Value::table();
    token.set("user", name.isString() ? name : Value(madeUpName()));
    token.set("channel", "pre");
    return token;
}

ScreenPtr current() { return state().screen.lock(); }

Screen::~Screen() {
    // The text fields and the web view are not part of the layout, so removing the layout alone
    // would leave them on the screen.
    createTextView::destroyTextView(account);
    createTextView::destroyTextView(password);
    if (notice) notice->remove();
}

bool Screen::press(const std::string& selector) {
    if (component::fireTap(layout.selectors, selector)) return true;
    auto it = layout.selectors.find(selector);
    if (it == layout.selectors.end()) return false;
    // A selector whose tap was not fired may belong to a switch, which is flipped instead. False
    // means that nothing was triggered.
    if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(it->second.uiNode)) {
        sw->changeState();
        return true;
    }
    return false;
}

std::string Screen::text(const std::string& member) const {
    auto t = component::textOf(layout.member(member));
    return t ? t->text() : std::string();
}

bool Screen::shown(const std::string& member) const {
    auto n = layout.node(member);
    return n && n->visible();
}

void Screen::showServer() {
    component::setSysText(layout.member("font_launcher_server"), sysfonts::sysfont20(),
                          base::getServerName(base::selectedServerId()));
    // The settings file is read again at each call, so choosing a server also refreshes the legal
    // line.
    auto settings = noticeSettings();
    auto black = engine::Color{0, 0, 0, 1};
    component::setSysText(layout.member("font_launcher_action_version"), sysfonts::sysfont18(),
                          "版本号:" + std::to_string(package::Package));
    component::setSysText(layout.member("font_launcher_action_authorization"), sysfonts::sysfont18(),
                          settings.authorization);
    for (const char* name : {"font_launcher_action_version", "font_launcher_action_authorization"})
        if (auto n = layout.node(name)) n->setMaskColor(black);
}

void Screen::panelOpened() {
    // A count is kept, not a flag, because the server and account panels do not exclude each
    // other. With both open it is 2; closing one leaves 1 and the notice button off, and closing
    // the other gives 0 and turns it on.
    ++panels_;
    setEnabled(layout.member("bt_launcher_notice"), false);
}

void Screen::panelClosed() {
    if (panels_ > 0 && --panels_ == 0) setEnabled(layout.member("bt_launcher_notice"), true);
}

void Screen::enterGame() {
    if (localBuild()) return loginWith(agent, localToken(), true);
    channelLogin(agent, false);
}

void Screen::switchAccount() {
    // Local builds change the account in the panel, which stores it without logging in; the
    // channel path logs in as soon as it has a token.
    if (localBuild()) return openAccount();
    channelLogin(agent, true);
}

void Screen::openServers() {
    auto frame = layout.member("frame_server");
    if (!frame || shown("frame_server")) return;
    panelOpened();
    effect()->initEffectScale(frame->getNode());
    // The rows are built anew at each opening, so those of the last one go first or they would
    // pile up in the content node.
    for (auto& r : rows) r->remove();
    rows.clear();
    auto content = layout.member("frame_server_content");
    std::weak_ptr<Screen> weak = self;
    if (content)
        for (int k = 1; k <= serverCount; ++k)
            rows.push_back(component::newServerSelector(agent, k, serverCount, content, [weak] {
                auto s = weak.lock();
                if (!s) return;
                s->showServer();
                s->closeServers();
            }));
    setVisible(frame, true);
}

void Screen::closeServers() {
    auto frame = layout.member("frame_server");
    if (!frame || !shown("frame_server")) return;
    std::weak_ptr<Screen> weak = self;
    // The frame has to stay visible while the closing effect plays, so hiding it and counting the
    // panel out wait for the callback.
    effect()->closeEffectScale(frame->getNode(), [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->panelClosed();
        setVisible(s->layout.member("frame_server"), false);
    });
}

void Screen::openNotice() {
    if (panelOpen()) return;  // the notice button is off while a panel is open
    panelOpened();
    // closeNotice() drops the web view, so the address is read afresh at each opening. If it is no
    // web address, the frame still opens, without a page.
    if (!notice) {
        auto address = noticeSettings().address;
        if (engine::webview::isWebAddress(address)) {
            auto content = engine::screen::contentSize();
            double s = engine::screen::contentScale();
            // With a content scale of 2 and a view scale of 2, the offset of 50 units becomes 50
            // on iOS and 100 elsewhere.
            if (engine::platform::osName() == "ios") s /= engine::screen::viewScale();
            notice = engine::webview::open(address, {0, 50 * s, content.width * s, content.height * s});
        } else {
            engine::log::print("ui.launcher: the notice address is not a web address: " + address);
        }
    }
    setVisible(layout.member("frame_notice"), true);
}

void Screen::closeNotice() {
    if (!shown("frame_notice")) return;
    panelClosed();
    if (notice) notice->remove();
    notice = nullptr;
    setVisible(layout.member("frame_notice"), false);
}

void Screen::openAccount() {
    auto frame = layout.member("frame_launcher_login");
    if (!frame || shown("frame_launcher_login")) return;
    Value opts = options::option();
    // unev decides both its switch and whether the two fields start filled; paev sets just its own
    // switch here.
    bool unev = opts.get("unevOn").truthy(), paev = opts.get("paevOn").truthy();
    for (auto [name, on] :
         {std::pair{"bt_switch_launcher_login_username", unev}, std::pair{"bt_switch_launcher_login_password", paev}})
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(layout.member(name))) {
            sw->setState(on);
            on ? sw->setSelected() : sw->setNormal();
        }
    panelOpened();
    setVisible(frame, true);
    std::weak_ptr<Screen> weak = self;
    effect()->initEffectScale(frame->getNode(), [weak, unev] {
        auto s = weak.lock();
        // The fields are made in the effect's callback, when the panel may already be closed or
        // closing. Without this test they would appear after closeAccount() has done its clearing
        // and stay over a hidden panel.
        if (!s || !s->shown("frame_launcher_login") || s->closingAccount_) return;
        s->account = fieldOver(s->layout.node("frame_launcher_accountname"));
        s->password = fieldOver(s->layout.node("frame_launcher_password"));
        Value token = options::option().get("loginToken");
        if (unev && token.isTable() && token.get("user").isString()) {
            // The password field only has to be non-empty; it starts with the same text.
            s->account->setText(token.get("user").asString());
            s->password->setText(token.get("user").asString());
        }
    });
}

void Screen::closeAccount(std::function<void()> after) {
    auto frame = layout.member("frame_launcher_login");
    if (!frame || !shown("frame_launcher_login") || closingAccount_) return;
    // The fields go before the effect starts. closingAccount_ makes a second close during the
    // effect return at once, so the panel is counted out one time. after, if given, runs last,
    // when the panel is hidden.
    createTextView::destroyTextView(account);
    createTextView::destroyTextView(password);
    account = password = nullptr;
    closingAccount_ = true;
    std::weak_ptr<Screen> weak = self;
    effect()->closeEffectScale(frame->getNode(), [weak, after = std::move(after)] {
        auto s = weak.lock();
        if (!s) return;
        s->closingAccount_ = false;
        s->panelClosed();
        setVisible(s->layout.member("frame_launcher_login"), false);
        if (after) after();
    });
}

void Screen::storeAccount() {
    // The text is read before closeAccount() destroys the fields. The password is only tested for
    // being non-empty and is not put into the token.
    std::string user = account ? account->text() : std::string();
    bool both = account && password && !user.empty() && !password->text().empty();
    if (!both) {
        auto a = agent;
        closeAccount();
        createConfirm::create(a, {}, kEmptyAccount, 6);
        return;
    }
    Value opts = options::option();
    Value token = opts.get("loginToken");
    // Other entries of a stored token are kept; user and channel are overwritten. localToken()
    // returns this table from now on, so the next enterGame() uses the new account.
    if (!token.isTable()) token = Value::table();
    token.set("user", user);
    token.set("channel", "pre");
    opts.set("loginToken", token);
    opts.set("aiSpeed", 1);
    options::save();
    closeAccount();
    // Per-account local data start afresh.
    Value cards = options::cards();
    cards.set("havedCards", Value::table());
    cards.set("newCards", Value::table());
    options::saveHavedCard();
    options::CProgress().set("Cprogress", Value::table());
    options::saveHavedCP();
}

TwoUIEffectPtr Screen::effect() {
    if (!effect_) effect_ = newTwoUIEffect(agent);
    return effect_;
}

void run(const engine::Agent::Ptr& agent) {
    // The server must be selected before showServer() below, which reads the selection for its
    // label.
    base::selectServer(storedServer());
    auto screen = std::make_shared<Screen>();
    // Methods take their weak pointers from self, so it is set before any handler can run.
    screen->self = screen;
    screen->agent = agent;
    screen->serverCount = base::getServerCount();
    screen->layout = component::buildOnOwnStage(agent, kLayout, {});
    screen->showServer();
    state().screen = screen;
    // The screen, its views and its layout go with the module's agent.
    agent->destroyed.add([screen]() mutable {
        // This handler keeps the screen alive once run() returns, as the state and the buttons
        // hold it weakly. The layout is removed first; resetting the captured pointer, which needs
        // the mutable lambda, then gives up that hold.
        screen->layout.remove();
        screen.reset();
    });

    // The entrance: nothing waits for it, and no touch is blocked while it plays.
    Value effect = timelines::load(kTimeline);
    if (effect.isTable())
        Action::create(agent, nullptr, effect, ActionLayout{nullptr, gameui::symbolNodes(screen->layout.symbols), {}})
            ->playAction("purple");

    // On a CmGame device the SDK's sound setting overrides the stored one. It is applied before
    // setMusic(), so the music is started with the setting in place.
    if (!engine::platform::isDesktop() && SDKLoginHelper::getChannel() == "CmGame") {
        bool on = SDKLoginHelper::getSoundSetting();
        audioManager::setSoundOn(on);
        audioManager::setMusicOn(on);
        options::option().set("soundSet", on ? 1 : 0);
        options::save();
    }
    audioManager::setMusic(kMusic);

    std::weak_ptr<Screen> weak = screen;
    // Turns a Screen method into a button handler that does nothing once the screen is gone.
    auto on = [weak](void (Screen::*fn)()) {
        return [weak, fn] {
            if (auto s = weak.lock()) ((*s).*fn)();
        };
    };
    // Each flip of a switch is saved at once; openAccount() reads the same keys back when the
    // panel opens.
    auto setOption = [](const char* key, bool v) {
        return [key, v] {
            options::option().set(key, v);
            options::save();
        };
    };
    const auto& sel = screen->layout.selectors;
    // Each switch has two selectors, ending in _evOn and _evOff, so turning on and turning off are
    // separate handlers that store true and false.
    const std::vector<std::pair<std::string, std::function<void()>>> handlers = {
        {"bt_launcher_entergame", on(&Screen::enterGame)},
        {"bt_launcher_switching", on(&Screen::switchAccount)},
        {"bt_launcher_server", on(&Screen::openServers)},
        {"bt_server_close", on(&Screen::closeServers)},
        {"bt_launcher_notice", on(&Screen::openNotice)},
        {"bt_notice_close", on(&Screen::closeNotice)},
        {"bt_launcher_login_close",
         [weak] {
             if (auto s = weak.lock()) s->closeAccount();
         }},
        {"bt_launcher_login_enter", on(&Screen::storeAccount)},
        {"bt_switch_launcher_login_username_evOn", setOption("unevOn", true)},
        {"bt_switch_launcher_login_username_evOff", setOption("unevOn", false)},
        {"bt_switch_launcher_login_password_evOn", setOption("paevOn", true)},
        {"bt_switch_launcher_login_password_evOff", setOption("paevOn", false)},
        {"bt_launcher_login_regist", [] {}},
    };
    // The login screen is outside the button gate.
    component::attachDirectly(sel, handlers);
    debugSelectors(sel);
}

}  // namespace velmora::uiLauncher
