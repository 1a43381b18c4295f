// One frame of emitters holding 1,000 live particles, in each of the three
// motions (no drawing): emission, the motion and the colour per particle.

#include <benchmark/benchmark.h>

#include "engine/Engine.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/particle.hpp"

namespace {

engine::Value description(int type, double radial) {
    auto d = engine::Value::table();
    d.set("emitterType", type);
    d.set("maxParticles", 1000);
    d.set("particleLifespan", 2);
    d.set("speed", 120);
    d.set("speedVariance", 40);
    d.set("angleVariance", 180);
    d.set("gravityy", -60);
    d.set("radialAcceleration", radial);
    d.set("maxRadius", 150);
    d.set("rotatePerSecond", 90);
    d.set("startParticleSize", 24);
    d.set("finishColorAlpha", 0.2);
    d.set("blendFuncSource", 770);
    d.set("blendFuncDestination", 1);
    return d;
}

void BM_StepThousandParticles(benchmark::State& st) {
    engine::resetAll();
    auto& eng = engine::Engine::get();
    eng.visualRandom().setSeed(7);
    auto stage = engine::Stage2D::create();
    auto agent = eng.root()->newAgent();
    auto e = velmora::particle::newParticleEmit(stage, description(int(st.range(0)), double(st.range(1))), agent);
    e->setPosition(480, 320);
    eng.advance(3);  // steady: about 1,000 alive
    for (auto _ : st) eng.frame(1.0 / 60);
    st.counters["particles"] = double(e->particleTable.size());
    e->remove();
    engine::resetAll();
}
// (type, radial): plain gravity, accelerated gravity, radius motion.
BENCHMARK(BM_StepThousandParticles)->Args({0, 0})->Args({0, 30})->Args({1, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
