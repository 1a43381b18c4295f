#pragma once
// What every mini-game screen does around its play: the card its show is
// given, and the report of the score, whose result opens the end panel
// with exit (the game's hide) and once more (hide, then a fresh instance of
// the same screen on the parent agent, shown with the same card).

#include <functional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/logic/cards.hpp"

namespace velmora::clubGames {

// A card object, or a record (or number) of an owned card's uuid.
cards::CardPtr cardFrom(const engine::Value& v);
// A count in two digits ("00" to "16").
std::string twoDigits(int n);

struct Report {
    engine::Agent::Ptr parentAgent;
    cards::CardPtr card;
    int gameId = 0;
    double score = 0;
    std::string screen;          // opened afresh by once more
    std::function<void()> hide;  // the game's hide
    // Whether the game is still there when the reply comes.
    std::function<bool()> alive;
    // A report without a result (no connection, an error): the request
    // layer has shown its message; the game stays as play left it unless this says otherwise.
    std::function<void()> failed;
    // Once more in place of a fresh instance (the tackling game replays in its own screen).
    std::function<void()> again;
    // The end panel once shown.
    std::function<void(const gamesActionEnd::GameEndPtr&)> opened;
};
void report(Report r);

}  // namespace velmora::clubGames
