#pragma once
// A thin 2D physics world on Box2D for the one mini-game that drops a ball.
// The caller works in its own units (content pixels) and axes (y may grow
// downward: gravity (0, +g) then pulls down); the world scales them to the
// metre-sized range Box2D is tuned for. Contacts are reported after each
// step, when bodies may be changed or destroyed safely.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Dispatcher.hpp"

namespace engine::physics {

struct Vec {
    double x = 0;
    double y = 0;
};

enum class BodyType { Static, Kinematic, Dynamic };

struct Material {
    double density = 1;
    double friction = 0.2;
    double restitution = 0;
    bool sensor = false;  // reports contacts, does not collide
};

class World;
struct WorldImpl;

// A body of a world. The handle outlives it safely: once the body or its
// world is gone, alive() is false, reads give zeros and writes do nothing.
class Body : public std::enable_shared_from_this<Body> {
public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    bool alive() const;
    BodyType type() const { return type_; }
    std::uint64_t id() const { return id_; }

    Vec position() const;
    void setPosition(Vec p);
    double angle() const;  // radians
    void setAngle(double radians);
    Vec velocity() const;
    void setVelocity(Vec v);
    double angularVelocity() const;
    void setAngularVelocity(double radiansPerSecond);
    void applyImpulse(Vec impulse);  // at the centre of mass, in mass × caller units per second
    double mass() const;

    // Removes the body from its world.
    void destroy();

private:
    friend class World;
    friend struct WorldImpl;
    Body(std::weak_ptr<WorldImpl> world, void* body, BodyType type, std::uint64_t id);
    WorldImpl* world() const;

    std::weak_ptr<WorldImpl> world_;
    void* body_;  // the b2Body, valid while the world holds it
    BodyType type_;
    std::uint64_t id_;
};
using BodyPtr = std::shared_ptr<Body>;

class World {
public:
    // `unitsPerMetre`: caller units in one Box2D metre (30 content pixels by default).
    explicit World(Vec gravity, double unitsPerMetre = 30);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Vec gravity() const;
    void setGravity(Vec g);

    // A box of the given full size centred on `centre`, or a circle.
    BodyPtr addBox(BodyType type, Vec centre, Vec size, const Material& material = {}, double angle = 0);
    BodyPtr addCircle(BodyType type, Vec centre, double radius, const Material& material = {});
    std::vector<BodyPtr> bodies() const;

    // One step of dt seconds; contacts that began or ended in it fire afterwards.
    void step(double dt);
    // Steps on the agent's frames in fixed steps of `fixedStep` seconds (at most
    // eight per frame, so a long stall does not freeze the game), until stop()
    // or the agent's removal.
    void start(const Agent::Ptr& agent, double fixedStep = 1.0 / 60.0);
    void stop();
    bool running() const;

    // Listeners may change, destroy and add bodies and stop the world, but
    // must not destroy the World itself.
    Dispatcher<BodyPtr, BodyPtr> beginContact;
    Dispatcher<BodyPtr, BodyPtr> endContact;

private:
    BodyPtr add(BodyType type, Vec centre, double angle, const void* shape, const Material& material);

    std::shared_ptr<WorldImpl> impl_;
};

}  // namespace engine::physics
