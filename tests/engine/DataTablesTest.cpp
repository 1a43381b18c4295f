#include "engine/DataTables.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;

// A packaged folder of its own, and a hook that puts "data://cache/" first,
// as the downloaded-files filter does.
class DataTablesTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "res");
        engine::setResourcePathHook([](std::string_view uri) {
            std::string cached = "data://cache/" + std::string(uri.substr(6));
            return uri.starts_with("res://") && engine::files::exists(cached) ? cached : std::string(uri);
        });
    }
    void packaged(const std::string& path, const std::string& text) {
        engine::files::write("data://res/" + path, text);
    }
    void downloaded(const std::string& path, const std::string& text) {
        engine::files::write("data://cache/" + path, text);
    }
    long count(const std::string& text) const {
        return std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(DataTablesTest, NamesAreModuleNames) {
    EXPECT_EQ(engine::tables::uriOf("settings.errortips"), "res://settings/errortips.json");
    EXPECT_EQ(engine::tables::uriOf("settings.AI.map_area"), "res://settings/AI/map_area.json");
}

TEST_F(DataTablesTest, ADownloadedCopyShadowsThePackagedOneAndIsDecodedOnce) {
    packaged("settings/t.json", R"({"v": "packaged"})");
    EXPECT_EQ(engine::tables::load("settings.t").get("v").asString(), "packaged");
    downloaded("settings/t.json", R"({"v": "downloaded"})");
    Value first = engine::tables::load("settings.t");
    EXPECT_EQ(first.get("v").asString(), "downloaded");
    downloaded("settings/t.json", R"({"v": "changed"})");
    EXPECT_EQ(engine::tables::load("settings.t"), first);  // the same table, not read again
}

TEST_F(DataTablesTest, MissingAndDamagedTablesAreNilAndLoggedOnce) {
    packaged("settings/bad.json", "{\"v\": ");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(engine::tables::load("settings.none").isNil());
        EXPECT_TRUE(engine::tables::loadUri("res://settings/bad.json").isNil());
    }
    EXPECT_EQ(count("Cannot open uri res://settings/none.json"), 1);
    EXPECT_EQ(count("res://settings/bad.json is damaged: "), 1);
}

TEST_F(DataTablesTest, TypedTablesNameTheBadFieldFromTheTable) {
    packaged("settings/levels.json", R"({"rows": [{"lv": 1, "need": 10}, {"lv": 2, "need": "x"}]})");
    struct Row {
        int lv;
        std::int64_t need;
    };
    auto readRows = [](const engine::record::Field& t) {
        return t["rows"].list([](const engine::record::Field& r) {
            return Row{r["lv"].whole<int>(), r["need"].whole()};
        });
    };
    try {
        engine::tables::read("settings.levels", readRows);
        FAIL() << "no error";
    } catch (const engine::record::Error& e) {
        EXPECT_STREQ(e.what(), "settings.levels.rows[2].need: expected a whole number, got \"x\"");
    }
    try {
        engine::tables::read("settings.gone", readRows);
        FAIL() << "no error";
    } catch (const engine::record::Error& e) {
        EXPECT_STREQ(e.what(), "settings.gone: expected a table, got nothing");
    }
}

}  // namespace
