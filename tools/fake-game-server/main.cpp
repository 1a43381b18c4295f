// The scripted game server of the tests, for manual runs of the client:
//   fake-game-server [--port 9100] [--script tests/fixtures/desktop.json]
// It prints every request it receives (secrets left out) and answers from the script.

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "support/FakeGameServer.hpp"

namespace {
volatile std::sig_atomic_t quit = 0;
void onSignal(int) { quit = 1; }
// The tutorial's marks last for the rest of the run: "user.guidedone" adds
// its id to the map "user.guideinfo" answers, so a manual run goes on where it stopped.
void keepGuideMarks(testsupport::FakeGameServer& server, const std::string& script) {
    auto map = std::make_shared<engine::Value>(engine::Value::table());
    try {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        engine::Value answer = engine::json::parse(text.str()).get("answers").get("user.guideinfo");
        if (answer.isTable() && answer.length() > 0) answer = answer.get(engine::Value(1));
        if (answer.get("retval").isTable()) *map = answer.get("retval");
    } catch (const std::exception&) {
    }
    server.answer("user.guideinfo", [map](const testsupport::FakeGameServer::Request&) {
        engine::Value r = engine::Value::table();
        r.set("retval", *map);
        return r;
    });
    server.answer("user.guidedone", [map](const testsupport::FakeGameServer::Request& req) {
        engine::Value idx = req.body.get("idx");
        map->set(engine::Value(idx.isNumber() ? std::to_string(idx.asInt()) : idx.toString()), engine::Value(1));
        engine::Value r = engine::Value::table();
        r.set("retval", engine::Value(1));
        return r;
    });
}
}  // namespace

namespace {
// The script's first answer to a command (a list of replies answers in turn; its first counts here).
engine::Value firstAnswer(const engine::Value& script, const char* cmd) {
    engine::Value a = script.get("answers").get(cmd);
    if (a.isTable() && a.length() > 0 && !a.get(engine::Value(1LL)).isNil()) a = a.get(engine::Value(1LL));
    return a;
}

// Mails and cards last for the rest of the run: a claim or a delete takes
// mails out of the mailbox "mail.getmails" answers, and the cards of every
// draw join the list "card.getlist" answers.
void keepMailboxAndDraws(testsupport::FakeGameServer& server, const std::string& path) {
    engine::Value script;
    try {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        script = engine::json::parse(text.str());
    } catch (const std::exception&) {
        return;
    }
    auto mails = std::make_shared<engine::Value>(firstAnswer(script, "mail.getmails").get("retval"));
    auto cards = std::make_shared<engine::Value>(firstAnswer(script, "card.getlist").get("retval"));
    if (!mails->isTable() || !cards->isTable()) return;
    auto take = [mails](const engine::Value& id) {
        mails->set(engine::Value(id.isNumber() ? std::to_string(id.asInt()) : id.toString()), engine::Value());
    };
    auto withRetval = [](const engine::Value& v) {
        engine::Value r = engine::Value::table();
        r.set("retval", v);
        return r;
    };
    server.answer("mail.getmails", [mails, withRetval](const testsupport::FakeGameServer::Request&) {
        return withRetval(*mails);
    });
    engine::Value processed = firstAnswer(script, "mail.process"), deleted = firstAnswer(script, "mail.delete");
    server.answer("mail.process", [take, processed](const testsupport::FakeGameServer::Request& req) {
        take(req.body.get("id"));
        return processed;
    });
    server.answer("mail.delete", [take, deleted](const testsupport::FakeGameServer::Request& req) {
        engine::Value ids = req.body.get("ids");
        for (std::size_t i = 1; ids.isTable() && i <= ids.length(); ++i) take(ids.get(engine::Value(static_cast<long long>(i))));
        return deleted;
    });
    server.answer("card.getlist", [cards, withRetval](const testsupport::FakeGameServer::Request&) {
        return withRetval(*cards);
    });
    for (const char* cmd : {"card.lottery", "card.batchLottery"}) {
        engine::Value reply = firstAnswer(script, cmd);
        if (reply.isNil()) continue;
        server.answer(cmd, [cards, reply](const testsupport::FakeGameServer::Request&) {
            engine::Value drawn = reply.get("retval").get("cards");
            for (std::size_t i = 1; drawn.isTable() && i <= drawn.length(); ++i)
                cards->push(drawn.get(engine::Value(static_cast<long long>(i))));
            return reply;
        });
    }
}
}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 9100;
    std::string script = std::string(VELMORA_SOURCE_DIR) + "/tests/fixtures/desktop.json";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port")
            port = static_cast<std::uint16_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (flag == "--script")
            script = argv[i + 1];
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        testsupport::FakeGameServer server(port);
        server.loadScript(script);
        keepGuideMarks(server, script);
        std::cout << "fake game server on " << server.address() << " with " << script << std::endl;
        keepMailboxAndDraws(server, script);
        auto& eng = engine::Engine::get();
        std::size_t shown = 0;
        while (!quit) {
            eng.frame(1.0 / 60.0);
            for (; shown < server.received().size(); ++shown) {
                const auto& r = server.received()[shown];
                std::cout << "client " << r.client << ": " << velmora::wick::jsondata::logText(r.body) << std::endl;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    } catch (const std::exception& e) {
        std::cerr << "fake-game-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
