#include "scripts/logic/mail.hpp"

#include "engine/Engine.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::mail {

using engine::Value;

namespace {
struct State {
    Value entries = Value::table();  // by mail id
};
State& state() { return engine::moduleState<State>(); }
}  // namespace

void getMailContent(const Value& id, Callback cb) {
    Value args = Value::table();
    args.set("id", id);
    netHelper::request(
        "mail.getmaildetail", args,
        [id](const engine::record::Field& r) {
            Value e = entry(id);
            if (e.isNil()) {
                e = Value::table();
                e.set("id", id);
                if (!id.isNil()) state().entries.set(id, e);
            }
            Value rv = netHelper::retval(r);
            e.set("content", rv.get("content"));
            e.set("reward", rv.get("reward"));
            getNewApplyMsg::setNewMailCount(-1);
            return e;
        },
        std::move(cb));
}

Value entry(const Value& id) { return id.isNil() ? Value() : state().entries.get(id); }

void clear() { state().entries = Value::table(); }

}  // namespace velmora::mail
