/*
 * Tests the writer that turns values into Lua source text and the reader that turns such text back
 * into values. Plain data becomes a single return statement. Tables met more than once, or holding
 * themselves, go into a local table first and are linked by assignments, so sharing survives the
 * round trip. The reader accepts only this narrow form and throws EvalError for the rest. Tests
 * that build cycles break them at the end, because such tables keep each other alive.
 */
#include "kilnplugins/stringize.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "kilnplugins/Cycles.hpp"

namespace {

using engine::Value;
using velmora::eval;
using velmora::EvalError;
using velmora::stringize;

// Reports a failed write with its error text and then returns an empty string, so the caller's
// comparison still runs.
std::string write(std::initializer_list<Value> values) {
    std::string error;
    auto text = stringize(values, &error);
    EXPECT_TRUE(text) << error;
    return text.value_or("");
}

// Uses EXPECT because a function that returns a value cannot use ASSERT; an empty result therefore
// becomes nil instead of an index out of range.
Value one(const std::string& text) {
    auto v = eval(text);
    EXPECT_EQ(v.size(), 1u) << text;
    return v.empty() ? Value() : v[0];
}

// Entries are set in the order given, and the expected texts rely on that order when they list
// keys.
Value table(std::initializer_list<std::pair<Value, Value>> entries) {
    Value t = Value::table();
    for (const auto& [k, v] : entries) t.set(k, v);
    return t;
}

TEST(Stringize, PlainForms) {
    Value t = Value::list({1, 2, 3});
    t.set("x", 1);
    t.set("y", "s");
    EXPECT_EQ(write({t}), R"(return {1,2,3,x=1,y="s"})");
    EXPECT_EQ(write({}), "return ");
    EXPECT_EQ(write({Value(), true, false, Value::table()}), "return nil,true,false,{}");
    // Whole doubles are written without a fraction, and negative zero keeps its sign.
    EXPECT_EQ(write({3, 3.0, -0.0, 1.5}), "return 3,3,-0,1.5");
    EXPECT_EQ(write({0.1}), "return 0.1000000000000000055511151231257827021181583404541015625");
    // Numbers carry up to 55 significant digits. 1e54 has 55 whole digits and stays plain, while
    // 1e55 has one more and takes an exponent, as does the small 1e-5.
    EXPECT_EQ(write({1e-5, 1e55, 1e54}),
              "return 1.000000000000000081803053914031309545862313825637102127e-05,"
              "1.000000000000000010235067020408551149630438813532474573e+55,"
              "1000000000000000078291540404596243842305360299886116864");
}

TEST(Stringize, KeyForms) {
    // Keys 1 and 2 run on from the start and need no key in the text; after the gap at 3, key 4 is
    // written out.
    Value t = table({{1, "a"}, {2, "b"}, {4, "d"}});
    EXPECT_EQ(write({t}), R"(return {"a","b",[4]="d"})");
    // Only ASCII names that do not start with a digit and are not reserved words may stand bare,
    // so "end" and "9x" go in brackets. Zero and negative keys are outside the list part.
    Value k =
        table({{"end", 1}, {"a b", 2}, {"名字", 3}, {"_ok9", 4}, {"9x", 5}, {0, 6}, {-1, 7}, {0.5, 8}, {true, 9}});
    EXPECT_EQ(write({k}), R"(return {["end"]=1,["a b"]=2,["名字"]=3,_ok9=4,["9x"]=5,[0]=6,[-1]=7,[0.5]=8,[true]=9})");
    Value tk = Value::table();
    tk.set(Value::list({1}), "v");
    EXPECT_EQ(write({tk}), R"(return {[{1}]="v"})");
}

TEST(Stringize, TextEscapes) {
    // A control byte before a digit is padded to three digits: byte 1 then "7" becomes \0017,
    // since \17 would read as byte 17. Before "x" the short \1 is enough.
    std::string s = std::string("q\"b\\n\nr\r") + '\1' + "7" + '\1' + "x" + '\x7f' + "中";
    EXPECT_EQ(write({s}), "return \"q\\\"b\\\\n\\\nr\\13\\0017\\1x\\127中\"");
    EXPECT_EQ(one(write({s})), Value(s));
    // Every byte value is followed by a digit, so an escape written too short would swallow the 5
    // and change the text read back.
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c), all += '5';
    EXPECT_EQ(one(write({all})).asString(), all);
}

TEST(Stringize, SharedTablesAndCycles) {
    Value self = Value::table();
    self.set("self", self);
    EXPECT_EQ(write({self}), R"(do local _={[1]={};} _[1]["self"]=_[1]  return _[1] end)");
    Value twice = Value::list({1});
    EXPECT_EQ(write({twice, twice}), "do local _={[1]={1};} return _[1],_[1] end");

    // A shared table in the middle of a list ends the list part of its holder.
    Value inner = Value::list({"i"});
    Value outer = Value::list({1, inner, 3, Value::list({inner})});
    outer.set("k", "v");
    std::string text = write({outer, inner});
    EXPECT_EQ(text, R"(do local _={[1]={"i"};} return {1,_[1],3,{_[1]},k="v"},_[1] end)");
    // Here the holder is shared as well, through its own "me". Its constructor cannot refer to
    // other shared tables yet, so slot 2 is left out and assigned afterwards, and the 3 behind it
    // needs an explicit key.
    Value holder = Value::list({1, inner, 3});
    holder.set("me", holder);
    EXPECT_EQ(write({holder, inner}),
              R"(do local _={[1]={1,[3]=3}; [2]={"i"};} _[1][2]=_[2]  _[1]["me"]=_[1]   return _[1],_[2] end)");
    testsupport::breakCycles({self, holder});
}

TEST(Stringize, RoundTripKeepsSharingAndCycles) {
    Value a = Value::table(), b = Value::list({"b"});
    a.set("b1", b);
    a.set("b2", b);
    a.set("me", a);
    a.set(b, "table key");
    // Adds a cycle through a second, unshared table, besides the direct one through "me".
    a.set(1, Value::list({a, b}));
    auto back = eval(write({a, b, "tail"}));
    ASSERT_EQ(back.size(), 3u);
    Value ra = back[0], rb = back[1];
    EXPECT_EQ(ra.get("me"), ra);
    EXPECT_EQ(ra.get("b1"), rb);
    EXPECT_EQ(ra.get("b2"), rb);
    EXPECT_EQ(ra.get(rb), Value("table key"));
    EXPECT_EQ(ra.get(1).get(1), ra);
    EXPECT_EQ(ra.get(1).get(2), rb);
    EXPECT_EQ(rb.get(1), Value("b"));
    EXPECT_EQ(back[2], Value("tail"));
    testsupport::breakCycles({a, ra});
}

TEST(Stringize, NumbersReadBackExactly) {
    // Includes the smallest and largest positive doubles. The sign is compared apart from the
    // value because -0.0 == 0.0.
    for (double d : {0.1, 1.0 / 3, -2.5e-300, 4.9406564584124654e-324, 1.7976931348623157e308, 1e55, -0.0}) {
        Value v = one(write({d}));
        EXPECT_EQ(v.asNumber(), d);
        EXPECT_EQ(std::signbit(v.asNumber()), std::signbit(d));
    }
    // The digits of INT64_MIN without the minus sign do not fit a signed 64-bit integer, so the
    // sign has to be taken into account when reading them.
    EXPECT_EQ(one(write({INT64_MIN})).asInt(), INT64_MIN);
    EXPECT_EQ(one(write({INT64_MAX})).asInt(), INT64_MAX);
    EXPECT_EQ(one(write({HUGE_VAL})).asNumber(), HUGE_VAL);
    EXPECT_EQ(one(write({-HUGE_VAL})).asNumber(), -HUGE_VAL);
}

TEST(Stringize, UnserializableData) {
    Value fn = Value::function([](std::span<const Value>) { return Value(); });
    std::string error;
    // The number counts arguments from one, however deep the bad value lies: the function sits in
    // a list that is the second argument.
    EXPECT_FALSE(stringize({1, Value::list({fn})}, &error));
    EXPECT_EQ(error, "Unserializable data in parameter #2");
    Value keyed = Value::table();
    keyed.set(fn, 1);
    EXPECT_FALSE(stringize({keyed}, &error));
    EXPECT_EQ(error, "Unserializable data in parameter #1");
    // Inside a shared table the number is the table's.
    Value s1 = Value::table(), s2 = Value::table();
    s2.set("f", fn);
    // s2 is the third argument but the second shared table, hence #2.
    EXPECT_FALSE(stringize({s1, s1, s2, s2}, &error));
    EXPECT_EQ(error, "Unserializable data in parameter #2");
    EXPECT_FALSE(stringize({std::nan("")}, &error));
    Value deep = Value::table();
    Value at = deep;
    // Each pass hangs a new table under the deepest one, ending far below the 200 levels that are
    // known to be accepted.
    for (int i = 0; i < 250; ++i) {
        Value next = Value::table();
        at.set(1, next);
        at = next;
    }
    EXPECT_FALSE(stringize({deep}, &error));
}

TEST(Eval, AcceptsWhiteSpaceAndBothForms) {
    auto v = eval(" \n\treturn\n{ 1 ,\t2 , x = \"a\" , [ \"end\" ] = { } } , nil \r\n");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].get(2), Value(2));
    EXPECT_EQ(v[0].get("x"), Value("a"));
    EXPECT_TRUE(v[0].get("end").isTable());
    EXPECT_TRUE(v[1].isNil());
    auto s = eval("do  local _ = { [ 1 ] = { } ; }  _ [ 1 ] [ \"self\" ] = _ [ 1 ]  return _[1] , _[1]  end ");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], s[1]);
    EXPECT_EQ(s[0].get("self"), s[0]);
    EXPECT_TRUE(eval("return").empty());
    testsupport::breakCycles(s);
}

TEST(Eval, RejectsAnythingElse) {
    // Valid Lua that would compute or look something up is refused along with broken text. The
    // list also has a byte escape above 255, shared tables that are undeclared, declared twice or
    // used inside their own declaration, and nesting past the limit.
    const std::vector<std::string> bad = {
        "",
        "return {1,2",
        "return os.exit()",
        "return x",
        "return {f=print}",
        "return 1+1",
        "return {end=1}",
        "return {1,nil}",
        "return 'single'",
        "return \"unfinished",
        "return \"raw\nline\"",
        "return \"\\x41\"",
        "return \"\\256\"",
        "return 0x10",
        "return .5",
        "return 1e",
        "return - 1",
        "return 1 -- comment",
        "return {} {}",
        "return 1,",
        "return _[1]",
        "do local _={[1]={};} return _[2] end",
        "do local _={[1]={_[1]};} return _[1] end",
        "do local _={[1]={};[1]={};} return _[1] end",
        "do local _={[0]={};} return _[0] end",
        "do local _={[1]={};} _[1][nil]=1 return _[1] end",
        "do local _={[1]={};} return _[1]",
        "do local _={[1]={};} return _[1] end x",
        "local t={} return t",
        "return {[1]=1;}",
        "return {1,,2}",
        "return \"a\"..\"b\"",
        "\x1bLua",
        std::string(300, '{'),
    };
    for (const auto& text : bad) EXPECT_THROW(eval(text), EvalError) << text;
}

TEST(Eval, ErrorsSayWhere) {
    try {
        eval("return {\n  a=1,\n  b=oops }");
        FAIL();
    } catch (const EvalError& e) {
        // In the third line two spaces, "b" and "=" take columns 1 to 4, so the unknown name
        // starts at column 5.
        EXPECT_STREQ(e.what(), "table literal: unknown name 'oops' at line 3 column 5");
    }
}

TEST(Eval, DeepButAllowedNesting) {
    // 200 levels pass in both directions; the tests above show 250 further levels refused by the
    // writer and 300 by the reader.
    std::string text = "return " + std::string(200, '{') + std::string(200, '}');
    Value v = one(text);
    EXPECT_TRUE(v.isTable());
    std::string written = write({v});
    EXPECT_EQ(written, text);
}

// Found by fuzzing: cycles among shared tables that the text makes but does not
// return, or makes before an error, outlived the reading (the leak checker of
// the sanitizer build catches a regression).
TEST(Eval, CyclesNotReturnedOrBeforeAnErrorAreEmptied) {
    // The first table is not returned directly but hangs in a list under "x" of the second, so
    // emptying it would damage the result.
    auto v = eval(R"(do local _={[1]={}; [2]={};} _[1]["me"]=_[1]  _[2]["x"]={_[1]} return _[2] end)");
    ASSERT_EQ(v.size(), 1u);
    Value kept = v[0].get("x").get(1);
    EXPECT_EQ(kept.get("me"), kept);  // reached from the result: kept whole
    testsupport::breakCycles(v);
    EXPECT_EQ(eval(R"(do local _={[1]={}; [2]={};} _[1]["me"]=_[1]  return _[2] end)").at(0).length(), 0u);
    // The stray quote comes after the self-reference has been made, so the error leaves a cycle
    // that the reader itself has to undo.
    EXPECT_THROW(eval(R"(do local _={[1]={};} _[1]["self"]=_[1]  return _[1'] end)"), EvalError);
}

}  // namespace
