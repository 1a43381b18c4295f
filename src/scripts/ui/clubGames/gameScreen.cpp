/*
 * Holds what the game screens share: finding the card, sending a score and closing exactly once. A
 * score goes from reportScore to report, and its answer opens the end panel, from which the player
 * can play again. Closing can come from onHide or from the opener's destruction; both meet in
 * closeOnce, and closed_ also tells a late answer to do nothing.
 */
#include "scripts/ui/clubGames/gameScreen.hpp"

#include "engine/Record.hpp"
#include "kilnplugins/audioManager.hpp"
#include "scripts/logic/train.hpp"
#include "scripts/ui/clubGames/sceneManager.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::clubGames {

using engine::Value;

cards::CardPtr cardFrom(const Value& v) {
    // Accepts a held card, a table with a uuid, or the bare uuid; anything else gives null.
    if (auto held = v.as<component::CardValue>()) return held->card;
    if (auto uuid = engine::record::wholeOf(v.isTable() ? v.get("uuid") : v)) return cards::getCards(*uuid);
    return nullptr;
}

std::string twoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

void report(Report r) {
    std::optional<Value> uuid;
    if (r.card) uuid = Value(static_cast<double>(r.card->uuid()));
    // Copied out first because r is moved into the callback within the same call, where the order
    // in which arguments are evaluated is not fixed.
    int id = r.gameId;
    double score = r.score;
    train::miniGameResult(
        [r = std::move(r)](const Error& err, const Value& record) {
            // An answer for a closed game is dropped whole: neither the failure callback nor the
            // end panel runs.
            if (r.alive && !r.alive()) return;
            if (err) {
                if (r.failed) r.failed();
                return;
            }
            auto panel = gamesActionEnd::run(r.parentAgent, r.card);
            auto parent = r.parentAgent;
            auto card = r.card;
            auto hide = r.hide;
            std::string screen = r.screen;
            auto again = r.again;
            panel->showEffect(record, hide, [parent, card, hide, screen, again] {
                // A given again replaces the default path entirely, so it has to do its own
                // hiding. Otherwise the old screen is hidden and a fresh one is opened with the
                // same card, unless the opener is gone.
                if (again) return again();
                if (hide) hide();
                if (parent->removed()) return;
                auto fresh = uiManager::newUI(parent, Value(), Value(screen));
                if (fresh) fresh->show({Value(std::make_shared<component::CardValue>(card))});
            });
            if (r.opened) r.opened(panel);
        },
        id, score, uuid);
}

void GameScreen::show(const engine::Values& args) {
    // Without arguments the card from an earlier show is kept, which tryShow relies on.
    if (!args.empty()) card = cardFrom(args[0]);
    shown_ = true;
    onShow();
}

void GameScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({});
}

void GameScreen::onHide(const engine::Values&) {
    shown_ = false;
    // A game already closed through its opener does not switch the music back.
    if (closed_) return;
    closeOnce();
    audioManager::setMusic(kMainMusic);
}

void GameScreen::closeOnce() {
    if (closed_) return;
    // Set before close(), so a close() that leads back here does not run twice.
    closed_ = true;
    close();
}

void GameScreen::hideRoot() {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->hide();
}

void GameScreen::goWithOpener() {
    std::weak_ptr<GameScreen> weak = self_;
    parentAgent->destroyed.add([weak] {
        if (auto g = weak.lock()) g->closeOnce();
    });
}

void GameScreen::reportScore(int gameId, double score, const std::string& screen, std::function<void()> failed,
                             std::function<void()> again) {
    // The callbacks made here hold the screen weakly, so an answer still awaited does not keep it
    // alive through them.
    std::weak_ptr<GameScreen> w = self_;
    report({.parentAgent = parentAgent,
            .card = card,
            .gameId = gameId,
            .score = score,
            .screen = screen,
            .hide =
                [w] {
                    if (auto g = w.lock()) g->hide();
                },
            .alive =
                [w] {
                    auto g = w.lock();
                    return g && !g->closed_;
                },
            .failed = std::move(failed),
            .again = std::move(again),
            .opened =
                [w](const gamesActionEnd::GameEndPtr& p) {
                    if (auto g = w.lock()) g->panel = p;
                }});
}

}  // namespace velmora::clubGames
