/*
 * Checks how game data tables are found, decoded, cached and read into typed records. Two ways of
 * loading are told apart: load and loadUri give nil for a bad file and log it once, while
 * parseJson throws at every call and keeps the first table it read. Paths pass through the
 * resource hook, which the fixture sets to prefer a downloaded copy. On top of that, read and
 * readEach turn tables into values and name the field that does not fit.
 */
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
        // Counts the log lines that contain the text, which lets a test tell a problem logged once
        // from one logged at every attempt.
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
    // The earlier load does not pin the packaged table: a copy that arrives later is still picked
    // up. Once that copy has been decoded, further changes on disk go unseen.
    Value first = engine::tables::load("settings.t");
    EXPECT_EQ(first.get("v").asString(), "downloaded");
    downloaded("settings/t.json", R"({"v": "changed"})");
    EXPECT_EQ(engine::tables::load("settings.t"), first);  // the same table, not read again
}

TEST_F(DataTablesTest, MissingAndDamagedTablesAreNilAndLoggedOnce) {
    packaged("settings/bad.json", "{\"v\": ");
    // Two rounds are needed, since the first has to log each problem and the second has to give
    // nil without logging it again.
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
            // Braces evaluate from left to right, so lv is checked before need. A field that does
            // not fit throws before the row exists, so no half-filled row is returned.
            return Row{r["lv"].whole<int>(), r["need"].whole()};
        });
    };
    try {
        engine::tables::read("settings.levels", readRows);
        FAIL() << "no error";
    } catch (const engine::record::Error& e) {
        // Rows are counted from 1 in messages: the text "x" sits in the second row and is reported
        // as rows[2]. The path starts with the name the table was asked for.
        EXPECT_STREQ(e.what(), "settings.levels.rows[2].need: expected a whole number, got \"x\"");
    }
    try {
        engine::tables::read("settings.gone", readRows);
        FAIL() << "no error";
    } catch (const engine::record::Error& e) {
        // A table that cannot be loaded reaches the reader as nothing and is reported under its
        // name alone, with no field behind it.
        EXPECT_STREQ(e.what(), "settings.gone: expected a table, got nothing");
    }
}

// The cached reader of game data: one read per URI for the whole run, the
// same table for every caller, and an error naming the URI for a file that
// cannot be had, at every call.
TEST_F(DataTablesTest, TheCachedReaderReadsAFileOnceAndSharesItsTable) {
    packaged("settings/cards/cardsIndex.json", "[1, 2]");
    Value first = engine::tables::parseJson("res://settings/cards/cardsIndex.json");
    EXPECT_EQ(first.length(), 2u);
    // Both files change only after the first read: the packaged one grows and a downloaded copy
    // appears. Neither may show in what parseJson returns from now on.
    packaged("settings/cards/cardsIndex.json", "[1, 2, 3]");
    downloaded("settings/cards/cardsIndex.json", "[4]");
    Value second = engine::tables::parseJson("res://settings/cards/cardsIndex.json");
    EXPECT_EQ(second, first) << "the same table object, read once";
    EXPECT_EQ(second.length(), 2u);
    EXPECT_EQ(engine::tables::loadUri("res://settings/cards/cardsIndex.json").length(), 1u)
        << "the loader by path still finds a copy downloaded later";

    packaged("settings/bad.json", "{\"v\": ");
    struct Case {
        const char* uri;
        const char* message;
    } cases[] = {
        {"res://settings/none.json", "Cannot open uri res://settings/none.json"},
        {"res://settings/bad.json", "res://settings/bad.json is damaged: "},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 2; ++i) {
            try {
                engine::tables::parseJson(c.uri);
                ADD_FAILURE() << c.uri;
            } catch (const engine::tables::Error& e) {
                EXPECT_EQ(e.uri(), c.uri);
                // Only the start is compared, because the message for a damaged file goes on with
                // details of the decoding error.
                EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
            }
        }
    EXPECT_EQ(count("Cannot open uri"), 0) << "thrown, not logged: the caller says what it gives up";
}

TEST_F(DataTablesTest, RecordsKeptOneFilePerIdLeaveOutABadFile) {
    packaged("settings/t/index.json", "[1, 2, 3]");
    packaged("settings/t/t_1.json", R"({"n": 10})");
    packaged("settings/t/t_2.json", R"({"n": "x"})");
    std::vector<std::string> problems;
    // The index file supplies the ids, the first function turns each into a URI (1 gives t_1.json)
    // and the second builds the record. What goes wrong for one id is handed to the last function,
    // and that id is left out.
    auto got = engine::tables::readEach<std::int64_t>(
        "res://settings/t/index.json",
        [](std::int64_t id) { return engine::tables::idUri("res://settings/t/t_%lld.json", id); },
        [](std::int64_t id, const engine::record::Field& f) { return id * 100 + f["n"].whole(); },
        [&](const std::exception& e) { problems.push_back(e.what()); });
    ASSERT_EQ(got.size(), 1u);
    // Id 1 gives 1 * 100 + 10 = 110. Id 2 holds text where a number belongs and id 3 has no file,
    // so the two problems follow the order of the index.
    EXPECT_EQ(*got.at(1), 110);
    EXPECT_EQ(problems, (std::vector<std::string>{"res://settings/t/t_2.json.n: expected a whole number, got \"x\"",
                                                  "Cannot open uri res://settings/t/t_3.json"}));
    problems.clear();
    // Without the index there are no ids to go through, so the result is empty and the one problem
    // is reported through the same function instead of being thrown.
    EXPECT_TRUE(engine::tables::readEach<int>(
                    "res://settings/t/none.json", [](std::int64_t) { return std::string(); },
                    [](std::int64_t, const engine::record::Field&) { return 0; },
                    [&](const std::exception& e) { problems.push_back(e.what()); })
                    .empty());
    EXPECT_EQ(problems, std::vector<std::string>{"Cannot open uri res://settings/t/none.json"});
}

}  // namespace
