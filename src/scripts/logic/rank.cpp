/*
 * Chains two server requests: the ranking reply is reduced to a list of user ids, which
 * gatherReplies turns into friend requests, and the caller's callback is passed on to that second
 * step.
 */
#include "scripts/logic/rank.hpp"

#include <cstdint>
#include <vector>

#include "scripts/global.hpp"
#include "scripts/logic/gatherReplies.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::rank {

using engine::Value;
using engine::record::Field;

void getRankInfo(long long limit, std::function<void(const Error&, const Value&)> cb) {
    if (!cb) cb = nop;
    Value args = Value::table();
    args.set("limit", limit);
    netHelper::request(
        "rank.goldRank", args,
        [](const Field& r) {
            std::vector<std::int64_t> ids;
            // Ids pass through double here, which is exact for whole numbers up to 2^53.
            for (double id : parseNumberArray(r["ids"].text())) ids.push_back(static_cast<std::int64_t>(id));
            return ids;
        },
        [cb](const Error& err, const std::vector<std::int64_t>& ids) {
            // A failed ranking request ends the chain with a nil value, before any friend request.
            if (err) return cb(err, Value());
            gatherReplies::gather(
                "friends.getFriendsInfo", "userid", ids, [](std::int64_t, const Field& reply) { return reply.value(); },
                cb);
        });
}

}  // namespace velmora::rank
