#pragma once
// The in-match display ("ingame", module "ui.ingame"): both clubs' names,
// logos and goals, the clock with the half badge, the frame of the
// active-skill button, the skip control that ends a match at once with a
// made-up final score that fits the result fixed at kick-off, the inert
// speed buttons, and the white flash the match plays while it lays the
// footballers out again. The scene builds it through the screen manager with
// its agent, its links, the match input record and the match flag.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Value.hpp"
#include "scripts/core/matchScene.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::ingame {

inline constexpr const char* kModule = "ui.ingame";
inline constexpr const char* kLayout = "res://res/ui/Resources/battle.ccb";
inline constexpr double kLogoScale = 0.37;
// The phone build shows the skip group once the clock passes 50:00.
inline constexpr double kSkipAfterMinutes = 50;
inline constexpr double kFlashFade = 0.3;

// What the display reaches of the scene it is drawn over (the "scene" argument of the screen manager).
struct SceneLinks : engine::Object {
    match::MatchScene* scene = nullptr;  // the play core, once it has entered
    std::shared_ptr<match::ReportPort> report;
    std::function<void(const match::BalanceArgs&)> loadBalance;
};

class Ingame : public uiManager::Screen, public std::enable_shared_from_this<Ingame> {
public:
    // Builds the layout on a stage of its own on the agent; a layout that cannot be read throws.
    static std::shared_ptr<Ingame> create(const engine::Agent::Ptr& agent, std::shared_ptr<SceneLinks> links,
                                          engine::Value input, std::optional<int> flag);
    ~Ingame() override;

    void show(const engine::Values& args) override;
    void tryShow() override;

    void setTeamName(int side, const std::string& name);
    void setTeamScore(int side, int goals);
    void setMatchTime(const std::string& text);
    void secondHalf();
    // The white flash: `atWhite` once it is full white (0.3 s), `faded` once it is gone (0.6 s).
    void highLight(std::function<void()> atWhite, std::function<void()> faded);
    // A node under the root filled over the view; nothing calls it.
    engine::Node::Ptr createMask();
    void showSkip(bool shown);

    // The skip control's tap: the score completed, both records reported
    // player first, and the result screen; at most once.
    void skip();
    bool skipUsed() const { return skipped_; }
    // Fires a button's own tap event, as a touch would.
    bool press(const std::string& button);

    const component::PopupLayout& layout() const { return layout_; }
    gameui::WidgetPtr member(const std::string& name) const { return layout_.member(name); }
    // The text a member shows ("" for none).
    std::string textOf(const std::string& member) const;
    // The logo node drawn for a side (1 left, 2 right); null when none could be drawn.
    engine::Node::Ptr logo(int side) const { return logos_[side == 2]; }
    const std::shared_ptr<SceneLinks>& links() const { return links_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    Ingame(const engine::Agent::Ptr& agent, std::shared_ptr<SceneLinks> links, engine::Value input,
           std::optional<int> flag);
    void build();
    void write(const std::string& member, const std::string& text, const std::shared_ptr<TextFont>& font);
    void setLogo(int side, long long resId);
    void finish(std::array<match::MatchRecord, 2> records, bool withReward, engine::Value reward);

    engine::Agent::Ptr agent_;
    std::shared_ptr<SceneLinks> links_;
    engine::Value input_;
    std::optional<int> flag_;
    component::PopupLayout layout_;
    engine::Node::Ptr logos_[2];
    bool skipShownByClock_ = false, skipped_ = false, secondHalf_ = false;
};

// The display as the match sees it.
class IngameDisplay : public match::DisplayPort {
public:
    explicit IngameDisplay(std::shared_ptr<Ingame> screen) : screen_(std::move(screen)) {}
    void setTeamName(int side, const std::string& name) override { screen_->setTeamName(side, name); }
    void setTeamScore(int side, int goals) override { screen_->setTeamScore(side, goals); }
    void setMatchTime(const std::string& text) override { screen_->setMatchTime(text); }
    void secondHalf() override { screen_->secondHalf(); }
    void hide() override { screen_->hide(); }
    void showSkip(bool shown) override { screen_->showSkip(shown); }
    void highLight(match::Done atWhite, match::Done faded) override {
        screen_->highLight(std::move(atWhite), std::move(faded));
    }
    const std::shared_ptr<Ingame>& screen() const { return screen_; }

private:
    std::shared_ptr<Ingame> screen_;
};

// The records as the result screen takes them: a list of two tables, the player's first.
engine::Value recordsValue(const std::array<match::MatchRecord, 2>& records);

}  // namespace velmora::ingame
