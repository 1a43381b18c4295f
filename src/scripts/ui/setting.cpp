/*
 * Builds the settings panel and carries out its switches and the return to login. The registered
 * maker builds the layout hidden, writes the captions, sets the two indicators from the stored
 * options and binds the buttons. Later shows reuse that panel: show starts the scale effect and
 * reveals the root, and onHide plays the closing effect before hiding it. Toggling goes from the
 * indicator to the audio manager and then to the saved options. The module state remembers the
 * last panel weakly, for current.
 */
#include "scripts/ui/setting.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/audioManager.hpp"
#include "kilnplugins/ttffont.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "prelauncher/package.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/clearLogic.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::setting {

using engine::Value;

namespace {
const engine::Color kBlue{44 / 255.f, 55 / 255.f, 1, 1};

// Weak, so that remembering the panel does not prolong its life once its owners let go.
struct State {
    std::weak_ptr<SettingScreen> last;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    auto s = std::make_shared<SettingScreen>();
    s->self = s;
    s->agent = agent;
    // A layout that fails to build is logged and the screen is returned without a root. show and
    // onHide test for that before they touch the effect, which is not created on this path either,
    // and the panel is not recorded as the last one.
    try {
        s->layout = component::buildOnOwnStage(agent, kLayout, {"frame_setting_setting", "bt_setting_close"});
        component::goWithScreen(agent, s->layout);
    } catch (const std::exception& e) {
        engine::log::print(std::string("ui.setting: ") + e.what());
        return s;
    }
    s->rootNode = s->layout.root;
    s->rootNode->hide();
    s->effect = newTwoUIEffect(agent);
    auto font18 = sysfonts::sysfont18();
    auto write = [&](const char* member, const std::string& text, bool blue) {
        auto w = s->layout.member(member);
        component::setSysText(w, font18, text);
        if (blue && w && w->getNode()) w->getNode()->setMaskColor(kBlue);
    };
    write("font_setting_version", "|cff10415d版本号:", false);
    write("font_setting_versionnumber", engine::numberText(std::int64_t(package::Package)), true);
    write("font_setting_id", "|cff10415d角色ID:", false);
    Value id = userInfo::getUserId();
    // An id that is not a number, such as one not yet known, is written as an empty text.
    write("font_setting_idnumber", id.isNumber() ? engine::numberText(id) : std::string(), true);
    const std::pair<const char*, const char*> captions[] = {
        {"font_setting_title", "设置"},        {"font_setting_music", "音乐"},    {"font_setting_sound", "音效"},
        {"font_setting_announcement", "公告"}, {"font_setting_feedback", "反馈"}, {"font_setting_exchange", "兑换码"},
        {"font_setting_back", "返回登录"}};
    for (auto [member, caption] : captions) write(member, caption, false);
    // Visible exactly when the option is 1.
    Value opts = options::option();
    for (auto [indicator, option] :
         {std::pair{"bg_setting_music", "musicSet"}, std::pair{"bg_setting_sound", "soundSet"}})
        if (auto w = s->layout.member(indicator)) opts.get(option) == Value(1) ? w->show() : w->hide();

    // The handlers live in selectors that the screen itself owns, so they hold it weakly; a tap
    // that outlives the screen does nothing.
    std::weak_ptr<SettingScreen> weak = s;
    auto on = [weak](auto fn) {
        return [weak, fn] {
            if (auto me = weak.lock()) fn(*me);
        };
    };
    registerSelectors(
        s->layout.selectors,
        {{"bt_setting_music", on([](SettingScreen& me) { me.toggle("bg_setting_music", "musicSet", true); })},
         {"bt_setting_sound", on([](SettingScreen& me) { me.toggle("bg_setting_sound", "soundSet", false); })},
         {"bt_setting_back", on([](SettingScreen& me) { me.backToLogin(); })},
         {"bt_setting_announcement", [] {}},
         {"bt_setting_feedback", [] {}},
         {"bt_setting_exchange", [] {}}});
    auto it = s->layout.selectors.find("bt_setting_close");
    if (it != s->layout.selectors.end())
        component::bindToModule(it->second, agent, on([](SettingScreen& me) { me.hide(); }));
    debugSelectors(s->layout.selectors);
    state().last = s;
    return s;
});

}  // namespace

// Gives null once the agent has been removed, even if something still holds the screen object.
SettingPtr current() {
    auto s = state().last.lock();
    return s && s->agent && !s->agent->removed() ? s : nullptr;
}

bool SettingScreen::shown(const std::string& member) const {
    auto n = layout.node(member);
    return n && n->visible();
}

std::string SettingScreen::text(const std::string& member) const {
    auto t = component::textOf(layout.member(member));
    return t ? t->text() : std::string();
}

void SettingScreen::show(const engine::Values&) {
    if (!rootNode) return;
    if (auto panel = layout.node("frame_setting_setting")) effect->initEffectScale(panel);
    rootNode->show();
}

// The root stays visible while the closing effect runs and is hidden in its completion callback.
// That callback holds the root weakly, as the panel may be gone before the effect ends.
void SettingScreen::onHide(const engine::Values&) {
    auto panel = layout.node("frame_setting_setting");
    if (!panel || !rootNode) return;
    std::weak_ptr<gameui::UIBase> root = rootNode;
    effect->closeEffectScale(panel, [root] {
        if (auto r = root.lock()) r->hide();
    });
}

// The new state is the opposite of what the indicator shows, not of the stored option; the two
// agree because the maker sets the indicator from the option. With a visible indicator, on becomes
// false: the indicator hides, the sound or music goes off and 0 is saved. Without an indicator
// widget nothing changes.
void SettingScreen::toggle(const char* indicator, const char* option, bool music) {
    auto w = layout.member(indicator);
    if (!w || !w->getNode()) return;
    bool on = !w->getNode()->visible();
    on ? w->show() : w->hide();
    music ? audioManager::setMusicOn(on) : audioManager::setSoundOn(on);
    // Stored as 1 or 0 because the maker compares the option with 1 when it next builds the panel.
    options::option().set(option, on ? 1 : 0);
    options::save();
}

// The connection closes and the user's data is cleared before the launcher starts, so the new run
// does not begin on the old session. If the launcher raises, the error is logged and both steps
// have already taken effect.
void SettingScreen::backToLogin() {
    base::closeConnection();
    clearLogic::clearUser();
    // The launcher loads the login screen, which replaces this panel and the hub.
    try {
        engine::modules::run(kLauncher);
    } catch (const std::exception& e) {
        engine::log::print(std::string("ui.setting: ") + e.what());
    }
}

}  // namespace velmora::setting
