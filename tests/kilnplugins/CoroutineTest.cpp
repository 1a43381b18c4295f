/*
 * Covers how a coroutine waits and is woken, by a number of plain resumes or by a notification,
 * and how errors leave it. The tests step each Coroutine by hand with resume(), where the first
 * call starts the body and later ones continue it. Errors of the body and of misuse arrive as
 * exceptions in the calling code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnplugins/coroutine_ex.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace {

using engine::Value;
using namespace velmora::coroutine_ex;

TEST(CoroutineEx, ResumerOutsideACoroutineRaises) {
    try {
        resumer();
        FAIL();
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Cannot yield main coroutine thread.");
    }
}

TEST(CoroutineEx, YieldForCountNeedsThatManyResumes) {
    std::vector<std::string> trace;
    auto co = Coroutine::create([&]() -> Routine {
        trace.push_back("start");
        co_await yieldForCount(3);
        trace.push_back("after 3");
    });
    co->resume();
    co->resume();
    co->resume();
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    // The first resume only starts the body, so the three counted ones are the second to the
    // fourth.
    co->resume();
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "after 3"}));
    EXPECT_TRUE(co->done());
    EXPECT_FALSE(co->resume());
}

TEST(CoroutineEx, SignalResumesOnlyByNotificationAndPassesArguments) {
    Sign sign;
    std::vector<std::string> got;
    std::function<void(engine::Values)> resume;
    auto make = [&](std::string name) {
        return Coroutine::create([&, name]() -> Routine {
            // Each body overwrites the shared resume, so after both have started it holds b's.
            resume = resumer();
            const engine::Values& args = co_await sign.waitFor();
            got.push_back(name + ":" + (args.empty() ? "-" : args[0].asString()));
        });
    };
    auto a = make("a"), b = make("b");
    a->resume();
    b->resume();
    EXPECT_EQ(sign.waiting(), 2u);
    a->resume();  // a plain resume only yields again
    resume({});
    EXPECT_TRUE(got.empty());
    sign.notify(engine::Values{"one"});
    // notify() wakes a single waiter and leaves the other for notifyAll().
    EXPECT_EQ(got.size(), 1u);
    sign.notifyAll(engine::Values{"all"});
    EXPECT_EQ(got.size(), 2u);
    EXPECT_TRUE(a->done());
    EXPECT_TRUE(b->done());
    sign.notify();  // nobody waits: nothing happens
    sign();
}

TEST(CoroutineEx, ErrorOfTheBodyPassesToTheResumer) {
    auto co = Coroutine::create([]() -> Routine {
        co_await yield_();
        velmora::raise("inside");
    });
    co->resume();
    EXPECT_THROW(co->resume(), velmora::ScriptError);
    // An escaped error also finishes the coroutine.
    EXPECT_TRUE(co->done());
}

}  // namespace
