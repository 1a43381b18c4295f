/*
 * Checks reading typed values out of parsed JSON through Field, where a read either gives the
 * value or throws an Error with the path to it and what was wrong there. JSON is parsed to a
 * Value, a Field wraps it, and indexing by key, or by position from 1, makes further Fields that
 * carry their path; the closing call, such as whole or text, does the checking. One table of cases
 * covers single reads, and readCard and readTeam build structs from such reads. The remaining
 * tests cover long paths, walking a table's entries and the limits of exact whole numbers.
 */
#include "engine/Record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/Json.hpp"
#include "engine/NumberText.hpp"

namespace {

using engine::Value;
using engine::record::Error;
using engine::record::Field;

// One reply with a value of every kind, nested.
const char* kReply = R"({"retval": {
    "cards": [{"lv": 3}, {"lv": 2.0}, {"lv": "x"}, {"lv": 2147483648}, {"lv": -1}],
    "gold": 9007199254740991, "tooBig": 9007199254740992, "tooSmall": -9007199254740992,
    "huge": 1e300, "half": 2.5, "name": "球员", "on": true, "none": null, "list": [1, 2]}})";

// These overloads turn an optional read into text so that it fits the string comparison in the
// case table. An absent value becomes "none", which a present text "none" would also give, so the
// cases avoid that text.
std::string shown(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "none"; }
std::string shown(const std::optional<double>& v) { return v ? engine::numberText(*v) : "none"; }
std::string shown(const std::optional<std::string>& v) { return v ? *v : "none"; }

TEST(Record, CheckedReadsOfEveryKind) {
    Field reply(engine::json::parse(kReply));
    // Indexing does not fail on a missing key or on a value that is no table: rv["cards"][9] and
    // rv["name"]["lv"] still give a Field. It is the read at the end that reports "got nothing",
    // or gives an empty optional for the opt variants.
    Field rv = reply["retval"];
    struct Case {
        const char* what;
        std::function<std::string()> read;
        std::string expected;  // the value read, or "error: " and the message
    };
    // Positions count from 1, so cards[1] holds 3 and cards[5] holds -1. A read with a narrower
    // type or its own limits names that range in the message; whole() and whole<long long>() are
    // bounded by the exact doubles instead and name none. The lambdas hold rv by reference and run
    // only in the loop below, so building this table reads nothing.
    const Case cases[] = {
        // whole numbers
        {"integer", [&] { return std::to_string(rv["cards"][1]["lv"].whole<int>()); }, "3"},
        {"whole real", [&] { return std::to_string(rv["cards"][2]["lv"].whole<int>()); }, "2"},
        {"text", [&] { return std::to_string(rv["cards"][3]["lv"].whole<int>()); },
         "error: retval.cards[3].lv: expected a whole number from -2147483648 to 2147483647, got \"x\""},
        {"past int", [&] { return std::to_string(rv["cards"][4]["lv"].whole<int>()); },
         "error: retval.cards[4].lv: expected a whole number from -2147483648 to 2147483647, got 2147483648"},
        {"negative unsigned", [&] { return std::to_string(rv["cards"][5]["lv"].whole<unsigned>()); },
         "error: retval.cards[5].lv: expected a whole number from 0 to 4294967295, got -1"},
        {"own range", [&] { return std::to_string(rv["cards"][1]["lv"].whole(0, 2)); },
         "error: retval.cards[1].lv: expected a whole number from 0 to 2, got 3"},
        {"exact end", [&] { return std::to_string(rv["gold"].whole()); }, "9007199254740991"},
        {"past the exact end", [&] { return std::to_string(rv["tooBig"].whole()); },
         "error: retval.tooBig: expected a whole number, got 9007199254740992"},
        {"before the exact start", [&] { return std::to_string(rv["tooSmall"].whole<long long>()); },
         "error: retval.tooSmall: expected a whole number, got -9007199254740992"},
        {"huge real", [&] { return std::to_string(rv["huge"].whole()); },
         "error: retval.huge: expected a whole number, got " + engine::numberText(1e300)},
        {"fraction", [&] { return std::to_string(rv["half"].whole()); },
         "error: retval.half: expected a whole number, got 2.5"},
        {"missing", [&] { return std::to_string(rv["lv"].whole()); },
         "error: retval.lv: expected a whole number, got nothing"},
        {"null", [&] { return shown(rv["none"].optWhole()); }, "none"},
        {"optional present", [&] { return shown(rv["gold"].optWhole()); }, "9007199254740991"},
        {"optional wrong", [&] { return shown(rv["name"].optWhole()); },
         "error: retval.name: expected a whole number, got \"球员\""},
        {"inside a text", [&] { return std::to_string(rv["name"]["lv"].whole()); },
         "error: retval.name.lv: expected a whole number, got nothing"},
        // reals
        {"real", [&] { return engine::numberText(rv["half"].real()); }, "2.5"},
        {"integer as real", [&] { return engine::numberText(rv["gold"].real()); }, "9007199254740991"},
        {"real from text", [&] { return engine::numberText(rv["name"].real()); },
         "error: retval.name: expected a finite number, got \"球员\""},
        {"optional real absent", [&] { return shown(rv["nope"].optReal()); }, "none"},
        {"optional real of a table", [&] { return shown(rv["list"].optReal()); },
         "error: retval.list: expected a finite number, got a table"},
        // texts, flags, tables
        {"text", [&] { return rv["name"].text(); }, "球员"},
        {"text of a number", [&] { return rv["gold"].text(); },
         "error: retval.gold: expected a text, got 9007199254740991"},
        {"optional text absent", [&] { return shown(rv["none"].optText()); }, "none"},
        {"flag", [&] { return std::string(rv["on"].boolean() ? "true" : "false"); }, "true"},
        {"flag of a number", [&] { return std::string(rv["cards"][1]["lv"].boolean() ? "true" : "false"); },
         "error: retval.cards[1].lv: expected true or false, got 3"},
        {"table", [&] { return std::to_string(rv["list"].table().length()); }, "2"},
        {"table missing", [&] { return std::to_string(rv["cards"][9].table().length()); },
         "error: retval.cards[9]: expected a table, got nothing"},
        {"optional table absent", [&] { return std::string(rv["none"].optTable() ? "some" : "none"); }, "none"},
        {"root", [&] { return std::to_string(Field(Value(5), "settings.t").table().length()); },
         "error: settings.t: expected a table, got 5"},
    };
    // A thrown Error becomes a string with the "error: " prefix, so one comparison covers both
    // outcomes and a value can't pass for a failure. Another kind of exception isn't caught here
    // and fails the whole test.
    for (const auto& c : cases) {
        std::string got;
        try {
            got = c.read();
        } catch (const Error& e) {
            got = std::string("error: ") + e.what();
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The message of what() is also available in two parts. A long text is cut in the problem: here
// its first 40 characters are shown, up to "sho", followed by three dots inside the quotes.
TEST(Record, ErrorsKeepPathAndProblemApart) {
    try {
        (void)Field(
            engine::json::parse(R"({"a": [{"b": "long text, longer than what an error shows of it"}]})"))["a"][1]["b"]
            .whole();
        // Reached only if the read did not throw. FAIL returns from the test and throws nothing,
        // so the handler below can't swallow it.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), "a[1].b");
        EXPECT_EQ(e.problem(), "expected a whole number, got \"long text, longer than what an error sho...\"");
    }
}

struct Pos {
    double x = 0, y = 0;
};
// In the test data only rate is left out of a card, so it is the optional member here; a card
// without it still reads.
struct Card {
    std::int64_t id = 0;
    int lv = 0;
    std::string name;
    std::optional<double> rate;
    std::vector<std::int64_t> equips;
    Pos pos;
};
struct Team {
    std::string name;
    std::vector<Card> cards;
};

// The initialisers of a braced list run from left to right, so the fields are read in the order of
// Card's members. That decides which error comes out when several fields are bad: equips is read
// before pos, so a bad entry in equips hides a bad pos. Moving a member changes the reported
// error.
Card readCard(const Field& f) {
    return {.id = f["id"].whole(),
            .lv = f["lv"].whole<int>(),
            .name = f["name"].text(),
            .rate = f["rate"].optReal(),
            .equips = f["equips"].optList([](const Field& e) { return e.whole(); }),
            .pos = f["pos"].record([](const Field& p) {
                return Pos{p["x"].real(), p["y"].real()};
            })};
}
// Gives readCard to list as the reader of one entry. An Error from any card passes through here,
// so no half-filled Team is returned.
Team readTeam(const Field& f) {
    const Field rv = f["retval"];
    return {.name = rv["name"].text(), .cards = rv["cards"].list(readCard)};
}

// The second card is bad in three places: entries 3 and 4 of equips, and pos.y. The first card is
// good and has no rate.
const char* kTeam = R"({"retval": {"name": "红队", "cards": [
    {"id": 11, "lv": 5, "name": "甲", "equips": [1, 2], "pos": {"x": 1, "y": 2.5}},
    {"id": 12, "lv": 7, "name": "乙", "rate": 0.5, "equips": [3, 4, "x", "y"], "pos": {"x": 0, "y": "z"}}]}})";

TEST(Record, TypedRecordsAreReadWholeOrNotAtAll) {
    std::string good = kTeam;
    // Mends the three bad values by replacing their quoted text; 8 and 3 are the lengths of the
    // searched pieces with quotes, comma and space. A change to the spacing in kTeam must be
    // followed here.
    good.replace(good.find("\"x\", \"y\""), 8, "5, 6");
    good.replace(good.find("\"z\""), 3, "3");
    Team team = engine::record::read(engine::json::parse(good), "", readTeam);
    ASSERT_EQ(team.cards.size(), 2u);
    EXPECT_EQ(team.name, "红队");
    EXPECT_EQ(team.cards[1].equips, (std::vector<std::int64_t>{3, 4, 5, 6}));
    EXPECT_EQ(team.cards[1].rate, 0.5);
    EXPECT_FALSE(team.cards[0].rate);
    EXPECT_EQ(team.cards[0].pos.y, 2.5);

    // The first bad field in reading order is the one reported, by its whole path.
    Team kept{"old", {}};
    // The assignment happens only after read has returned. When readTeam throws, kept is left as
    // it was, which the checks after the handler confirm.
    try {
        kept = engine::record::read(engine::json::parse(kTeam), "", readTeam);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "retval.cards[2].equips[3]: expected a whole number, got \"x\"");
    }
    EXPECT_EQ(kept.name, "old");
    EXPECT_TRUE(kept.cards.empty());
}

TEST(Record, DeepPathsAreNamedWhole) {
    Value v = engine::json::parse(R"({"a": {"b": [[{"c": {"d": {"e": {"f": {"g": [0, true]}}}}}]]}})");
    try {
        // The second argument names the starting value and becomes the first part of the path;
        // with an empty name, as in the tests above, the path starts at the first key. The two
        // nested arrays around "c" give [1][1], and g[2] is the entry true.
        Field root(v, "root");
        Field g = root["a"]["b"][1][1]["c"]["d"]["e"]["f"]["g"];  // kept past the fields it came from
        (void)g[2].whole();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.path(), "root.a.b[1][1].c.d.e.f.g[2]");
        EXPECT_EQ(e.problem(), "expected a whole number, got true");
    }
}

TEST(Record, EveryEntryOfATableWithItsKey) {
    Field f(engine::json::parse(R"({"t": {"1001": "甲", "1002": 5}})"), "errortips");
    std::vector<std::string> seen;
    try {
        // The entry's text is read while the argument is being built, so the 5 under "1002" throws
        // before push_back runs and seen keeps just the first entry. The key "1002" is a text, so
        // it joins the path with a dot and not in brackets like a position.
        f["t"].each([&](const Value& key, const Field& entry) { seen.push_back(key.asString() + "=" + entry.text()); });
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "errortips.t.1002: expected a text, got 5");
    }
    EXPECT_EQ(seen, std::vector<std::string>{"1001=甲"});

    // A table whose key is true, neither a text nor a number. The callback does nothing, so the
    // Error has to come from each itself.
    Value odd = Value::table();
    odd.set(true, 1);
    EXPECT_THROW(Field(odd).each([](const Value&, const Field&) {}), Error);
}

// The limit is 2^53 - 1 on both sides. From 2^53 on, neighbouring whole numbers share a double:
// 9007199254740993 rounds to 9007199254740992, so that value can no longer be told from its
// neighbour. Fractions, NaN and infinity are refused too.
TEST(Record, ExactWholeNumbers) {
    EXPECT_TRUE(engine::record::isExactWhole(9007199254740991.0));
    EXPECT_TRUE(engine::record::isExactWhole(-9007199254740991.0));
    EXPECT_FALSE(engine::record::isExactWhole(9007199254740992.0));
    EXPECT_FALSE(engine::record::isExactWhole(0.5));
    EXPECT_FALSE(engine::record::isExactWhole(std::nan("")));
    EXPECT_FALSE(engine::record::isExactWhole(std::numeric_limits<double>::infinity()));
}

}  // namespace
