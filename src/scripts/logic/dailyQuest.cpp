#include "scripts/logic/dailyQuest.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::dailyQuest {

using engine::Value;

namespace {
void claim(const char* cmd, int index, Callback cb, bool printReply) {
    Value args = Value::table();
    args.set("index", index);
    netHelper::request(
        cmd, args,
        [printReply](const engine::record::Field& r) {
            if (printReply) engine::log::print(wick::jsondata::logText(r.value()));
            getNewApplyMsg::setNewQuestAwardCount(-1);
            return netHelper::retval(r);
        },
        std::move(cb));
}
}  // namespace

void getQuestAward(int index, Callback cb) { claim("quest.getQuestAward", index, std::move(cb), false); }
void getActivenessAward(int index, Callback cb) { claim("quest.getActivenessAward", index, std::move(cb), true); }

}  // namespace velmora::dailyQuest
