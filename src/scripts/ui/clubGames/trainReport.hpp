#pragma once
// The report of the header, bicycle-kick and juggling games: the score with
// the card the game was shown with (or none), the end panel kept on the game
// once the reply opens it.

#include <memory>
#include <string>

#include "scripts/ui/clubGames/gameScreen.hpp"

namespace velmora::clubGames {

template <class Game>
void reportTraining(const std::shared_ptr<Game>& game, int gameId, const std::string& screen) {
    std::weak_ptr<Game> weak = game;
    Report r;
    r.parentAgent = game->agent;
    r.card = game->card;
    r.gameId = gameId;
    r.score = static_cast<double>(game->score);
    r.screen = screen;
    r.hide = [weak] {
        if (auto g = weak.lock()) g->hide();
    };
    r.alive = [weak] { return !weak.expired(); };
    r.opened = [weak](const gamesActionEnd::GameEndPtr& panel) {
        if (auto g = weak.lock()) g->endPanel = panel;
    };
    report(std::move(r));
}

}  // namespace velmora::clubGames
