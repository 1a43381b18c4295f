#include "scripts/logic/dailyQuest.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::dailyQuest {

using engine::Value;

namespace {
void claim(const char* cmd, int index, Callback cb, bool printReply) {
    if (!cb) cb = nop;
    Value args = Value::table();
    args.set("index", index);
    netHelper::send(
        [cb, printReply](const netHelper::Reply& r) {
            if (Error err = netHelper::errorOf(r)) return cb(err, Value());
            if (printReply) engine::log::print(wick::jsondata::logText(r.record));
            getNewApplyMsg::setNewQuestAwardCount(-1);
            cb(Error(), r.retval());
        },
        cmd, args);
}
}  // namespace

void getQuestAward(int index, Callback cb) { claim("quest.getQuestAward", index, std::move(cb), false); }
void getActivenessAward(int index, Callback cb) { claim("quest.getActivenessAward", index, std::move(cb), true); }

}  // namespace velmora::dailyQuest
