/*
 * Grades a mini-game score on the client, sends the grade and not the score, and completes the
 * server's record with the values of this run before handing it on.
 */
#include "scripts/logic/train.hpp"

#include "scripts/logic/netHelper.hpp"
#include "settings/actions/games/gamesResult.hpp"

namespace velmora::train {

using engine::Value;

void miniGameResult(std::function<void(const Error&, const Value&)> cb, int id, double score,
                    std::optional<Value> uuid) {
    if (!cb) cb = nop;
    auto grade = gamesResult::conversionResult(id, score);
    // An unknown game ends here, before any request is made.
    if (!grade) return cb(Error("train: no mini-game " + std::to_string(id)), Value());
    Value args = Value::table();
    args.set("id", id);
    args.set("result", *grade);
    if (uuid) args.set("uuid", *uuid);
    netHelper::request(
        "train.minigame", args,
        [id, score, grade = *grade](const engine::record::Field& r) {
            Value record = r["retval"].table();
            // These writes replace fields of the same name in the reply.
            record.set("result", grade);
            record.set("score", score);
            record.set("id", id);
            return record;
        },
        std::move(cb));
}

}  // namespace velmora::train
