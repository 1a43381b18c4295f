#include "scripts/core/matchScene.hpp"

#include <ctime>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Platform.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/headlessPorts.hpp"

namespace velmora::match {

namespace {
constexpr double kPowerBonus = 1.3;
constexpr double kGlobalCamera = 3.5;
constexpr double kBeforeResult = 0.5;
}  // namespace

std::uint64_t sceneSeed() {
    if (engine::platform::isDesktop()) return 5;
    return static_cast<std::uint64_t>(std::time(nullptr));
}

std::array<std::string, 2> fixResult(const MatchInput& input, MatchRandom& random) {
    static const std::array<std::string, 2> won{"win", "lose"}, lost{"lose", "win"};
    if (input.isPVP) return input.win == 1.0 ? won : lost;
    double p = input.player.power * kPowerBonus, e = input.enemys.power;
    if (e > 0 ? p / e >= 1 : p > 0) return won;
    double r = random.fraction();
    // Two powers of 0 (or less) give the opponent the win rather than a division by zero.
    if (p + e <= 0) return lost;
    return r <= p / (p + e) ? won : lost;
}

MatchScene::MatchScene(const engine::Agent::Ptr& rootAgent, SceneSetup setup)
    : setup_(std::move(setup)), root_(rootAgent) {}

MatchScene::~MatchScene() = default;

std::unique_ptr<MatchScene> MatchScene::enter(const engine::Agent::Ptr& rootAgent, SceneSetup setup) {
    check(setup.input != nullptr, "the match scene needs its match input record");
    std::unique_ptr<MatchScene> s(new MatchScene(rootAgent, std::move(setup)));
    s->build();
    return s;
}

void MatchScene::build() {
    MatchInput& input = *setup_.input;
    // 1. The generator, seeded and its seed printed, so that any match can be run again.
    MatchRandom random(setup_.seed);
    engine::log::print("match seed " + engine::numberText(static_cast<std::int64_t>(setup_.seed)));
    // 2. The configuration is the fresh copy the caller made. 3. The result, before anything is built.
    auto result = fixResult(input, random);
    // 4. The base agent and under it the fixed-step agent, paused until kick-off.
    base_ = root_->newAgent();
    stable_ = newStableAgent(base_);
    auto rt = stable_->newAgent();
    rt->pause();
    // 5. The scene record.
    scene_ = std::make_unique<Scene>(root_, base_, rt, tables::get());
    Scene& s = *scene_;
    s.debug = setup_.config;
    s.random = random;
    s.trace.setOn(setup_.trace);
    s.trace.keepText(setup_.keepTraceText);
    s.result = result;
    s.isPVP = input.isPVP;
    if (setup_.animations) s.animations = setup_.animations;
    if (setup_.cutIns) s.cutIns = setup_.cutIns;
    if (setup_.effects) s.effects = setup_.effects;
    if (setup_.display) s.display = setup_.display;
    if (!setup_.prompt) setup_.prompt = std::make_shared<PolicyPrompt>(root_, SkillPolicy::never());
    if (!setup_.report) setup_.report = std::make_shared<UnansweredReport>();
    if (setup_.playSound) s.playSound = setup_.playSound;
    if (setup_.cardName) s.cardName = setup_.cardName;
    s.note([&](TraceLine& l) { l << "seed" << setup_.seed << "result" << result[0] << result[1]; });
    // 6. The display (it shows the skip control by the configuration's `gameskip` itself); 7. the music.
    if (setup_.setMusic) setup_.setMusic(kMusic);
    // 9. The ball, before any footballer, who keeps a reference to it.
    s.ball = Ball::createBall(s);
    s.ball->changeState(Ball::Free);
    // 10. The camera follows the ball unless it looks at the whole pitch.
    camera_ = std::make_unique<Camera>(root_);
    if (s.debug.GlobalCamera) {
        camera_->widen(kGlobalCamera);
    } else {
        camera_->follow(*s.ball);
    }
    s.cameraMoveTo = [this](Point p, Done arrived) { camera_->moveTo(p, std::move(arrived)); };
    s.cameraZoomIn = [this](Done zoomed) { camera_->zoomIn(std::move(zoomed)); };
    s.cameraZoomReset = [this] { camera_->zoomReset(); };
    s.cameraFollowsBall = [this](bool follow) {
        if (!follow) return camera_->unfollow();
        if (!scene_->debug.GlobalCamera) camera_->follow(*scene_->ball);
    };
    s.canCastSkill = [this](const Role& role) { return canCastSkill(role); };
    s.prepareSkill = [this](Done ok, Done failed, int skill) { prepareSkill(std::move(ok), std::move(failed), skill); };
    // 11. Both team records edited in place; the names and the score shown.
    applySceneEdits(input, result);
    s.display->setTeamName(1, input.player.name);
    s.display->setTeamName(2, input.enemys.name);
    s.display->setTeamScore(1, 0);
    s.display->setTeamScore(2, 0);
    s.exchangeFieldName = [this] {
        DisplayPort& d = *scene_->display;
        d.setTeamName(1, setup_.input->enemys.name);
        d.setTeamName(2, setup_.input->player.name);
        d.secondHalf();
    };
    // 12. The match, with both teams and the referee.
    match_ = Match::createMatch(s, input.player, input.enemys);
    // 13. What the scene follows of the match, for as long as the root agent lives.
    std::weak_ptr<engine::Agent> alive = root_;
    match_->evMatchEnd.add([this, alive] {
        if (!alive.expired()) onMatchEnd();
    });
    match_->evTimer.add([this](const std::string& text) { scene_->display->setMatchTime(text); });
    match_->evScoreChange.add([this](std::optional<int>) {
        scene_->display->setTeamScore(1, match_->score[0]);
        scene_->display->setTeamScore(2, match_->score[1]);
    });
    // 14. Kick-off once the frame rate has settled.
    waitFullFps(root_, [this, alive] {
        if (!alive.expired()) kickOff();
    });
}

void MatchScene::kickOff() {
    scene_->playSound("battle_start");
    scene_->cutIns->cutScenes("kickoff", [this] {
        root_->timeout(0, [this] {
            root_->timeout(0, [this] {
                scene_->rtAgent->resume();
                match_->startMatch();
            });
        });
    });
}

bool MatchScene::canCastSkill(const Role& role) const {
    return !scene_->isPVP && role.team && role.team->initIndex == 1;
}

void MatchScene::prepareSkill(Done onSuccess, Done onFailed, int skill) {
    DisplayPort& display = *scene_->display;
    display.showSkip(false);
    scene_->note([&](TraceLine& l) { l << "prompt" << skill; });
    setup_.prompt->prompt(
        skill,
        [this, onSuccess = std::move(onSuccess)] {
            scene_->note([](TraceLine& l) { l << "prompt tapped"; });
            scene_->display->showSkip(true);
            onSuccess();
        },
        [this, onFailed = std::move(onFailed)] {
            scene_->note([](TraceLine& l) { l << "prompt timedout"; });
            scene_->display->showSkip(true);
            onFailed();
        });
}

std::pair<int, int> MatchScene::playerGoals() const {
    int side = match_->playerSide();
    return {match_->score[static_cast<std::size_t>(side - 1)], match_->score[static_cast<std::size_t>(2 - side)]};
}

std::array<MatchRecord, 2> MatchScene::records() const {
    auto [mine, theirs] = playerGoals();
    std::array<MatchRecord, 2> out{match_->playerTeam().getRecords(), match_->opponentTeam().getRecords()};
    out[0].score = mine;
    out[1].score = theirs;
    return out;
}

void MatchScene::finish(bool withReward, engine::Value reward) {
    if (!setup_.loadBalance) return;
    setup_.loadBalance(BalanceArgs{records(), withReward, std::move(reward), setup_.input});
}

void MatchScene::onMatchEnd() {
    scene_->display->hide();
    if (setup_.flag == 1) return finish(false, {});
    if (scene_->isPVP) return finish(true, engine::Value::table());
    scene_->ball->hide();
    auto [mine, theirs] = playerGoals();
    bool won = mine > theirs;
    Team& player = match_->playerTeam();
    Team& opponent = match_->opponentTeam();
    (won ? opponent : player).dismay();
    (won ? player : opponent).winCheer();
    CutInPort::EndArgs args{setup_.input->player.name, mine, setup_.input->enemys.name, theirs};
    std::string cmd = won ? "level.win" : "level.lose";
    scene_->cutIns->battleEnd(won ? "win" : "loss", args, [this, cmd] {
        setup_.report->send(cmd, [this, cmd](const engine::Value& retval) {
            engine::Value reward = retval;
            if (!reward.isNil() && !reward.isTable()) {
                engine::log::print(cmd + ": the reply's retval is not a record; the result screen gets no reward");
                reward = engine::Value();
            }
            // With or without a reply, the result screen follows after the same delay.
            root_->timeout(kBeforeResult, [this, reward] { finish(!reward.isNil(), reward); });
        });
    });
}

}  // namespace velmora::match
