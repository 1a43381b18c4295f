#pragma once
// Reports a skill-training mini-game's result and hands the server's answer
// to the mini-game's end panel.

#include <functional>
#include <optional>

#include "engine/Value.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora::train {

// Turns the score into a grade (gamesResult::conversionResult), sends
// "train.minigame" {id, result, uuid} (no uuid for the games no route
// opens) and calls back with the error, or with the trained passive skill's
// new state from the reply with `result`, `score` and `id` as sent written over it.
void miniGameResult(std::function<void(const Error&, const engine::Value& record)> callback, int id, double score,
                    std::optional<engine::Value> uuid = std::nullopt);

}  // namespace velmora::train
