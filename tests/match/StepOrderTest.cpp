/*
 * Runs a StepOrder on an agent and checks which listeners are called on a fixed step, and in what
 * order. The cases take slots for phases, install lambdas that mostly note their call in the
 * shared trace, then move time on and compare what was noted. They cover sorting, holding and
 * releasing, and listeners installed or removed while a step is under way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kilnplugins/stableAgent.hpp"
#include "scripts/core/stepOrder.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::match::StepOrder;
using Phase = StepOrder::Phase;

class StepOrderTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stable = velmora::newStableAgent(eng().root());
        rt = stable->newAgent();
        order = std::make_unique<StepOrder>(rt);
    }
    // Half a step of 0.016 per frame, so a frame never brings two steps at once and the loop stops
    // right after the next one. It watches the step counter rather than the trace because the
    // counter also moves while the order is held.
    void step() {
        auto n = order->steps();
        while (order->steps() == n) frames(1, 0.008);
    }
    velmora::StableAgent::Ptr stable;
    engine::Agent::Ptr rt;
    std::unique_ptr<StepOrder> order;
    std::vector<std::string> trace;
};

TEST_F(StepOrderTest, PhasesRunInTheirOrderWhateverTheOrderOfMakingAndInstalling) {
    // `second` is made before `first`, and the installs below follow yet another order. Only the
    // phase, then the order of making within Footballers, can explain the expected trace.
    auto energy = order->slot(Phase::Energy);
    auto second = order->slot(Phase::Footballers);
    auto ball = order->slot(Phase::Ball);
    auto first = order->slot(Phase::Footballers);
    auto clock = order->slot(Phase::Clock);
    auto log = [this](std::string name) { return [this, name](double, double) { trace.push_back(name); }; };
    first.install(log("footballer made later"));
    energy.install(log("energy"));
    clock.install(log("clock"));
    second.install(log("footballer made first"));
    ball.install(log("ball"));
    step();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"clock", "ball", "footballer made first", "footballer made later", "energy"}));
}

TEST_F(StepOrderTest, AHoldStopsTheRestOfItsStepAndEveryStepUntilItsRelease) {
    auto clock = order->slot(Phase::Clock);
    auto ball = order->slot(Phase::Ball);
    auto energy = order->slot(Phase::Energy);
    bool holdNow = true;
    clock.install([&](double, double) {
        trace.push_back("clock");
        if (holdNow) order->hold();  // as half time begins, from the clock
        holdNow = false;
    });
    ball.install([&](double, double) { trace.push_back("ball"); });
    energy.install([&](double, double) { trace.push_back("energy"); });
    step();
    EXPECT_EQ(trace, std::vector<std::string>{"clock"});
    EXPECT_TRUE(order->held());
    auto begun = order->steps();
    step();
    step();
    EXPECT_EQ(trace, std::vector<std::string>{"clock"});
    EXPECT_EQ(order->steps(), begun + 2);  // the agent's steps still count
    order->release();
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"clock", "clock", "ball", "energy"}));
}

TEST_F(StepOrderTest, ListenersInstalledDuringAStepFirstRunAtTheNext) {
    auto early = order->slot(Phase::Ball);
    auto late = order->slot(Phase::Footballers);
    StepOrder::Slot made;
    early.install([&](double, double) {
        trace.push_back("early");
        // A later slot given a new listener, and a slot made now: neither runs in this step.
        late.install([&](double, double) { trace.push_back("late"); });
        if (!made.installed()) {
            made = order->slot(Phase::Energy);
            made.install([&](double, double) { trace.push_back("made"); });
        }
    });
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"early"}));
    trace.clear();
    step();
    // "late" is missing because "early" installs it anew on every step, which puts off its first
    // run each time. `made` is installed once, behind the installed() check, so it runs here.
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "made"}));
}

TEST_F(StepOrderTest, AListenerRemovedDuringAStepDoesNotRunAgainAndMayRemoveItself) {
    auto a = order->slot(Phase::Footballers);
    // Made after `a` in the same phase, so its listener is still due when `a` destroys the slot.
    // The unique_ptr lets the slot end in mid-step.
    auto b = std::make_unique<StepOrder::Slot>(order->slot(Phase::Footballers));
    int runs = 0;
    a.install([&](double, double) {
        trace.push_back("a");
        b.reset();  // a slot that goes during the step
        a.clear();  // and one that stops itself while it runs
    });
    b->install([&](double, double) { ++runs; });
    step();
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(a.installed());
}

TEST_F(StepOrderTest, EachStepIsOneFixedStepOfTheMatchAgent) {
    auto s = order->slot(Phase::Clock);
    std::vector<double> dts;
    s.install([&](double, double dt) { dts.push_back(dt); });
    advance(1.0);
    EXPECT_EQ(order->steps(), dts.size());
    // One second holds 62 whole steps of 0.016 (62.5), so 61 leaves room for one not yet run.
    ASSERT_GE(dts.size(), 61u);
    for (double dt : dts) EXPECT_DOUBLE_EQ(dt, 0.016);
}

}  // namespace
