#include "scripts/ui/launcher.hpp"

#include <memory>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/base.hpp"
#include "options.hpp"
#include "scripts/ui/tipbox.hpp"

namespace velmora::uiLauncher {

namespace {

int storedServer() {
    engine::Value n = options::option().get("lastChoosedServer");
    if (n.isNumber() && base::hasServer(static_cast<int>(n.asInt()))) return static_cast<int>(n.asInt());
    if (!n.isNil()) engine::log::print("ui.launcher: the stored server " + n.toString() + " is not in the list; server 1");
    return 1;
}

void localLogin(const engine::Agent::Ptr& agent) {
    int server = base::selectedServerId();
    options::option().set("lastChoosedServer", server);
    options::save();
    base::selectServer(server);
    tipbox::tip(agent);
    std::weak_ptr<engine::Agent> weak = agent;
    // The session stores the token it sends (without an access token); it is never logged here.
    base::loginChannel(
        true,
        [weak](const Error& err) {
            tipbox::removetip();
            if (auto a = weak.lock(); !a || a->removed()) return;
            if (err) {
                // Raised as every explicit error is (the native dialog first), but kept
                // inside this callback: it runs from a frame, which nothing above catches.
                try {
                    raise(std::string(kCannotConnect) + err.text());
                } catch (const ScriptError& e) {
                    engine::log::print(std::string("ui.launcher: ") + e.what());
                }
                return;
            }
            if (!base::rolename()) {
                engine::log::print(kNoTeam);
                return;
            }
            base::ready();
            director::load(engine::Value(kStartGame));
        },
        localToken());
}

engine::modules::Registrar reg(kModule, [](std::span<const engine::Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "ui.launcher needs its agent");
    run(agent);
    return engine::Value();
});

}  // namespace

engine::Value localToken() {
    engine::Value stored = options::option().get("loginToken");
    if (stored.isTable()) return stored;
    engine::Value name = options::option().get("accoutName");
    engine::Value token = engine::Value::table();
    token.set("user", name.isString() ? name
                                      : engine::Value("user" + std::to_string(engine::Engine::get().random().range(
                                                                   10000, 99999))));
    token.set("channel", "pre");
    return token;
}

void run(const engine::Agent::Ptr& agent) {
    base::selectServer(storedServer());
    localLogin(agent);
}

}  // namespace velmora::uiLauncher
