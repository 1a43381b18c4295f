/*
 * Wraps a Box2D world so that callers work in their own length units and hold bodies by shared
 * pointer. World owns a WorldImpl, which holds the b2World, the contact queue and the body list; a
 * Body has a weak reference to it and a raw Box2D pointer, so a body that outlives its world reads
 * as dead. Lengths are divided by the scale on the way in and multiplied on the way out. A step
 * runs Box2D first and then fires the queued contacts. start drives step from an agent's frames
 * until stop, the agent's end or the World's destruction.
 */
#include "engine/Physics.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::physics {

namespace {
struct ContactEvent {
    Body* a;
    Body* b;
    bool begin;
};

// Box2D calls this inside Step, where the world is locked; events wait for the step's end.
class ContactQueue : public b2ContactListener {
public:
    std::vector<ContactEvent> events;
    void BeginContact(b2Contact* c) override { push(c, true); }
    void EndContact(b2Contact* c) override { push(c, false); }

private:
    // The user data holds the Body that World::add put there; a contact where either side has none
    // is not queued.
    void push(b2Contact* c, bool begin) {
        auto* a = reinterpret_cast<Body*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
        auto* b = reinterpret_cast<Body*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
        if (a && b) events.push_back({a, b, begin});
    }
};

b2BodyType b2Type(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_staticBody;
}

bool finite(Vec v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

struct WorldImpl {
    explicit WorldImpl(double unitsPerMetre) : world(b2Vec2(0, 0)), scale(unitsPerMetre) {
        world.SetContactListener(&contacts);
    }
    ~WorldImpl() {
        for (auto& b : bodies) b->body_ = nullptr;  // b2World frees them all
    }
    // At 32 units per metre, 64 units become 2 metres, and fromB2 turns 2 metres back into 64.
    b2Vec2 toB2(Vec v) const { return {static_cast<float>(v.x / scale), static_cast<float>(v.y / scale)}; }
    Vec fromB2(const b2Vec2& v) const { return {v.x * scale, v.y * scale}; }
    void drop(Body* body) {
        bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [body](const BodyPtr& b) { return b.get() == body; }),
                     bodies.end());
    }

    b2World world;
    double scale;
    ContactQueue contacts;
    std::vector<BodyPtr> bodies;
    std::uint64_t lastId = 0;
    // Stepping on an agent's frames.
    std::weak_ptr<Agent> agent;
    ListenerId frameListener = 0, destroyListener = 0;
    double fixedStep = 1.0 / 60.0, pending = 0;
};

// ---- Body ----

Body::Body(std::weak_ptr<WorldImpl> world, void* body, BodyType type, std::uint64_t id)
    : world_(std::move(world)), body_(body), type_(type), id_(id) {}
Body::~Body() = default;

WorldImpl* Body::world() const {
    if (!body_) return nullptr;
    auto w = world_.lock();
    return w.get();  // the world keeps itself alive while any call of ours runs
}

bool Body::alive() const { return world() != nullptr; }

// For use only once world() has returned non-null or body_ has been checked: body_ is untyped, and
// null after the body is destroyed.
#define B2BODY static_cast<b2Body*>(body_)

Vec Body::position() const {
    auto* w = world();
    return w ? w->fromB2(B2BODY->GetPosition()) : Vec{};
}
void Body::setPosition(Vec p) {
    if (auto* w = world(); w && finite(p)) B2BODY->SetTransform(w->toB2(p), B2BODY->GetAngle());
}
double Body::angle() const { return world() ? B2BODY->GetAngle() : 0; }
void Body::setAngle(double a) {
    if (world() && std::isfinite(a)) B2BODY->SetTransform(B2BODY->GetPosition(), static_cast<float>(a));
}
Vec Body::velocity() const {
    auto* w = world();
    return w ? w->fromB2(B2BODY->GetLinearVelocity()) : Vec{};
}
void Body::setVelocity(Vec v) {
    if (auto* w = world(); w && finite(v)) B2BODY->SetLinearVelocity(w->toB2(v));
}
double Body::angularVelocity() const { return world() ? B2BODY->GetAngularVelocity() : 0; }
void Body::setAngularVelocity(double r) {
    if (world() && std::isfinite(r)) B2BODY->SetAngularVelocity(static_cast<float>(r));
}
// The impulse is scaled like a length: at 32 units per metre, an impulse of 64 on a dynamic body
// of mass 2 adds 32 units per second. The true wakes a sleeping body.
void Body::applyImpulse(Vec i) {
    if (auto* w = world(); w && finite(i)) B2BODY->ApplyLinearImpulseToCenter(w->toB2(i), true);
}
double Body::mass() const { return world() ? B2BODY->GetMass() : 0; }

void Body::destroy() {
    auto w = world_.lock();
    if (!w || !body_) return;
    auto keep = shared_from_this();  // the world's list may hold the last reference
    w->world.DestroyBody(B2BODY);
    body_ = nullptr;
    w->drop(this);
}

#undef B2BODY

// ---- World ----

World::World(Vec gravity, double unitsPerMetre) {
    // Written as a negation so that NaN, for which the comparison is false, is refused too.
    if (!(unitsPerMetre > 0) || !std::isfinite(unitsPerMetre))
        throw std::invalid_argument("units per metre must be positive");
    impl_ = std::make_shared<WorldImpl>(unitsPerMetre);
    setGravity(gravity);
}

// The frame and destroy listeners capture this, so they must be gone before the World is.
World::~World() { stop(); }

Vec World::gravity() const { return impl_->fromB2(impl_->world.GetGravity()); }
void World::setGravity(Vec g) {
    if (finite(g)) impl_->world.SetGravity(impl_->toB2(g));
}

// shape must point to a b2Shape. CreateFixture clones it, so callers can pass a shape from their
// own stack.
BodyPtr World::add(BodyType type, Vec centre, double angle, const void* shape, const Material& m) {
    if (!finite(centre) || !std::isfinite(angle)) throw std::invalid_argument("body position must be finite");
    b2BodyDef def;
    def.type = b2Type(type);
    def.position = impl_->toB2(centre);
    def.angle = static_cast<float>(angle);
    b2Body* b = impl_->world.CreateBody(&def);
    b2FixtureDef fix;
    fix.shape = static_cast<const b2Shape*>(shape);
    fix.density = static_cast<float>(m.density);
    fix.friction = static_cast<float>(m.friction);
    fix.restitution = static_cast<float>(m.restitution);
    fix.isSensor = m.sensor;
    b->CreateFixture(&fix);
    BodyPtr body(new Body(impl_, b, type, ++impl_->lastId));
    b->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(body.get());
    impl_->bodies.push_back(body);
    return body;
}

BodyPtr World::addBox(BodyType type, Vec centre, Vec size, const Material& m, double angle) {
    if (!(size.x > 0 && size.y > 0) || !finite(size)) throw std::invalid_argument("box size must be positive");
    b2PolygonShape box;
    // SetAsBox wants half extents: 64 by 32 units at a scale of 32 gives 1 and 0.5 metres.
    box.SetAsBox(static_cast<float>(size.x / 2 / impl_->scale), static_cast<float>(size.y / 2 / impl_->scale));
    return add(type, centre, angle, &box, m);
}

BodyPtr World::addCircle(BodyType type, Vec centre, double radius, const Material& m) {
    if (!(radius > 0) || !std::isfinite(radius)) throw std::invalid_argument("circle radius must be positive");
    b2CircleShape circle;
    circle.m_radius = static_cast<float>(radius / impl_->scale);
    return add(type, centre, 0, &circle, m);
}

std::vector<BodyPtr> World::bodies() const { return impl_->bodies; }

void World::step(double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    impl_->world.Step(static_cast<float>(dt), 8, 3);
    // Taken out of the queue first, so listeners that step or change the world cannot alter the
    // list being walked.
    auto events = std::move(impl_->contacts.events);
    impl_->contacts.events.clear();
    for (const auto& e : events) {
        // A listener may have destroyed a body since the event was queued.
        if (!e.a->alive() || !e.b->alive()) continue;
        BodyPtr a = e.a->shared_from_this(), b = e.b->shared_from_this();
        (e.begin ? beginContact : endContact).fire(a, b);
    }
}

// Serves one agent at a time, as an earlier link is cut first; a null or removed agent leaves the
// world stopped. A fixedStep of zero or less becomes 1/60.
void World::start(const Agent::Ptr& agent, double fixedStep) {
    stop();
    if (!agent || agent->removed()) return;
    impl_->agent = agent;
    impl_->fixedStep = fixedStep > 0 ? fixedStep : 1.0 / 60.0;
    impl_->pending = 0;
    impl_->frameListener = agent->enterFrame.add([this](double, double dt) {
        auto& w = *impl_;
        w.pending += dt;
        int n = 0;
        // Frame time is saved up and spent in equal steps: at 1/60, a dt of 0.04 gives two steps
        // and carries about 0.0067 over. The small tolerance keeps rounding from delaying a step
        // that is due, and running() is asked each time because a contact listener may call stop.
        while (w.pending >= w.fixedStep - 1e-9 && n < 8 && running()) {
            w.pending -= w.fixedStep;
            step(w.fixedStep);
            ++n;
        }
        // After eight steps the rest is dropped, so one long frame, say 0.5 with 30 steps due,
        // leaves no backlog for later frames.
        if (n == 8) w.pending = 0;
    });
    impl_->destroyListener = agent->destroyed.add([this] {
        // With the agent and both ids cleared, running() turns false and a later stop has nothing
        // to remove.
        impl_->agent.reset();
        impl_->frameListener = impl_->destroyListener = 0;
    });
}

void World::stop() {
    if (auto agent = impl_->agent.lock()) {
        agent->enterFrame.remove(impl_->frameListener);
        agent->destroyed.remove(impl_->destroyListener);
    }
    impl_->agent.reset();
    impl_->frameListener = impl_->destroyListener = 0;
}

bool World::running() const { return !impl_->agent.expired() && impl_->frameListener != 0; }

}  // namespace engine::physics
