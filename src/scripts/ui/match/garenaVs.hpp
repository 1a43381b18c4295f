#pragma once
// The versus screen "ui.match.garenaVs" (screen "garenaVs"), the gate of every
// match: both teams side by side (logo, level, name, power, five ratings and
// a small pitch each), then the start. A campaign or activity stage starts at
// the start button once "level.start" is answered; an arena or friend match
// (no stage id) starts by itself 2 s after the player's pitch has entered,
// also when the player went back meanwhile. Starting clears the screen
// caches, puts up the match loading display and has the director load the
// match scene with the record.
//
// show takes (stage id or nil, degree or nil, match input record, flag or
// nil, closing callback or nil); the record is the campaign module's held
// record (scene::inputValue) or a table, checked as it arrives. The stage's
// energy, the analytics event and an activity try come only after the reply,
// once per started stage match. An error outside the error table on
// "level.start" launches nothing (warned with its code): the start stays
// disabled and back works, as after a shown error.
//
// Built afresh on every opening with the opener's agent, so its timers
// outlive hide; it holds its widgets weakly through that agent.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/guide/tutorialContract.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/ui/component/formationPosComp.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::garenaVs {

inline constexpr const char* kModule = "ui.match.garenaVs";
inline constexpr const char* kName = "garenaVs";
inline constexpr const char* kLayout = "res://res/ui/Resources/battle_prepare_teaminfo.ccb";
inline constexpr std::string_view kGuideKey = tutorial::layout::battlePrepare;
inline constexpr double kAutoStartAfter = 2;
inline constexpr const char* kEnergyEvent = "event_14";
inline constexpr const char* kEnergyLabel = "体力消耗";
// The five ratings' texts, attack first; each ends in two blanks.
inline constexpr std::array<const char*, 5> kRatingTexts{"进攻  ", "防守  ", "速度  ", "技术  ", "配合  "};

class VsScreen : public uiManager::Screen, public std::enable_shared_from_this<VsScreen> {
public:
    static std::shared_ptr<VsScreen> make(const engine::Agent::Ptr& agent);
    void show(const engine::Values& args) override;
    void tryShow() override;

    // Fires a button's selector as a tap does; false for none of that name.
    bool press(const std::string& selector) const;
    std::string textOf(const std::string& member) const;
    bool shown(const std::string& member) const;
    bool startEnabled() const;
    bool visible() const;

    const component::PopupLayout& layout() const { return layout_; }
    const engine::Agent::Ptr& agent() const { return agent_; }
    // The two small pitches: the player's, then the opponent's.
    const std::array<component::PitchPtr, 2>& pitches() const { return pitches_; }
    // What the two logo holders show: true for a club crest, false for a logo image.
    std::optional<bool> clubLogo(int side) const;
    std::optional<level::StageId> stageId() const { return stage_; }
    std::optional<int> degree() const { return degree_; }
    const level::MatchRecord& record() const { return record_; }

protected:
    void onHide(const engine::Values& args) override;

private:
    void build(const engine::Agent::Ptr& agent);
    void drawPitch(int side, bool armStart);
    void fillRatings(int side);
    void fillPanel(int side);
    void start();
    void reply(const Error& err);
    void launch();

    engine::Agent::Ptr agent_;
    component::PopupLayout layout_;
    std::vector<cards::CardPtr> mycards_;
    std::array<component::PitchPtr, 2> pitches_{};
    std::array<engine::Node::Ptr, 2> logos_{};
    std::array<std::optional<bool>, 2> clubLogo_{};
    std::optional<level::StageId> stage_;
    std::optional<int> degree_;
    level::MatchRecord record_;
    std::optional<int> flag_;
    engine::Value close_;
    bool shownNow_ = false;
};
using VsScreenPtr = std::shared_ptr<VsScreen>;

// The screen built last, while its agent lives.
VsScreenPtr current();
// How many times the launch sequence has run since the engine's last reset.
int launches();

}  // namespace velmora::garenaVs
