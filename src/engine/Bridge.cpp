#include "engine/Bridge.hpp"

#include <map>
#include <utility>

#include "engine/Engine.hpp"

namespace engine::bridge {

namespace {
using Key = std::pair<std::string, std::string>;
std::map<Key, Handler>& handlers() {
    static std::map<Key, Handler> h;
    static bool once = [] {
        registerReset([] { handlers().clear(); });
        return true;
    }();
    (void)once;
    return h;
}
}  // namespace

void registerHandler(const std::string& className, const std::string& method, Handler handler) {
    if (handler) handlers()[{className, method}] = std::move(handler);
    else unregisterHandler(className, method);
}

void unregisterHandler(const std::string& className, const std::string& method) {
    handlers().erase({className, method});
}

bool has(const std::string& className, const std::string& method) { return handlers().count({className, method}) != 0; }

std::optional<Value> call(const std::string& className, const std::string& method, const std::vector<Value>& args) {
    auto it = handlers().find({className, method});
    if (it == handlers().end()) return std::nullopt;
    Handler h = it->second;  // the handler may unregister itself
    return h(args);
}

}  // namespace engine::bridge
