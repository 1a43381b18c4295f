#include "scripts/logic/friends.hpp"

#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::friends {

using engine::Value;

namespace {
void answerRequest(Callback cb, const Value& userid, const char* cmd) {
    getNewApplyMsg::setNewFriendCount(-1);
    Value args = Value::table();
    args.set("userid", userid);
    netHelper::request(
        cmd, args, [userid](const engine::record::Field&) { return userid; }, std::move(cb));
}
}  // namespace

void ensureFriend(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.agree"); }
void reject(Callback cb, const Value& userid) { answerRequest(std::move(cb), userid, "friend.refuse"); }

void getEnergyByHit(Callback cb) {
    netHelper::request(
        "friend.getEnergyByHit", Value::table(),
        [](const engine::record::Field& r) {
            getNewApplyMsg::setNewEnergyCount(-1);
            return r.value();
        },
        std::move(cb));
}

}  // namespace velmora::friends
