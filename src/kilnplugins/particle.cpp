/*
 * Turns a particle description into an emitter node that creates, moves and removes particle
 * nodes. describe() reads the record, Emitter::make() derives the rate, motion and image from it,
 * and a listener on the emitter's own agent calls frame(). Each frame first emits the births that
 * have come due and then updates all particles, dropping those whose life is over. Times of birth
 * and age are measured on the emitter's clock, which starts at its first frame, set back by the
 * preheat. The texture's width may become known later, so probeTexture() repeats until it has an
 * image or the load fails.
 */
#include "kilnplugins/particle.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Record.hpp"
#include "engine/ResourcePath.hpp"
#include "kilnplugins/algorithm.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::particle {

namespace {

constexpr double kPi = std::numbers::pi;
double rad(double deg) { return deg * kPi / 180; }

// A number, or a text holding one (as the description's editors sometimes write).
std::optional<double> numberOf(const engine::Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (!v.isString()) return std::nullopt;
    const std::string& s = v.asString();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it can't use, so "12px" reads as 12, while text that
    // doesn't start with a number counts as absent.
    if (end == s.c_str()) return std::nullopt;
    return d;
}

// Particles draw from the generator of what is only seen, so that a burst on
// screen never changes what a seeded match draws next.
double variance(double value, double var) {
    return algorithm::variance(value, var, engine::Engine::get().visualRandom());
}

engine::Color drawColour(const engine::Color& c, const engine::Color& var) {
    return {float(variance(c.r, var.r)), float(variance(c.g, var.g)), float(variance(c.b, var.b)),
            float(variance(c.a, var.a))};
}

std::string blendText(std::optional<double> n) { return n ? numberText(engine::Value(*n)) : "nil"; }

}  // namespace

Description describe(const engine::Value& psd) {
    Description d;
    auto read = [&](const char* key, double& out) {
        // A key that is missing or not numeric leaves the default in place.
        if (auto v = numberOf(psd.get(key))) out = *v;
    };
    auto readOpt = [&](const char* key, std::optional<double>& out) {
        if (auto v = numberOf(psd.get(key))) out = *v;
    };
    auto readColour = [&](const std::string& prefix, engine::Color& c) {
        // Starts from the colour's present channels, so a description that gives only some of them
        // keeps the defaults of the rest.
        double r = c.r, g = c.g, b = c.b, a = c.a;
        read((prefix + "Red").c_str(), r);
        read((prefix + "Green").c_str(), g);
        read((prefix + "Blue").c_str(), b);
        read((prefix + "Alpha").c_str(), a);
        c = {float(r), float(g), float(b), float(a)};
    };
    if (!psd.isTable()) return d;
    double type = 0;
    read("emitterType", type);
    // Truncated as the editors' readers do, but only within what the field holds.
    d.emitterType = engine::record::Field(engine::Value(std::trunc(type)), "emitterType").whole<int>();
    read("maxParticles", d.maxParticles);
    readOpt("emissionRate", d.emissionRate);
    read("duration", d.duration);
    read("particleLifespan", d.particleLifespan);
    read("particleLifespanVariance", d.particleLifespanVariance);
    read("sourcePositionx", d.sourcePositionx);
    read("sourcePositiony", d.sourcePositiony);
    read("sourcePositionVariancex", d.sourcePositionVariancex);
    read("sourcePositionVariancey", d.sourcePositionVariancey);
    readColour("startColor", d.startColor);
    readColour("startColorVariance", d.startColorVariance);
    readColour("finishColor", d.finishColor);
    readColour("finishColorVariance", d.finishColorVariance);
    read("startParticleSize", d.startParticleSize);
    read("startParticleSizeVariance", d.startParticleSizeVariance);
    read("finishParticleSize", d.finishParticleSize);
    read("finishParticleSizeVariance", d.finishParticleSizeVariance);
    read("angle", d.angle);
    read("angleVariance", d.angleVariance);
    read("speed", d.speed);
    read("speedVariance", d.speedVariance);
    read("gravityx", d.gravityx);
    read("gravityy", d.gravityy);
    read("radialAcceleration", d.radialAcceleration);
    read("radialAccelVariance", d.radialAccelVariance);
    read("tangentialAcceleration", d.tangentialAcceleration);
    read("tangentialAccelVariance", d.tangentialAccelVariance);
    read("rotationStart", d.rotationStart);
    read("rotationStartVariance", d.rotationStartVariance);
    read("rotationEnd", d.rotationEnd);
    read("rotationEndVariance", d.rotationEndVariance);
    read("maxRadius", d.maxRadius);
    read("maxRadiusVariance", d.maxRadiusVariance);
    read("minRadius", d.minRadius);
    read("minRadiusVariance", d.minRadiusVariance);
    read("rotatePerSecond", d.rotatePerSecond);
    read("rotatePerSecondVariance", d.rotatePerSecondVariance);
    readOpt("blendFuncSource", d.blendFuncSource);
    readOpt("blendFuncDestination", d.blendFuncDestination);
    if (auto t = psd.get("textureFileName"); t.isString()) d.textureFileName = t.asString();
    return d;
}

std::uint32_t blendFactorOf(std::optional<double> n) {
    static const double known[] = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775, 776};
    // The match is exact, so a fractional number falls through to the notice as well.
    if (n && std::find(std::begin(known), std::end(known), *n) != std::end(known)) return std::uint32_t(*n);
    engine::log::print("blend func id:\t" + blendText(n) + "\t not supported yet, setted it to GL_ONE");
    return 1;
}

// ---- the emitter ----

Emitter::~Emitter() {
    // Particles may hang under the stage or another node, where the end of the emitter would not
    // take them along, so each is removed here by hand.
    for (auto& p : particleTable) p.node->remove();
    if (ra) ra->remove();
}

Emitter::Ptr Emitter::make(Description d, const engine::Agent::Ptr& agent, std::optional<std::string> texture,
                           double preheat, ParticleParent father) {
    if (!agent) raise("An emitter needs a run-time agent");
    Ptr e(new Emitter());
    e->ra = agent->newAgent();
    e->giver_ = agent;
    e->father_ = std::move(father);
    if (d.emitterType == 1) {
        e->motion_ = Motion::Radius;
        // Without a start offset, particles circle the emission point itself.
        d.sourcePositionVariancex = d.sourcePositionVariancey = 0;
    } else if (d.emitterType == 0 && (d.radialAcceleration != 0 || d.radialAccelVariance != 0 ||
                                      d.tangentialAcceleration != 0 || d.tangentialAccelVariance != 0)) {
        e->motion_ = Motion::Accelerated;
    }
    // Preheating for a whole life or more gains nothing, so it is cut to just under one: a
    // lifespan of 1 with preheat 3 gives 0.95. A lifespan under 0.05 would make it negative, which
    // the next line raises to 0.
    if (preheat > d.particleLifespan) preheat = d.particleLifespan - 0.05;
    e->preheat_ = std::max(0.0, preheat);

    // The shortest life is held at 0, which shifts the average: lifespan 1 with variance 3 gives
    // lives from 0 to 4 and an average of 2, not 1.
    double minLife = std::max(0.0, d.particleLifespan - d.particleLifespanVariance);
    e->maxLife = d.particleLifespan + d.particleLifespanVariance;
    e->averageLife_ = (minLife + e->maxLife) / 2;
    // Rate, budget and average life are tied by budget = rate × life, and the description gives
    // either end. With an average life of 2, a rate of 30 means a budget of 60, and 120 particles
    // at most means a rate of 60.
    if (d.emissionRate) {
        e->rate_ = *d.emissionRate;
        e->budget_ = e->rate_ * e->averageLife_;
    } else {
        e->budget_ = d.maxParticles;
        // Particles without life would need an unbounded rate: emit none.
        e->rate_ = e->averageLife_ > 0 ? e->budget_ / e->averageLife_ : 0;
    }
    if (!std::isfinite(e->rate_)) e->rate_ = 0;
    // An infinite period is how a rate of zero is expressed: the loop in frame() then never finds
    // a birth due.
    e->period_ = e->rate_ > 0 ? 1 / e->rate_ : INFINITY;

    e->blendState = {blendFactorOf(d.blendFuncSource), blendFactorOf(d.blendFuncDestination)};
    e->gx_ = d.gravityx, e->gy_ = d.gravityy;
    e->px_ = d.sourcePositionx, e->py_ = d.sourcePositiony;
    // The description is moved from here, so whatever needs d must come before this line.
    e->d_ = std::move(d);

    if (texture && engine::files::exists(engine::resolveResourcePath(*texture))) {
        e->textureUri_ = texture;
        e->texture_ = engine::textures::load(*texture);
        e->probeTexture();
    } else {
        // The square is 40 units wide to match the initial divisor_ of 40, so a particle size of
        // 40 gives scale 1.
        e->image_ = std::make_shared<engine::DrawFunction>([](engine::Canvas& c) { c.fillRect(-20, -20, 20, 20); });
    }
    // The emitter owns the agent that stores this listener; a strong pointer here would be a cycle
    // and neither would ever be freed.
    std::weak_ptr<Emitter> weak = e;
    e->ra->enterFrame.add([weak](double t, double dt) {
        auto self = weak.lock();
        if (!self || !self->alive()) {
            // The emitter node is gone: its particles go with it and nothing runs on.
            if (self) {
                for (auto& p : self->particleTable) p.node->remove();
                self->particleTable.clear();
                self->ra->remove();
            }
            return;
        }
        self->frame(t, dt);
    });
    return e;
}

void Emitter::probeTexture() {
    int w = texture_->width();
    if (w > 0) {
        double p = 1;
        for (int i = 1; i <= 12; ++i) {
            p = std::pow(2.0, i);
            if (p > w) break;
        }
        // The divisor is the first power of two above the width, not the width itself, up to 4096,
        // from where on the width is used. A texture 100 wide gets 128, so a particle size of 64
        // is scale 0.5 and is drawn 50 wide; a width of exactly 128 gets 256.
        divisor_ = w >= 4096 ? w : std::max(1.0, p);
        auto tex = texture_;
        double tw = tex->width(), th = tex->height();
        image_ = std::make_shared<engine::DrawFunction>([tex, tw, th](engine::Canvas& c) {
            presentations::drawRectWithTexture(c, tex, -tw / 2, -th / 2, tw / 2, th / 2, 0, 0, tw, th);
        });
        return;
    }
    // The width is not known yet. Particles born meanwhile are scaled by 40 and have no
    // presentation, and they keep that state, as emit() sets both at birth.
    divisor_ = 40;
    if (texture_->state() == engine::Texture::State::Failed) {  // will never load: squares
        image_ = std::make_shared<engine::DrawFunction>([](engine::Canvas& c) { c.fillRect(-20, -20, 20, 20); });
        return;
    }
    auto giver = giver_.lock();
    if (!giver) return;
    std::weak_ptr<Emitter> weak = std::static_pointer_cast<Emitter>(shared_from_this());
    // Tries again on the next tick of the agent given to make(), and so on until the texture has a
    // width or has failed. The chain ends when that agent or the emitter is gone.
    giver->nextTick([weak] {
        if (auto self = weak.lock(); self && self->alive()) self->probeTexture();
    });
}

bool Emitter::setDensity(double density) {
    double m = budget_ * density;
    // Written as negated conditions so that NaN is refused too. A budget of 120 at density 0.5
    // asks for 60 particles, which at an average life of 2 is a rate of 30; density 0.05 asks for
    // 6 and changes nothing.
    if (!(m >= 10 && m <= 5000) || !(averageLife_ > 0)) return false;
    // budget_ stays as it was, so a density is relative to the description and repeated calls do
    // not compound.
    rate_ = m / averageLife_;
    period_ = 1 / rate_;
    return true;
}

engine::Node::Ptr Emitter::particleParent() {
    // A variant holding false falls through to the stage, as does a null node.
    if (std::holds_alternative<bool>(father_) && std::get<bool>(father_)) return shared_from_this();
    if (auto* n = std::get_if<engine::Node::Ptr>(&father_); n && *n) return *n;
    return nullptr;  // the stage
}

void Emitter::frame(double t, double dt) {
    // The first frame stands for the whole preheat: the start is set back and dt replaced, so with
    // a preheat of 0.95 the emitter is at T = 0.95 and makes the births of that span at once.
    if (!started_) {
        started_ = true;
        startTime_ = t - preheat_;
        dt = preheat_;
    }
    double T = t - startTime_;
    // A duration of -1 never ends. After any other, emission is switched off again on each frame,
    // so start() cannot revive it; particles already born live out their time.
    if (d_.duration != -1 && T >= d_.duration) {
        ended_ = true;
        emitting_ = false;
    }
    if (emitting_) {
        // acc_ is the time not yet turned into births; what is left after the loop carries over,
        // which keeps the rate steady whatever the frame length.
        acc_ += dt;
        // Particles born more than a life ago would end at their first update:
        // skip them at once, so a long frame or a tiny life costs no more than
        // one budget of particles.
        if (acc_ > maxLife + period_) acc_ -= std::floor((acc_ - maxLife) / period_) * period_;
        while (period_ < acc_) {
            if (particleTable.size() >= kMaxLiveParticles) {
                // The rest of this frame's share is dropped at once, however many periods it spans.
                acc_ -= std::ceil((acc_ - period_) / period_) * period_;
                break;
            }
            // Each particle is born at the moment its period was filled, not at the frame. With T
            // = 1, a period of 0.1 and 0.25 gathered, the births fall at 0.85 and 0.95 and 0.05 is
            // kept, so particles made in one frame are spread along their paths.
            emit(T - (acc_ - period_));
            acc_ -= period_;
        }
    }
    // Runs after the births, so a new particle is moved to where its age puts it within the same
    // frame. One drawn with a life of zero or less is removed here at once.
    std::erase_if(particleTable, [&](Particle& p) {
        if (update(p, T)) return false;
        p.node->remove();
        return true;
    });
}

void Emitter::emit(double birth) {
    auto node = engine::Node::create();
    if (auto parent = particleParent()) {
        parent->addChild(node);
    } else if (auto* st = stage()) {
        st->addChild(node);
    } else {
        // With neither a parent nor a stage nothing is created, though frame() still uses up the
        // period.
        return;
    }
    node->setBlend(blendState);
    if (image_) node->setPresentation(image_);

    Particle p;
    p.node = node;
    p.birth = birth;
    // The origin is taken once at birth, so moving the emitter or its particle position later does
    // not shift the birth point of particles already out.
    engine::Vec2 origin = localToStage({0, 0});
    p.ex = origin.x + px_;
    p.ey = origin.y + py_;
    p.ox = variance(0, d_.sourcePositionVariancex);
    p.oy = variance(0, d_.sourcePositionVariancey);
    node->setPosition(p.ex, p.ey);
    // The emitter's own rotation turns the direction of launch.
    p.a = rad(variance(d_.angle, d_.angleVariance)) + rotation();
    double v = variance(d_.speed, d_.speedVariance);
    p.vx = v * std::cos(p.a);
    p.vy = v * std::sin(p.a);
    p.life = variance(d_.particleLifespan, d_.particleLifespanVariance);
    // Sizes become node scales here, by the divisor known at this moment.
    p.size0 = variance(d_.startParticleSize, d_.startParticleSizeVariance) / divisor_;
    p.size1 = variance(d_.finishParticleSize, d_.finishParticleSizeVariance) / divisor_;
    p.c0 = drawColour(d_.startColor, d_.startColorVariance);
    p.c1 = drawColour(d_.finishColor, d_.finishColorVariance);
    p.spin0 = rad(variance(d_.rotationStart, d_.rotationStartVariance));
    p.spin1 = rad(variance(d_.rotationEnd, d_.rotationEndVariance));
    // Copied per particle, so setGravity() changes only those born afterwards.
    p.gx = gx_;
    p.gy = gy_;
    p.radial = variance(d_.radialAcceleration, d_.radialAccelVariance);
    p.tangential = variance(d_.tangentialAcceleration, d_.tangentialAccelVariance);
    if (motion_ == Motion::Radius) {
        p.omega = rad(variance(d_.rotatePerSecond, d_.rotatePerSecondVariance));
        p.r0 = variance(d_.maxRadius, d_.maxRadiusVariance);
        p.r1 = variance(d_.minRadius, d_.minRadiusVariance);
    }
    particleTable.push_back(std::move(p));
}

bool Emitter::update(Particle& p, double T) {
    double age = T - p.birth;
    if (age >= p.life) return false;
    // Life is above zero here: age is never negative, and a life no greater than the age has
    // already returned.
    double k = age / p.life;
    auto& n = *p.node;
    n.setRotation(p.spin0 + (p.spin1 - p.spin0) * k);
    n.setScale(p.size0 + (p.size1 - p.size0) * k);
    auto lerp = [k](float a, float b) { return a + (b - a) * float(k); };
    float r = lerp(p.c0.r, p.c1.r), g = lerp(p.c0.g, p.c1.g), b = lerp(p.c0.b, p.c1.b), a = lerp(p.c0.a, p.c1.a);
    // Colour over alpha; at no alpha the particle is simply transparent.
    n.setMaskColor(a > 0 ? engine::Color{r / a, g / a, b / a, a} : engine::Color{r, g, b, 0});
    switch (motion_) {
        case Motion::Gravity:
            // Position comes straight from the age, so frame length brings no error. The
            // description's y points up, hence the minus: vy 100 and gy -50 at age 2 give 200 -
            // 100 = 100 upward, which is subtracted from the screen y.
            n.setPosition(p.ex + p.ox + p.vx * age + p.gx * age * age / 2,
                          p.ey - p.oy - (p.vy * age + p.gy * age * age / 2));
            break;
        case Motion::Accelerated: {
            double d = age - p.lastAge;
            // Steps are kept shorter than 1/30 s, but at most 30 are taken per frame. A gap of
            // 0.11 s takes 4 steps; one of 2 s is held to 30 steps of 1/15 s, trading accuracy for
            // a bounded cost.
            int steps = std::min(int(std::floor(d * 30)) + 1, 30);
            double h = d / steps;
            for (int i = 0; i < steps; ++i) {
                // The radial direction runs from the emission point to the particle, start offset
                // included, and the tangential one is a quarter turn on. It is taken anew in each
                // step because it changes as the particle moves. Exactly at the emission point
                // atan2 gives 0, so the radial push then goes along x.
                double th = std::atan2(p.sy + p.oy, p.sx + p.ox);
                double ax = std::cos(th) * p.radial + std::cos(th + kPi / 2) * p.tangential + p.gx;
                double ay = std::sin(th) * p.radial + std::sin(th + kPi / 2) * p.tangential + p.gy;
                // Velocity is updated before displacement, so each step moves with the new
                // velocity; swapping them would change the paths.
                p.vx += ax * h;
                p.vy += ay * h;
                p.sx += p.vx * h;
                p.sy += p.vy * h;
            }
            // The next call integrates only from here on. It starts at 0, so the first call covers
            // the whole age since birth.
            p.lastAge = age;
            n.setPosition(p.ex + p.ox + p.sx, p.ey - p.oy - p.sy);
            break;
        }
        case Motion::Radius: {
            // The half turn puts the particle opposite its launch angle at birth; from there it
            // rotates at omega while the radius goes from r0 to r1 over its life.
            double th = p.a + kPi + p.omega * age;
            double radius = p.r0 + (p.r1 - p.r0) * k;
            n.setPosition(p.ex + p.ox + std::cos(th) * radius, p.ey - p.oy - std::sin(th) * radius);
            break;
        }
    }
    return true;
}

// ---- operations ----

Emitter::Ptr newParticleEmit(const engine::Node::Ptr& parent, const engine::Value& psd, const engine::Agent::Ptr& agent,
                             std::optional<std::string> texture, double preheat, ParticleParent father) {
    auto e = Emitter::make(describe(psd), agent, std::move(texture), preheat, std::move(father));
    // With a null parent the emitter is returned unattached, and the caller's pointer is what
    // keeps it alive.
    if (parent) parent->addChild(e);
    return e;
}

Emitter::Ptr newParticleEmit(const engine::Stage2D::Ptr& parent, const engine::Value& psd,
                             const engine::Agent::Ptr& agent, std::optional<std::string> texture, double preheat,
                             ParticleParent father) {
    auto e = Emitter::make(describe(psd), agent, std::move(texture), preheat, std::move(father));
    if (parent) parent->addChild(e);
    return e;
}

void removeEmit(const Emitter::Ptr& emit) {
    if (!emit) return;
    emit->stop();
    std::weak_ptr<Emitter> weak = emit;
    // maxLife is the lifespan plus its variance, which leaves the last particles time to finish
    // before the node goes. The timer is on the emitter's agent, so pause() holds the removal back
    // too.
    emit->ra->timeout(emit->maxLife, [weak] {
        if (auto e = weak.lock()) {
            e->ra->remove();
            e->remove();
        }
    });
}

namespace detail {
std::pair<engine::Value, std::optional<std::string>> readPlist(const std::string& uri,
                                                               std::optional<std::string> texture) {
    std::string abs = uri::absolute(uri);
    engine::Value psd = plist::parseUri(abs);
    if (plist::refersToItself(psd)) {
        // Emptied before the throw, which breaks the loop of references that would otherwise hold
        // the tables in memory.
        plist::emptyAll(psd);
        throw plist::PlistError("Particle description " + abs + " refers to itself");
    }
    // A texture given by the caller wins over the description's, and an empty name in the
    // description counts as none.
    if (!texture)
        if (auto t = psd.get("textureFileName"); t.isString() && !t.asString().empty())
            texture = uri::absolute(t.asString());
    return {psd, texture};
}
}  // namespace detail

}  // namespace velmora::particle
