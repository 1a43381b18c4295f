/*
 * Pins down the exact text that encode() makes from engine values, and the length prefix that
 * frame() puts before a payload. Most checks compare whole strings, so number formatting, escaping
 * and field order all count. The text is close to JSON but not the same, and one test therefore
 * parses back a message that avoids the differences.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Json.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"

namespace {

using engine::Value;
using velmora::wick::jsondata::encode;

// Fields are expected back in the order listed here, so reordering a message changes the string a
// test must compare with.
Value obj(std::initializer_list<std::pair<const char*, Value>> kv) {
    Value t = Value::table();
    for (auto& [k, v] : kv) t.set(k, v);
    return t;
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so it survives only if integers are
// not passed through one. 1e15 is written whole although it has more than the 14 digits kept for
// fractions. The escaped single quote is something standard JSON does not allow.
TEST(WireWriter, ScalarsFollowTheServerDialect) {
    struct Case {
        Value in;
        const char* out;
    } cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(42), "42"},
        {Value(-7), "-7"},
        {Value(3.0), "3"},
        {Value(0.1), "0.1"},
        {Value(3.14159265358979323), "3.1415926535898"},  // 14 significant digits
        {Value(1.0 / 3.0), "0.33333333333333"},
        {Value(1e15), "1000000000000000"},
        // Whole numbers stay exact at any size: ids survive the trip.
        {Value(9007199254740993LL), "9007199254740993"},
        {Value(9223372036854775807LL), "9223372036854775807"},
        {Value(std::ldexp(1.0, 70)), "1180591620717411303424"},
        {Value(-2.5e-7), "-2.5e-07"},
        {Value(std::nan("")), "null"},
        {Value("plain"), "\"plain\""},
        {Value("a\"b\\c'd\ne\tf"), "\"a\\\"b\\\\c\\'d\\ne\\tf\""},
        // Other bytes go out unchanged, UTF-8 and control bytes alike.
        {Value("体力\r\x01/"), "\"体力\r\x01/\""},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.in), c.out) << c.out;
}

// Keys counting from 1 make an array, with null filling a gap. A key of 0 or a string key turns
// the table into an object, where entry 1 is written before entry 0 even though 0 was set first.
TEST(WireWriter, TablesBecomeArraysFromOneOrObjects) {
    Value gaps = Value::table();
    gaps.set(1, "a");
    gaps.set(3, "c");
    Value zero = Value::table();
    zero.set(0, "z");
    zero.set(1, "a");
    Value mixed = Value::list({1, 2});
    mixed.set("k", true);
    struct Case {
        Value in;
        const char* out;
    } cases[] = {
        {Value::table(), "[]"},
        {Value::list({1, "two", 3.5}), "[1,\"two\",3.5]"},
        {gaps, "[\"a\",null,\"c\"]"},
        {zero, "{\"1\":\"a\",\"0\":\"z\"}"},
        {mixed, "{\"1\":1,\"2\":2,\"k\":true}"},
        {obj({{"cmd", "user.login.login"}, {"seqid", 1}}), "{\"cmd\":\"user.login.login\",\"seqid\":1}"},
        {obj({{"nested", obj({{"list", Value::list({Value::table()})}})}}), "{\"nested\":{\"list\":[[]]}}"},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.in), c.out) << c.out;
}

TEST(WireWriter, ValuesThatCannotBeWrittenAreSkipped) {
    // Inside a table a NaN drops its whole field, whereas a NaN encoded by itself gives null.
    Value t = obj({{"keep", 1}, {"fn", Value::function([](auto) { return Value(); })}, {"nan", std::nan("")}});
    EXPECT_EQ(encode(t), "{\"keep\":1}");
    // A list holding a function is no longer an array.
    Value l = Value::list({1, Value::function([](auto) { return Value(); })});
    EXPECT_EQ(encode(l), "{\"1\":1}");
    // A table that contains itself is skipped where it recurs, not followed for ever.
    Value cyc = obj({{"a", 1}});
    cyc.set("self", cyc);
    EXPECT_EQ(encode(cyc), "{\"a\":1}");
    cyc.set("self", Value());  // shared tables that hold themselves are never freed
}

TEST(WireWriter, RedactionHidesSecretsAtAnyDepth) {
    Value msg = obj({{"cmd", "user.login.login"},
                     {"guid", "g-123"},
                     {"loginToken", obj({{"user", "bob"}, {"channel", "pre"}})},
                     {"retval", obj({{"guid", "g-456"}, {"password", "hunter2"}, {"id", 9}})}});
    std::string log = encode(msg, true);
    // "bob" sits under the ordinary key user, so its absence shows that loginToken hides what is
    // nested in it.
    for (const char* secret : {"g-123", "g-456", "hunter2", "bob"}) EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_NE(log.find("\"guid\":\"***\""), std::string::npos);
    EXPECT_NE(log.find("\"id\":9"), std::string::npos);
    // Redaction has to be asked for: without the second argument the real guid is written, as the
    // receiver needs it.
    EXPECT_NE(encode(msg).find("g-123"), std::string::npos);
}

TEST(WireWriter, WrittenTextReadsBackWhereTheDialectIsStandardJson) {
    Value msg = obj({{"cmd", "card.getlist"}, {"ids", Value::list({1234567890123LL, 2, 3})}, {"name", "球队"}});
    Value back = engine::json::parse(encode(msg));
    // Lists count from 1, so get(1) is the long id, which does not fit in 32 bits.
    EXPECT_EQ(back.get("ids").get(1).asInt(), 1234567890123LL);
    EXPECT_EQ(back.get("name").asString(), "球队");
}

TEST(WireWriter, FrameHasALittleEndianLength) {
    // 258 is 1 * 256 + 2, so the low byte 2 comes first and then 1, 0, 0. The prefix counts the
    // payload alone, which makes the whole frame 4 + 258 = 262 bytes.
    std::string f = velmora::wick::jsondata::frame(std::string(258, 'x'));
    ASSERT_EQ(f.size(), 262u);
    EXPECT_EQ(static_cast<unsigned char>(f[0]), 2);
    EXPECT_EQ(static_cast<unsigned char>(f[1]), 1);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3], 0);
}

}  // namespace
