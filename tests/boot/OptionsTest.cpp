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
        // The path is copied before resetAll() and set again after it, so the new process finds
        // the same files.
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
    // option() hands out the stored table, not a copy of it, so a change made through this
    // temporary value is part of what save() writes.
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
    // Keys are written in the order they were set, and text goes out as raw UTF-8, so the file can
    // be compared as one string.
    EXPECT_EQ(*engine::files::read("data://options.dat"),
              R"(return {loginToken={user="玩家一",channel="pre"},lastChoosedServer=2,unevOn=true,guide={1,3}})");
}

TEST_F(Options, UnsavedChangesStayInMemoryOnly) {
    options::option().set("aiSpeed", 2);
    restart();
    EXPECT_TRUE(options::option().get("aiSpeed").isNil());
}

// Damaged files in a row are all kept, the first under ".damaged": it holds
// the settings and login of the last whole file.
TEST_F(Options, DamagedFileCountsAsMissingAndIsKeptAside) {
    // A cut off table, a call instead of data, a plain number, and the mark that opens Lua
    // bytecode: none of them is a table of data.
    const char* texts[] = {"return {soundSet=1", "return os.execute('x')", "return 5", "\x1bLuaQ"};
    const char* kept[] = {"data://options.dat.damaged", "data://options.dat.damaged.2", "data://options.dat.damaged.3",
                          "data://options.dat.damaged.4"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        ASSERT_TRUE(engine::files::write("data://options.dat", texts[i]));
        restart();
        clearLog();
        EXPECT_TRUE(options::option().asTable()->empty()) << texts[i];
        EXPECT_TRUE(logContains("Cannot read uri @data://options.dat")) << texts[i];
        for (std::size_t k = 0; k <= i; ++k) EXPECT_EQ(engine::files::read(kept[k]).value_or("(none)"), texts[k]);
        EXPECT_FALSE(engine::files::exists("data://options.dat"));
    }
    options::option().set("soundSet", 0);
    ASSERT_TRUE(options::save());
    restart();
    EXPECT_EQ(options::option().get("soundSet"), Value(0));
}

TEST_F(Options, OnceEveryKeptNameIsTakenTheNewestKeptCopyGivesWay) {
    // Nine damaged files fill every name, from .damaged through .damaged.2 up to .damaged.9; the
    // tenth then takes over the last.
    for (int n = 1; n <= 9; ++n) {
        ASSERT_TRUE(engine::files::write("data://options.dat", "damaged " + std::to_string(n)));
        restart();
        EXPECT_TRUE(options::option().asTable()->empty());
    }
    EXPECT_EQ(engine::files::read("data://options.dat.damaged").value_or(""), "damaged 1");
    EXPECT_EQ(engine::files::read("data://options.dat.damaged.9").value_or(""), "damaged 9");
    ASSERT_TRUE(engine::files::write("data://options.dat", "damaged 10"));
    restart();
    EXPECT_TRUE(options::option().asTable()->empty());
    EXPECT_EQ(engine::files::read("data://options.dat.damaged").value_or(""), "damaged 1");
    EXPECT_EQ(engine::files::read("data://options.dat.damaged.8").value_or(""), "damaged 8");
    EXPECT_EQ(engine::files::read("data://options.dat.damaged.9").value_or(""), "damaged 10");
    EXPECT_FALSE(engine::files::exists("data://options.dat.damaged.10"));
}

TEST_F(Options, UnwritableDataIsNotSaved) {
    options::option().set("musicSet", 1);
    ASSERT_TRUE(options::save());
    // A function has no written form, so save() fails, and it must do so without spoiling the
    // file: after the restart the musicSet value of the earlier save is still there.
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
    // The length is judged when the id is read, not when it is saved: the five characters reach
    // the file, but getDeviceID() gives nothing.
    ASSERT_TRUE(device::saveDeviceID("short"));
    EXPECT_FALSE(device::getDeviceID());
    EXPECT_EQ(*engine::files::read("data://deviceid.dat"), "short");
}

}  // namespace
