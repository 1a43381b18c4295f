#include "scripts/logic/friends.hpp"

#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::friends {

using engine::Value;

namespace {
void answerRequest(Callback cb, const Value& userid, const char* cmd) {
    if (!cb) cb = nop;
    getNewApplyMsg::setNewFriendCount(-1);
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::send(
        [cb, userid](const netHelper::Reply& r) {
            if (Error err = netHelper::errorOf(r)) return cb(err, Value());
            cb(Error(), userid);
        },
        cmd, args);
}
}  // namespace

void ensureFriend(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.agree"); }
void reject(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.refuse"); }

void getEnergyByHit(Callback cb) {
    if (!cb) cb = nop;
    netHelper::send(
        [cb](const netHelper::Reply& r) {
            if (Error err = netHelper::errorOf(r)) return cb(err, Value());
            getNewApplyMsg::setNewEnergyCount(-1);
            cb(Error(), r.record);
        },
        "friend.getEnergyByHit", Value::table());
}

}  // namespace velmora::friends
