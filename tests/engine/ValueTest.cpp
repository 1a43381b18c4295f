#include "engine/Value.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Json.hpp"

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
}

TEST(Json, CyclesAndFunctionsCannotBeWritten) {
    Value t = Value::table();
    t.set("self", t);
    EXPECT_THROW(engine::json::stringify(t), engine::json::Error);
    EXPECT_THROW(engine::json::stringify(Value::function([](auto) { return Value(); })), engine::json::Error);
    t.set("self", Value());
}

}  // namespace
