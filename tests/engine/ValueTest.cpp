#include "engine/Value.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine/Json.hpp"
#include "engine/ValueInPlace.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::Value;

TEST(Value, TruthAndEquality) {
    EXPECT_FALSE(Value().truthy());
    EXPECT_FALSE(Value(false).truthy());
    EXPECT_TRUE(Value(0).truthy());
    EXPECT_TRUE(Value("").truthy());
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(1.5));
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_NE(Value::table(), Value::table());
    Value t = Value::table();
    EXPECT_EQ(t, t);
}

TEST(Value, TablesShareAndKeepInsertionOrder) {
    Value t = Value::table();
    Value alias = t;
    alias.set("z", 1);
    alias.set("a", 2);
    alias.set(true, 3);
    t.set(2.0, "two");  // a whole real key is the integer key
    t.set(1, "one");    // filling key 1 pulls key 2 into the list part
    EXPECT_EQ(t.length(), 2u);
    EXPECT_EQ(t.get(2).asString(), "two");
    std::vector<std::string> keys;
    for (auto& [k, v] : t.asTable()->entries()) keys.push_back(k.toString());
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "z", "a", "true"}));
}

TEST(Value, RemovingKeepsTheListDense) {
    Value t = Value::list({1, 2, 3, 4});
    t.set(2, Value());
    EXPECT_EQ(t.length(), 1u);
    EXPECT_EQ(t.get(3).asInt(), 3);
    EXPECT_EQ(t.asTable()->count(), 3u);
    t.set(2, 20);
    EXPECT_EQ(t.length(), 4u);
}

TEST(Value, HashPartSurvivesManyRemovals) {
    Value t = Value::table();
    for (int i = 0; i < 100; ++i) t.set("k" + std::to_string(i), i);
    for (int i = 0; i < 90; ++i) t.set("k" + std::to_string(i), Value());
    EXPECT_EQ(t.asTable()->count(), 10u);
    EXPECT_EQ(t.get("k95").asInt(), 95);
    EXPECT_TRUE(t.get("k5").isNil());
}

// Past kScanLimit slots the hash part is indexed; every operation must see
// the same table on both sides of that line and after compaction.
TEST(Value, KeyedEntriesBehaveTheSameSmallAndLarge) {
    for (int n :
         {3, static_cast<int>(engine::Table::kScanLimit), static_cast<int>(engine::Table::kScanLimit) + 1, 200}) {
        SCOPED_TRACE(n);
        Value t = Value::table();
        for (int i = 0; i < n; ++i) t.set("k" + std::to_string(i), i);
        t.set(2.5, "real");
        t.set(true, "yes");
        t.set(n + 10, "far");  // a whole number beyond the list: hash part
        EXPECT_EQ(t.get("k" + std::to_string(n - 1)).asInt(), n - 1);
        EXPECT_EQ(t.get("k0").asInt(), 0);
        EXPECT_EQ(t["k0"].asInt(), 0);
        EXPECT_TRUE(t.get("k" + std::to_string(n)).isNil());
        EXPECT_EQ(t.get(2.5).asString(), "real");
        EXPECT_EQ(t.get(true).asString(), "yes");
        EXPECT_EQ(t.get(static_cast<double>(n + 10)).asString(), "far");  // whole reals read integer keys
        t.set("k0", "changed");
        EXPECT_EQ(t.get("k0").asString(), "changed");
        for (int i = 0; i < n; i += 2) t.set("k" + std::to_string(i), Value());
        EXPECT_TRUE(t.get("k0").isNil());
        if (n > 1) {
            EXPECT_EQ(t.get("k1").asInt(), 1);
        }
        EXPECT_EQ(t.asTable()->count(), static_cast<std::size_t>(n / 2 + 3));
        t.set("k0", "back");  // goes to the end of the order
        EXPECT_EQ(t.asTable()->entries().back().first.asString(), "k0");
        // Filling the list up to the far key pulls it out of the hash part.
        for (int i = 1; i <= n + 9; ++i) t.set(i, i);
        EXPECT_EQ(t.length(), static_cast<std::size_t>(n + 10));
        EXPECT_EQ(t.get(n + 10).asString(), "far");
    }
}

// Numbers keep every bit of their value.
TEST(Value, NumbersAreExact) {
    for (long long i : {0LL, 1LL, -1LL, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(),
                        9007199254740993LL}) {
        EXPECT_EQ(Value(i).asInt(), i);
        EXPECT_TRUE(Value(i).isInteger());
    }
    for (double d : {0.0, -0.0, 0.1, -1e308, 5e-324, std::numeric_limits<double>::infinity()}) {
        Value v(d);
        EXPECT_TRUE(v.isReal());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v.asNumber()), std::bit_cast<std::uint64_t>(d));
    }
    Value nan(std::nan(""));
    EXPECT_TRUE(std::isnan(nan.asNumber()));
    EXPECT_NE(nan, nan);
    EXPECT_TRUE(Value(false).isBool());
    EXPECT_FALSE(Value(false).truthy());
    Value copy = Value(42);
    Value moved = std::move(copy);
    EXPECT_EQ(moved.asInt(), 42);
}

// Tables and texts come from per-thread free lists: a burst of them leaves
// at most kKeptBytes behind, and a value may be dropped on another thread.
TEST(Value, PooledBlocksStayBoundedAndCrossThreads) {
    {
        std::vector<Value> many;
        for (int i = 0; i < 20000; ++i) {
            Value t = Value::table();
            for (int k = 0; k < 40; ++k) t.push(Value("a text of more than fifteen bytes"));
            many.push_back(t);
        }
    }
    EXPECT_LE(engine::pool::keptBytes(), engine::pool::kKeptBytes);
    Value shared = engine::json::parse(R"({"list":[{"name":"张伟"},{"name":"李明"}]})");
    Value kept = shared.get("list").get(2);
    std::thread([v = std::move(shared)]() mutable {
        Value t = Value::table();
        t.set("from", v);
        v = Value();
    }).join();
    EXPECT_EQ(kept.get("name").asString(), "李明");
}

// A leak check during the run, as the fuzzer makes after each input, takes
// the blocks that the free lists keep for no leak.
TEST(Value, KeptBlocksAreNoLeak) {
#if defined(__SANITIZE_ADDRESS__)
    {
        std::vector<Value> many;
        for (int i = 0; i < 200; ++i) many.push_back(Value::list({Value("a text of more than fifteen bytes"), i}));
    }
    EXPECT_GT(engine::pool::keptBytes(), 0u);
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    GTEST_SKIP() << "needs the leak checker";
#endif
}

TEST(Value, NilAndNaNKeysAreRefused) {
    Value t = Value::table();
    EXPECT_THROW(t.set(Value(), 1), std::invalid_argument);
    EXPECT_THROW(t.set(std::nan(""), 1), std::invalid_argument);
    EXPECT_THROW(Value(1).set("a", 1), std::logic_error);
}

TEST(Json, ReadsObjectsArraysAndNumbers) {
    Value v = engine::json::parse(R"({"b":[1,2.5,"x",true],"a":{"n":null},"big":12345678901234})");
    EXPECT_EQ(v.get("b").length(), 4u);
    EXPECT_TRUE(v.get("b").get(1).isInteger());
    EXPECT_TRUE(v.get("b").get(2).isReal());
    EXPECT_TRUE(v.get("a").isTable());
    EXPECT_TRUE(v.get("a").get("n").isNil());
    EXPECT_EQ(v.get("big").asInt(), 12345678901234);
    EXPECT_EQ(engine::json::stringify(v), R"({"b":[1,2.5,"x",true],"a":[],"big":12345678901234})");
}

TEST(Json, MalformedTextIsAClearError) {
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "[1] x"}) {
        try {
            engine::json::parse(bad);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const engine::json::Error& e) {
            EXPECT_NE(std::string(e.what()).find("JSON"), std::string::npos);
        }
    }
}

TEST(Json, DeepNestingIsRefusedNotACrash) {
    std::string deep(100000, '[');
    EXPECT_THROW(engine::json::parse(deep), engine::json::Error);
    // 513 levels are read, 514 are not, by either reader.
    auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    for (auto* read : {&engine::json::parse, &engine::json::parseExactly}) {
        EXPECT_TRUE(read(nested(513)).isTable());
        EXPECT_THROW(read(nested(514)), engine::json::Error);
    }
}

// The fast reader hands what it refuses to the exact one, so both give the
// same tree and the same errors; these are the cases where they could part.
TEST(Json, FastAndExactReadersAgree) {
    struct Case {
        const char* text;
        Value::Type type;     // Nil for an error
        const char* written;  // the tree as stringify puts it, when given
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})", Value::Type::Table, R"({"a":2})"},
        {R"({"a":1,"a":null})", Value::Type::Table, R"({"a":1})"},
        {R"({"b":{"a":1},"a":2,"b":3})", Value::Type::Table, R"({"b":3,"a":2})"},
        {R"([1,null,3])", Value::Type::Table, R"({"1":1,"3":3})"},
        {R"([null,2])", Value::Type::Table, R"({"2":2})"},
        {"9223372036854775807", Value::Type::Integer, nullptr},
        {"-9223372036854775808", Value::Type::Integer, nullptr},
        {"9223372036854775808", Value::Type::Real, nullptr},
        {"123456789012345678901234567890", Value::Type::Real, nullptr},
        {"-0", Value::Type::Integer, nullptr},
        {"1e2", Value::Type::Real, nullptr},
        {R"("\ud83d\ude00")", Value::Type::String, nullptr},
        {R"("\udc00")", Value::Type::Nil, nullptr},  // a lone surrogate
        {"\"\xff\"", Value::Type::Nil, nullptr},     // not UTF-8
        {"1e400", Value::Type::Nil, nullptr},
        {"[1,2] x", Value::Type::Nil, nullptr},
        // Escapes, surrogate pairs and the ways they go wrong; an escaped key equal to a plain one.
        {R"(["a\"b\\c\/d\b\f\n\r\t"])", Value::Type::Table, R"(["a\"b\\c/d\b\f\n\r\t"])"},
        {R"(["\u4e2d\u6587","\ud83d\ude00x","\u00e9\u0041"])", Value::Type::Table, R"(["中文","😀x","éA"])"},
        {R"({"\u0061":1,"a":2})", Value::Type::Table, R"({"a":2})"},
        {R"(["\ud800"])", Value::Type::Nil, nullptr},
        {R"(["\ud800\u0041"])", Value::Type::Nil, nullptr},
        {R"(["\u12G4"])", Value::Type::Nil, nullptr},
        {R"(["\x"])", Value::Type::Nil, nullptr},
        {"[\"a\x01\"]", Value::Type::Nil, nullptr},  // a control character
        // Numbers at the edges of 64 bits, and what the number syntax does not allow.
        {"[9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551616,-9223372036854775809]",
         Value::Type::Table, nullptr},
        {"[12345678,1234567890123456789,1.5e3,-1.25,0.5E-1]", Value::Type::Table,
         "[12345678,1234567890123456789,1500,-1.25,0.050000000000000003]"},
        {"[01]", Value::Type::Nil, nullptr},
        {"[-]", Value::Type::Nil, nullptr},
        {"[1.]", Value::Type::Nil, nullptr},
        {"[.5]", Value::Type::Nil, nullptr},
        {"[1e]", Value::Type::Nil, nullptr},
        {"[1x]", Value::Type::Nil, nullptr},
        {R"([1"a"])", Value::Type::Nil, nullptr},
        // Literals, commas, closers and what follows the root.
        {"[true,false,null]", Value::Type::Table, "[true,false]"},
        {"[truex]", Value::Type::Nil, nullptr},
        {"[nul]", Value::Type::Nil, nullptr},
        {R"([true"a"])", Value::Type::Nil, nullptr},
        {"[1,]", Value::Type::Nil, nullptr},
        {R"({"a":1,})", Value::Type::Nil, nullptr},
        {R"({"a" 1})", Value::Type::Nil, nullptr},
        {"[[1]", Value::Type::Nil, nullptr},
        {"[1]]", Value::Type::Nil, nullptr},
        {"{}{}", Value::Type::Nil, nullptr},
        {" [1,null,3,null,5] \n", Value::Type::Table, R"({"1":1,"3":3,"5":5})"},
        {R"({"a":[],"b":{},"c":[{}]})", Value::Type::Table, R"({"a":[],"b":[],"c":[[]]})"},
        // Objects that take the keys of an earlier one, then break off, repeat a key or miss one.
        {R"([{"a":1,"b":2},{"a":3,"b":4},{"a":5,"c":6},{"a":7,"a":8},{"a":null,"b":9},{"a":1}])", Value::Type::Table,
         R"([{"a":1,"b":2},{"a":3,"b":4},{"a":5,"c":6},{"a":8},{"b":9},{"a":1}])"},
        {R"({"a":1,"b":2})", Value::Type::Table, R"({"a":1,"b":2})"},
        {R"({"a":1,"b":2,"a":3})", Value::Type::Table, R"({"a":3,"b":2})"},
        {R"([{"x":{"x":1,"y":2},"y":3},{"x":{"x":4,"z":5},"y":6},{"x":7,"y":{"x":8,"y":9}}])", Value::Type::Table,
         R"([{"x":{"x":1,"y":2},"y":3},{"x":{"x":4,"z":5},"y":6},{"x":7,"y":{"x":8,"y":9}}])"},
        {R"([{"id":1,"lv":2},{"id":3,"lv":null},{"id":5,"lv":6,"id":7}])", Value::Type::Table,
         R"([{"id":1,"lv":2},{"id":3},{"id":7,"lv":6}])"},
        // Long keys that differ only in the middle, after a remembered object broke off.
        {R"([{"g":1,"h":2},{"g":1,"abcdefghijklmnopQRSTUVWXyz0123456789ABCD":3},{"g":1,"abcdefghijklmnopQR#TUVWXyz0123456789ABCD":4}])",
         Value::Type::Table,
         R"([{"g":1,"h":2},{"g":1,"abcdefghijklmnopQRSTUVWXyz0123456789ABCD":3},{"g":1,"abcdefghijklmnopQR#TUVWXyz0123456789ABCD":4}])"},
        // Keys of the same length as the remembered ones that differ only in their last byte, at each word's end.
        {R"([{"abc":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnop":4},{"abc":1,"abcdefgx":2,"abcdefghi":3,"abcdefghijklmnop":4},)"
         R"({"abc":1,"abcdefgh":2,"abcdefghx":3,"abcdefghijklmnop":4},{"abc":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnox":4},)"
         R"({"abx":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnop":4}])",
         Value::Type::Table,
         R"([{"abc":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnop":4},{"abc":1,"abcdefgx":2,"abcdefghi":3,"abcdefghijklmnop":4},)"
         R"({"abc":1,"abcdefgh":2,"abcdefghx":3,"abcdefghijklmnop":4},{"abc":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnox":4},)"
         R"({"abx":1,"abcdefgh":2,"abcdefghi":3,"abcdefghijklmnop":4}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string fastError, exactError;
        Value fast, exact;
        try {
            fast = engine::json::parse(c.text);
        } catch (const engine::json::Error& e) {
            fastError = e.what();
        }
        try {
            exact = engine::json::parseExactly(c.text);
        } catch (const engine::json::Error& e) {
            exactError = e.what();
        }
        EXPECT_EQ(fastError, exactError);
        if (c.type == Value::Type::Nil) {
            EXPECT_NE(fastError.find("at byte"), std::string::npos);
            continue;
        }
        EXPECT_EQ(fast.type(), c.type);
        EXPECT_EQ(exact.type(), c.type);
        if (!fast.isTable()) {
            EXPECT_EQ(fast, exact);
        }
        EXPECT_EQ(engine::json::stringify(fast), engine::json::stringify(exact));
        if (c.written) {
            EXPECT_EQ(engine::json::stringify(fast), c.written);
        }
    }
}

// A text with bytes after it that the reader may look at reads as the text alone.
TEST(Json, APaddedTextReadsLikeAnyOther) {
    for (std::string text :
         {R"({"cmd":"x","list":[1,2.5,"三"]})", R"({"cmd":"x",)", "7", "[1,[2]", "[12", R"({"a":true)"}) {
        SCOPED_TRACE(text);
        std::string buffer = text + std::string(engine::json::kPadding, '}');
        std::string_view view(buffer.data(), text.size());
        std::string plainError, paddedError;
        Value plain, padded;
        try {
            plain = engine::json::parse(text);
        } catch (const engine::json::Error& e) {
            plainError = e.what();
        }
        try {
            padded = engine::json::parsePadded(view);
        } catch (const engine::json::Error& e) {
            paddedError = e.what();
        }
        EXPECT_EQ(plainError, paddedError);
        if (plainError.empty()) {
            EXPECT_EQ(engine::json::stringify(plain), engine::json::stringify(padded));
        }
    }
}

// Keys are shared between messages, so tables read from two texts must
// still be independent, and objects of more than kScanLimit keys (some of
// them repeated) read like small ones.
TEST(Json, ReadTablesAreIndependentAndLargeObjectsRead) {
    Value a = engine::json::parse(R"({"id":1,"name":"张伟"})");
    Value b = engine::json::parse(R"({"id":2,"name":"李明"})");
    a.set("id", 10);
    EXPECT_EQ(b.get("id").asInt(), 2);
    EXPECT_EQ(a.get("name").asString(), "张伟");
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"f" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
    text += "\"last\":\"x\"}";
    for (auto* read : {&engine::json::parse, &engine::json::parseExactly}) {
        Value big = read(text);
        EXPECT_EQ(big.asTable()->count(), 31u);
        EXPECT_EQ(big.get("f0").asInt(), 30);  // the later of equal keys wins, in the first one's place
        EXPECT_EQ(big.get("f29").asInt(), 29);
        EXPECT_EQ(big.asTable()->entries().front().first.asString(), "f0");
        EXPECT_EQ(big.get("last").asString(), "x");
    }
}

// The reader sizes a list by the last one read at its depth; a short list
// kept from after a long one must not hold the long one's room.
TEST(Json, AShortListAfterALongOneKeepsNoSpareRoom) {
    std::string text = "[[";
    for (int i = 0; i < 5000; ++i) text += (i ? "," : "") + std::to_string(i);
    text += "],[7,8]]";
    Value v = engine::json::parse(text);
    ASSERT_EQ(v.get(1).length(), 5000u);
    Value shortList = v.get(2);
    v = Value();
    EXPECT_EQ(shortList.get(2).asInt(), 8);
    EXPECT_LE(engine::detail::InPlace::list(*shortList.rawTable()).capacity(), 64u);
}

TEST(Json, CyclesAndFunctionsCannotBeWritten) {
    Value t = Value::table();
    t.set("self", t);
    EXPECT_THROW(engine::json::stringify(t), engine::json::Error);
    EXPECT_THROW(engine::json::stringify(Value::function([](auto) { return Value(); })), engine::json::Error);
    t.set("self", Value());
}

}  // namespace
