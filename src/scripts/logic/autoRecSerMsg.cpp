/*
 * Connects server pushes to the counters and notices of getNewApplyMsg. load registers one handler
 * per message name, and a handler then runs when its push arrives. The mail, friend and energy
 * handlers ignore the message body and pass on a 1; the quest and big-event handlers read one
 * field and check it first. A field that fails its check is logged and dropped, leaving the stored
 * value alone.
 */
#include "scripts/logic/autoRecSerMsg.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"

namespace velmora::autoRecSerMsg {

using engine::Value;

namespace {
struct State {
    bool loaded = false;
};
State& state() { return engine::moduleState<State>(); }

using Conn = base::ConnectionPtr;

void onNewMail(const Conn&, const std::string&, const Value&) {
    engine::log::print("收到新邮件");
    getNewApplyMsg::setNewMailCount(1);
}

void onNewFriend(const Conn&, const std::string&, const Value&) {
    engine::log::print("收到新好友申请");
    getNewApplyMsg::setNewFriendCount(1);
}

void onSendEnergy(const Conn&, const std::string&, const Value&) {
    engine::log::print("收到新好友体力赠送");
    getNewApplyMsg::setNewEnergyCount(1);
}

void onQuestAward(const Conn&, const std::string&, const Value& msg) {
    engine::log::print("收到新每日任务奖励提示");
    engine::log::print(wick::jsondata::logText(msg));
    // The push sets the count: a negative or broken quantity must not reach
    // setNewQuestAwardCount, which would take a negative one as a change.
    Value q = msg.get("quantity");
    auto n = getNewApplyMsg::checkedCount(q);
    // checkedCount returns nothing for a quantity it refuses, and the raw value is logged in its
    // place.
    if (!n) return engine::log::print("Bad quest.award quantity: " + q.toString());
    getNewApplyMsg::setNewQuestAwardCount(*n);
}

void onNoticeAll(const Conn&, const std::string&, const Value& msg) {
    engine::log::print("收到新大事件消息");
    engine::log::print(wick::jsondata::logText(msg));
    Value content = msg.get("content");
    if (!content.isString()) return engine::log::print("Bad noticeAll content: " + content.toString());
    getNewApplyMsg::setBigNoticeInfo(content.asString());
}
}  // namespace

void load() {
    if (state().loaded) return;
    // Set before the registrations, so another call to load returns at once and no handler is
    // registered twice.
    state().loaded = true;
    base::registerModule("mail.newmail", onNewMail);
    base::registerModule("friend.newFriend", onNewFriend);
    base::registerModule("friend.sendEnergy", onSendEnergy);
    base::registerModule("quest.award", onQuestAward);
    base::registerModule("noticeAll", onNoticeAll);
}

}  // namespace velmora::autoRecSerMsg
