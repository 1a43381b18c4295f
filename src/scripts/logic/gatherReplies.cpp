#include "scripts/logic/gatherReplies.hpp"

#include <memory>

#include "scripts/logic/netHelper.hpp"

namespace velmora::gatherReplies {

using engine::Value;

namespace {
struct Gathering {
    Value entries = Value::table();
    std::size_t left = 0, count = 0;
    bool settled = false;
    Done done;
};
}  // namespace

void gather(const std::string& cmd, const char* argName, const std::vector<std::int64_t>& ids, Read read, Done done) {
    auto g = std::make_shared<Gathering>();
    g->left = g->count = ids.size();
    g->done = done ? std::move(done) : Done(nop);
    if (ids.empty()) return g->done(Error(), g->entries);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::int64_t id = ids[i];
        Value args = Value::table();
        args.set(argName, id);
        auto position = static_cast<long long>(i + 1);
        netHelper::request(
            cmd, args, [read, id](const engine::record::Field& r) { return read(id, r); },
            [g, position](const Error& err, const Value& entry) {
                if (g->settled) return;
                if (err) {
                    g->settled = true;
                    return g->done(err, g->entries);
                }
                g->entries.set(position, entry);
                if (--g->left > 0) return;
                g->settled = true;
                // Replies come in any order; the list handed out is a plain list in id order.
                Value list = Value::table();
                for (std::size_t k = 1; k <= g->count; ++k) list.push(g->entries.get(static_cast<long long>(k)));
                g->done(Error(), list);
            });
    }
}

}  // namespace velmora::gatherReplies
