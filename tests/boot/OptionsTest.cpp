#include "options.hpp"

#include <gtest/gtest.h>

#include "deviceId.hpp"
#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
namespace options = velmora::options;

class Options : public testsupport::EngineFixture {
protected:
    // A new process: the records are read from their files again.
    void restart() {
        auto data = dataDir();
        engine::resetAll();
        engine::files::setDataRoot(data);
    }
};

TEST_F(Options, FreshInstallStartsEmpty) {
    EXPECT_TRUE(options::option().asTable()->empty());
    EXPECT_TRUE(options::cards().asTable()->empty());
    EXPECT_TRUE(options::CProgress().asTable()->empty());
    EXPECT_TRUE(logContains("Cannot open uri @data://options.dat"));
    EXPECT_TRUE(logContains("Cannot open uri @data://cards.dat"));
    EXPECT_TRUE(logContains("Cannot open uri @data://CProgress.dat"));
    EXPECT_EQ(options::option(), options::option());
}

TEST_F(Options, RecordsSurviveARestart) {
    Value token = Value::table();
    token.set("user", "玩家一");
    token.set("channel", "pre");
    options::option().set("loginToken", token);
    options::option().set("lastChoosedServer", 2);
    options::option().set("unevOn", true);
    options::option().set("guide", Value::list({1, 3}));
    ASSERT_TRUE(options::save());
    EXPECT_TRUE(logContains("save success"));
    options::cards().set("havedCards", Value::list({4001, 4002}));
    options::cards().set("newCards", Value::list({4002}));
    ASSERT_TRUE(options::saveHavedCard());
    options::CProgress().set("Cprogress", Value::table());
    ASSERT_TRUE(options::saveHavedCP());

    restart();
    Value o = options::option();
    EXPECT_EQ(o.get("loginToken").get("user"), Value("玩家一"));
    EXPECT_EQ(o.get("loginToken").get("channel"), Value("pre"));
    EXPECT_EQ(o.get("lastChoosedServer"), Value(2));
    EXPECT_EQ(o.get("unevOn"), Value(true));
    EXPECT_EQ(o.get("guide").get(2), Value(3));
    EXPECT_EQ(options::cards().get("havedCards").length(), 2u);
    EXPECT_EQ(options::cards().get("newCards").get(1), Value(4002));
    EXPECT_TRUE(options::CProgress().get("Cprogress").isTable());
    EXPECT_EQ(*engine::files::read("data://options.dat"),
              R"(return {loginToken={user="玩家一",channel="pre"},lastChoosedServer=2,unevOn=true,guide={1,3}})");
}

TEST_F(Options, UnsavedChangesStayInMemoryOnly) {
    options::option().set("aiSpeed", 2);
    restart();
    EXPECT_TRUE(options::option().get("aiSpeed").isNil());
}

TEST_F(Options, DamagedFileCountsAsMissingAndIsKeptAside) {
    for (const char* text : {"return {soundSet=1", "return os.execute('x')", "return 5", "\x1bLuaQ"}) {
        ASSERT_TRUE(engine::files::write("data://options.dat", text));
        restart();
        clearLog();
        EXPECT_TRUE(options::option().asTable()->empty()) << text;
        EXPECT_TRUE(logContains("Cannot read uri @data://options.dat")) << text;
        EXPECT_EQ(*engine::files::read("data://options.dat.damaged"), text);
        EXPECT_FALSE(engine::files::exists("data://options.dat"));
    }
    options::option().set("soundSet", 0);
    ASSERT_TRUE(options::save());
    restart();
    EXPECT_EQ(options::option().get("soundSet"), Value(0));
}

TEST_F(Options, UnwritableDataIsNotSaved) {
    options::option().set("musicSet", 1);
    ASSERT_TRUE(options::save());
    options::option().set("bad", Value::function([](std::span<const Value>) { return Value(); }));
    clearLog();
    EXPECT_FALSE(options::save());
    EXPECT_FALSE(logContains("save success"));
    restart();
    EXPECT_EQ(options::option().get("musicSet"), Value(1));
}

TEST_F(Options, DeviceId) {
    namespace device = velmora::deviceId;
    EXPECT_FALSE(device::getDeviceID());
    std::string id(32, 'a');
    ASSERT_TRUE(device::saveDeviceID(id));
    EXPECT_EQ(device::getDeviceID(), id);
    ASSERT_TRUE(device::saveDeviceID(id + "\nmore"));
    EXPECT_EQ(device::getDeviceID(), id);
    ASSERT_TRUE(device::saveDeviceID("short"));
    EXPECT_FALSE(device::getDeviceID());
    EXPECT_EQ(*engine::files::read("data://deviceid.dat"), "short");
}

}  // namespace
