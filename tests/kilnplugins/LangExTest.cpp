/*
 * Covers the general helpers: text splitting and decoding, colours, list and map functions on
 * script tables, line reading, files, table printing and event listeners. Pure functions run as
 * plain tests, several of them over tables of cases. Those that need files, the log, frames or
 * script state use the engine fixture. Script tables count from 1, and many checks here fix small
 * choices that callers may depend on, such as what empty input gives or whether the original table
 * is changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ResourcePath.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Value;
using Strings = std::vector<std::string>;

class LangExTest : public testsupport::EngineFixture {};

TEST(LangExText, SplitCases) {
    struct Case {
        std::string text, sep;
        bool trim;
        Strings pieces;
    };
    for (const auto& c : std::vector<Case>{
             {"a.b.c", ".", false, {"a", "b", "c"}},
             {"res://a//b", "/", true, {"res:", "a", "b"}},
             {"res://a//b", "/", false, {"res:", "", "a", "", "b"}},
             {"/a/", "/", false, {"", "a", ""}},
             {"/a/", "/", true, {"a"}},
             {"", "/", false, {""}},
             {"", "/", true, {}},
             {"abc", "/", false, {"abc"}},
             {"a::b", "::", false, {"a", "b"}},
             {"a%b", "%", false, {"a", "b"}},
             {"abc", "", false, {"abc"}},
         }) {
        // Names the text and separator on failure, since all cases share this line.
        EXPECT_EQ(velmora::split(c.text, c.sep, c.trim), c.pieces) << c.text << " at " << c.sep;
    }
}

TEST(LangExText, ReplaceInsertsLiterallyAndOtherTextHelpers) {
    EXPECT_EQ(velmora::replace("a.b.c", ".", "-"), "a-b-c");
    // The inserted text is not read as a pattern, so both percent signs arrive.
    EXPECT_EQ(velmora::replace("50%", "%", "%%"), "50%%");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(velmora::replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(velmora::replace("abc", "", "x"), "abc");
    EXPECT_EQ(velmora::topattern("a.b%c"), "a%.b%%c");
    EXPECT_TRUE(velmora::startsWith("res://x", "res://"));
    EXPECT_FALSE(velmora::startsWith("re", "res"));
    EXPECT_TRUE(velmora::endsWith("a.png", ".png"));
    EXPECT_FALSE(velmora::endsWith("g", ".png"));
}

TEST(LangExText, Utf8Decoding) {
    struct Case {
        std::string bytes;
        std::vector<std::uint32_t> points;
    };
    // Bad input never throws but gives 63, a question mark. For C3 A9 the lead byte gives 3,
    // shifted by 6 to 192, and the second adds 41, making 233. With the second byte missing, 192
    // (0xC0) is left. A value past the last code point uses up all four bytes for one 63, while F8
    // 80 gives one per byte.
    for (const auto& c : std::vector<Case>{
             {"A", {65}},
             {"\xC3\xA9", {233}},
             {"\xE4\xB8\xAD", {20013}},
             {"\x80", {63}},
             {"a\xE4\xB8\xAD"
              "b",
              {97, 20013, 98}},
             {"\xF0\x9F\x98\x80", {0x1F600}},  // a four-byte character, as typed names may hold
             {"\xF0\xA0\x80\x80x", {0x20000, 120}},
             {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
             {"\xF4\x90\x80\x80", {63}},  // past the last code point
             {"\xF8\x80", {63, 63}},      // no character starts with these
             {"\xFF", {63}},
             {"\xF0\x9F", {0x1F000}},  // missing bytes read as 0
             {"\xC3", {0xC0}},
             {"", {}},
         }) {
        EXPECT_EQ(velmora::utf8_2_unicode(c.bytes), c.points);
    }
}

TEST(LangExText, ParseColor) {
    auto near = [](std::array<double, 4> got, std::array<double, 4> want) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
    };
    // Alpha comes first in the result and in eight-digit text. Six digits get alpha 1, and each
    // pair is divided by 255, so 80 becomes 128 / 255 = 0.50196.
    near(velmora::parseColor("#FF8000"), {1, 1, 0.50196, 0});
    near(velmora::parseColor("80FF0000"), {0.50196, 1, 0, 0});
    near(velmora::parseColor("ff-80-00"), {1, 1, 0.50196, 0});  // other characters are skipped
    // These hold 3, 0, 5 and 10 hex digits, and just 6 or 8 are accepted in the cases here. The
    // message quotes the text as it was given.
    for (std::string bad : {"FFF", "", "#12345", "1234567890"}) {
        try {
            velmora::parseColor(bad);
            FAIL() << bad;
        } catch (const velmora::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), bad + " is not a color string.");
        }
    }
}

Value list(std::initializer_list<Value> items) { return Value::list(items); }

// Copies the list part into a vector, counting from 1 as script tables do, so whole lists can be
// compared at once.
std::vector<Value> listOf(const Value& t) {
    std::vector<Value> out;
    for (std::size_t i = 1; i <= t.length(); ++i) out.push_back(t.get(Value(static_cast<long long>(i))));
    return out;
}

TEST(LangExTables, RemoveIfKeepsOrderAndLeavesNothingBehind) {
    Value t = list({1, 2, 3, 4});
    velmora::removeIf(t, [](const Value& v) { return v.asInt() % 2 == 0; });
    EXPECT_EQ(listOf(t), (std::vector<Value>{1, 3}));
    EXPECT_EQ(velmora::getLength(t), 2u);
    // The kept values 1 and 3 move to slots 1 and 2. Slots 3 and 4 must be emptied, or old values
    // would still count towards the length.
    EXPECT_TRUE(t.get(3).isNil());
    EXPECT_TRUE(t.get(4).isNil());
}

TEST(LangExTables, ListHelpers) {
    Value odd = list({1, 2, 3});
    velmora::reverse(odd);
    EXPECT_EQ(listOf(odd), (std::vector<Value>{3, 2, 1}));

    Value t = list({"a", "b", "a"});
    EXPECT_EQ(velmora::find(t, "a"), Value(1));
    EXPECT_TRUE(velmora::find(t, "z").isNil());
    velmora::removeVal(t, "a");
    // One call removes the first match and no more, so the later "a" stays.
    EXPECT_EQ(listOf(t), (std::vector<Value>{"b", "a"}));
    EXPECT_EQ(velmora::pop(t), Value("a"));
    EXPECT_EQ(velmora::getLength(t), 1u);

    Value m = Value::table();
    m.set("x", false);
    m.set("y", 7);
    EXPECT_EQ(velmora::findVal(m, 7), Value("y"));
    // x was set first but holds false, which findFirst passes over.
    EXPECT_EQ(velmora::findFirst(m).first, Value("y"));
    EXPECT_EQ(listOf(velmora::keys(m)), (std::vector<Value>{"x", "y"}));
    Value c = velmora::clone(m);
    // Tables compare by identity, so a clone with the same contents is still unequal.
    EXPECT_NE(c, m);
    EXPECT_EQ(c.get("y"), Value(7));
    Value over = Value::table();
    over.set("y", 8);
    Value merged = velmora::mergeMap(m, over);
    EXPECT_EQ(merged.get("y"), Value(8));
    // The merge goes into a new table and leaves its first argument as it was.
    EXPECT_EQ(m.get("y"), Value(7));
}

TEST(LangExMisc, BindCallsWithTheBoundArgumentsOnly) {
    std::vector<Value> seen;
    Value f = Value::function([&](std::span<const Value> args) {
        seen.assign(args.begin(), args.end());
        return Value("r");
    });
    Value b = velmora::bind(f, {1, 2});
    EXPECT_EQ(b.call({3, 4}), Value("r"));
    // The arguments 3 and 4 of the call itself are dropped.
    EXPECT_EQ(seen, (std::vector<Value>{1, 2}));
}

TEST(LangExMisc, MathHelpers) {
    EXPECT_EQ(velmora::sign(-3), -1);
    EXPECT_EQ(velmora::sign(0), 0);
    EXPECT_EQ(velmora::clamp(5, 0, 3), 3);
    EXPECT_EQ(velmora::clamp(-1, 0, 3), 0);
    // A difference of 0.0000005 counts as equal, while one of 0.000001 already does not.
    EXPECT_TRUE(velmora::epsEqual(1.0, 1.0000005));
    EXPECT_FALSE(velmora::epsEqual(0.0, 0.000001));  // strictly inside only
    EXPECT_FALSE(velmora::epsEqual(1.0, 1.00001));
}

// Runs until next() gives no value. An empty line is still a value, so it does not end the loop.
std::vector<std::string> allLines(velmora::LineReader r) {
    std::vector<std::string> out;
    while (auto l = r.next()) out.push_back(*l);
    return out;
}

TEST(LangExLines, YieldsTheRestOnceMoreAtTheEnd) {
    struct Case {
        std::string text;
        Strings lines;
    };
    // Whatever follows the last newline is yielded even when it is empty, so "a\nb\n" gives three
    // lines and empty text gives one. A carriage return stays part of its line.
    for (const auto& c : std::vector<Case>{
             {"a\nb", {"a", "b"}},
             {"a\nb\n", {"a", "b", ""}},
             {"", {""}},
             {"a\r\nb", {"a\r", "b"}},
             {"\n\n", {"", "", ""}},
         }) {
        EXPECT_EQ(allLines(velmora::LineReader::fromString(c.text)), c.lines);
    }
}

TEST(LangExLines, ReadsIn512ByteBlocksAcrossLongLines) {
    std::string longLine(1300, 'x');
    std::vector<std::size_t> asked;
    // The source holds 1300 + 1 + 3 = 1304 bytes. Two full blocks give 1024, and the third brings
    // the last 280 with the newline and "end", so the first line takes three reads.
    auto rest = std::make_shared<std::string>(longLine + "\nend");
    velmora::LineReader r([&, rest](std::size_t max) {
        asked.push_back(max);
        std::string block = rest->substr(0, max);
        rest->erase(0, block.size());
        return block;
    });
    EXPECT_EQ(r.next(), longLine);
    EXPECT_EQ(asked, (std::vector<std::size_t>{512, 512, 512}));
    EXPECT_EQ(r.next(), "end");
    EXPECT_EQ(r.next(), std::nullopt);
}

TEST_F(LangExTest, FilesReportFailureWithTheirMessages) {
    std::string err;
    EXPECT_TRUE(velmora::writeFile("data://notes.txt", "hello", &err));
    EXPECT_EQ(velmora::readFile("data://notes.txt", &err), "hello");
    EXPECT_EQ(velmora::readFile("data://missing.txt", &err), std::nullopt);
    EXPECT_EQ(err, "Cannot open uri data://missing.txt");
    // The path climbs out of the data folder, so the write is refused and reported through err.
    EXPECT_FALSE(velmora::writeFile("data://../outside.txt", "x", &err));
    EXPECT_EQ(err, "Cannot write uri data://../outside.txt");

    engine::setResourcePathHook(
        [](std::string_view uri) { return std::string(uri) == "res://x" ? "data://notes.txt" : std::string(uri); });
    EXPECT_EQ(velmora::readFile("res://x"), "hello");
    // The hook is set for the whole engine and not for this test alone, so it is taken out again
    // for those that follow.
    engine::setResourcePathHook({});
}

TEST_F(LangExTest, PrintTableIndentsByLevelAndStopsAtMaxLevel) {
    Value t = Value::table();
    t.set(1, "one");
    Value inner = Value::table();
    inner.set("deep", Value::table());
    inner.get("deep").set("x", 1);
    t.set("sub", inner);
    // The entries of t are level 1 and those of inner level 2, so x inside deep would be level 3
    // and is left out. That makes three lines, indented by four spaces per level.
    velmora::printTable(t, 2);
    ASSERT_EQ(logLines().size(), 3u);
    EXPECT_EQ(logLines()[0], "    \t[1]\t=\tone");
    EXPECT_TRUE(velmora::startsWith(logLines()[1], "    \tsub\t=\ttable: "));
    EXPECT_TRUE(velmora::startsWith(logLines()[2], "        \tdeep\t=\ttable: "));
    clearLog();
    velmora::printTable(Value());
    EXPECT_EQ(logLines(), Strings{"nil"});
}

TEST_F(LangExTest, OutTablePrintsPlainDataAsConstructorText) {
    Value t = Value::table();
    t.set("name", "x");
    t.set("n", 2.5);
    Value sub = Value::table();
    sub.set(1, true);
    t.set("sub", sub);
    velmora::outTable(t);
    EXPECT_EQ(logLines(),
              (Strings{"    name\t=\t\"x\",", "    n\t=\t2.5,", "    sub\t=\t{", "        [1]\t=\ttrue,", "    },"}));
}

TEST_F(LangExTest, WarningPrintsTheTextAndATraceWithoutThrowing) {
    EXPECT_NO_THROW(velmora::warning("careful"));
    ASSERT_FALSE(logLines().empty());
    // The first 17 characters are the prefix, the text and the newline. The trace after them
    // varies, so it is not compared.
    EXPECT_EQ(logLines()[0].substr(0, 17), "Warning: careful\n");
}

TEST_F(LangExTest, OnceListenerRunsOnceAndCanBeRemovedBefore) {
    engine::Dispatcher<int> d;
    std::vector<int> got;
    velmora::addOnceListener(d, [&](int v) { got.push_back(v); });
    auto early = velmora::addOnceListener(d, [&](int v) { got.push_back(100 + v); });
    // The returned handle removes the wrapper before it has fired. Had it stayed, 101 would be in
    // the list as well.
    d.remove(early);
    d.fire(1);
    d.fire(2);
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_TRUE(d.empty());
}

// The wrapper goes before the listener runs, as the engine's own once
// listeners do, so one that throws still runs only once.
TEST_F(LangExTest, ThrowingOnceListenerRunsOnlyOnce) {
    engine::Dispatcher<> d;
    int calls = 0;
    velmora::addOnceListener(d, [&] {
        ++calls;
        velmora::raise("the call fails");
    });
    EXPECT_THROW(d.fire(), velmora::ScriptError);
    EXPECT_TRUE(d.empty());
    d.fire();
    d.fire();
    EXPECT_EQ(calls, 1);
}

TEST_F(LangExTest, NamedEventsOnTables) {
    Value target = Value::table();
    std::vector<std::string> got;
    Value listener = Value::function([&](std::span<const Value> args) {
        // Tells the two ways of dispatching apart: dispatchEventWithSelf puts the table before the
        // arguments, while dispatchEvent passes the arguments alone.
        got.push_back(args.size() == 2 && args[0] == target ? "self " + args[1].asString() : args[0].asString());
        return Value();
    });
    // Without listeners a dispatch does nothing and logs nothing.
    velmora::dispatchEvent(target, "evTapped", {"nobody"});
    velmora::addEventListener(target, "evTapped", listener);
    velmora::dispatchEvent(target, "evTapped", {"a"});
    velmora::dispatchEventWithSelf(target, "evTapped", {"b"});
    velmora::removeEventListener(target, "evTapped", listener);
    velmora::dispatchEvent(target, "evTapped", {"c"});
    EXPECT_EQ(got, (Strings{"a", "self b"}));
    EXPECT_TRUE(logLines().empty());
    // No listener was ever added under this name, which gives a warning in the log and not an
    // error.
    velmora::removeEventListener(target, "evOther", listener);
    EXPECT_TRUE(logContains("Warning: Listener was not added."));
}

TEST_F(LangExTest, WaitFullFpsCallsBackAtTheFirstFastFrameOrAfterSixSeconds) {
    velmora::director::load(Value::function([](std::span<const Value>) { return Value("M"); }));
    int fast = 0, slow = 0;
    velmora::waitFullFps([&] { ++fast; });
    // Frames of 0.03 seconds are too slow to count. The first of 0.016 triggers the callback, and
    // the second must not call it again.
    frames(3, 0.03);
    EXPECT_EQ(fast, 0);
    frames(2, 0.016);
    EXPECT_EQ(fast, 1);

    velmora::waitFullFps([&] { ++slow; });
    // At 6 seconds of slow frames the wait still holds, and the next frame passes the limit. The
    // fast frames after it show that the callback is gone by then.
    advance(6.0, 0.05);
    EXPECT_EQ(slow, 0);
    frames(1, 0.05);
    EXPECT_EQ(slow, 1);
    frames(10, 0.01);
    EXPECT_EQ(slow, 1);
}

}  // namespace
