#pragma once
// Particle emitters from particle-system descriptions (the key set of the
// Particle Designer format). An emitter is a node with a run-time agent of
// its own; each frame it creates particles at a steady rate and moves every
// live one by plain gravity (a closed formula), gravity with radial and
// tangential acceleration (stepped), or rotation about the emission point.
// Each particle is a node of the particle parent. Y grows upward in the
// description and downward on screen.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Canvas.hpp"
#include "engine/Node.hpp"
#include "engine/Stage.hpp"
#include "engine/Texture.hpp"
#include "engine/Value.hpp"

namespace velmora::particle {

// A description with its defaults; angles in degrees, times in seconds.
struct Description {
    int emitterType = 0;
    double maxParticles = 120;
    std::optional<double> emissionRate;
    double duration = -1;
    double particleLifespan = 0, particleLifespanVariance = 0;
    double sourcePositionx = 0, sourcePositiony = 0, sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    engine::Color startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    engine::Color finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    double startParticleSize = 0, startParticleSizeVariance = 1;
    double finishParticleSize = 1, finishParticleSizeVariance = 0;
    double angle = 0, angleVariance = 0, speed = 0, speedVariance = 0, gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, radialAccelVariance = 0, tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
    std::optional<double> blendFuncSource, blendFuncDestination;
    std::string textureFileName;
};
// Reads a description record; absent or unreadable keys keep their defaults.
// A number beyond what an integer field holds is an engine::record::Error
// naming the key.
Description describe(const engine::Value& psd);

enum class Motion { Gravity, Accelerated, Radius };

// Live particles of one emitter at most, the largest budget setDensity
// accepts: a description that asks for millions (a broken or hostile file)
// would otherwise freeze the frame making them.
inline constexpr std::size_t kMaxLiveParticles = 5000;

// The blend factor of an OpenGL number; one (with a console notice) for a
// number not in the table or none.
std::uint32_t blendFactorOf(std::optional<double> number);

struct Particle {
    engine::Node::Ptr node;
    double birth = 0, ex = 0, ey = 0, ox = 0, oy = 0, life = 0;
    double size0 = 0, size1 = 0, spin0 = 0, spin1 = 0;
    engine::Color c0, c1;
    double vx = 0, vy = 0, gx = 0, gy = 0, radial = 0, tangential = 0;
    double a = 0, omega = 0, r0 = 0, r1 = 0;
    double sx = 0, sy = 0, lastAge = 0;  // the accelerated motion's displacement and its age
};

// Where particles go: nothing puts them on the emitter's stage, true under
// the emitter node, a node under that node.
using ParticleParent = std::variant<std::monostate, bool, engine::Node::Ptr>;

class Emitter : public engine::Node {
public:
    using Ptr = std::shared_ptr<Emitter>;
    ~Emitter() override;

    engine::Agent::Ptr ra;  // a child of the agent given
    double maxLife = 0;
    std::vector<Particle> particleTable;
    engine::BlendMode blendState;

    void start() { emitting_ = true; }
    void stop() { emitting_ = false; }
    void pause() { ra->pause(); }
    void resume() { ra->resume(); }
    void setGravity(double gx, double gy) { gx_ = gx, gy_ = gy; }
    void setParticlePosition(double x, double y) { px_ = x, py_ = y; }
    // budget × density particles alive when steady, if that is 10 to 5000.
    bool setDensity(double density);
    // Counts only before the first frame.
    void preHeat(double t) { preheat_ = t; }

    double rate() const { return rate_; }
    double budget() const { return budget_; }
    Motion motion() const { return motion_; }
    double divisor() const { return divisor_; }
    bool emitting() const { return emitting_; }
    const Description& description() const { return d_; }

    // Used by newParticleEmit.
    static Ptr make(Description d, const engine::Agent::Ptr& agent, std::optional<std::string> texture, double preheat,
                    ParticleParent father);

private:
    Emitter() = default;
    void frame(double t, double dt);
    void probeTexture();
    void emit(double birth);
    // False once the particle's life is over.
    bool update(Particle& p, double T);
    engine::Node::Ptr particleParent();

    Description d_;
    Motion motion_ = Motion::Gravity;
    double budget_ = 0, rate_ = 0, period_ = 0, averageLife_ = 0;
    double acc_ = 0, startTime_ = 0, preheat_ = 0;
    bool started_ = false, emitting_ = true, ended_ = false;
    double gx_ = 0, gy_ = 0, px_ = 0, py_ = 0;
    std::weak_ptr<engine::Agent> giver_;
    std::optional<std::string> textureUri_;
    engine::Texture::Ptr texture_;
    engine::Node::Ptr probe_;
    std::shared_ptr<engine::Presentation> image_;
    double divisor_ = 40;
    ParticleParent father_;
};

// Starts an emitter as a child of a node or stage. `texture` is the
// particle image's URI; without one (or when its file does not exist) each
// particle is a 40 × 40 square in its own colour.
Emitter::Ptr newParticleEmit(const engine::Node::Ptr& parent, const engine::Value& psd, const engine::Agent::Ptr& agent,
                             std::optional<std::string> texture = {}, double preheat = 0, ParticleParent father = {});
Emitter::Ptr newParticleEmit(const engine::Stage2D::Ptr& parent, const engine::Value& psd,
                             const engine::Agent::Ptr& agent, std::optional<std::string> texture = {},
                             double preheat = 0, ParticleParent father = {});
// The description read from a property list (made absolute under "res://");
// its "textureFileName", under "res://", unless a texture is given.
template <class Parent>
Emitter::Ptr newParticleEmitWithPlist(const Parent& parent, const std::string& uri, const engine::Agent::Ptr& agent,
                                      std::optional<std::string> texture = {}, double preheat = 0,
                                      ParticleParent father = {});

// Stops emission and, maxLife seconds later on the emitter's agent, removes
// that agent and the emitter node.
void removeEmit(const Emitter::Ptr& emit);

namespace detail {
std::pair<engine::Value, std::optional<std::string>> readPlist(const std::string& uri,
                                                               std::optional<std::string> texture);
}

template <class Parent>
Emitter::Ptr newParticleEmitWithPlist(const Parent& parent, const std::string& uri, const engine::Agent::Ptr& agent,
                                      std::optional<std::string> texture, double preheat, ParticleParent father) {
    auto [psd, tex] = detail::readPlist(uri, std::move(texture));
    return newParticleEmit(parent, psd, agent, tex, preheat, std::move(father));
}

}  // namespace velmora::particle
