// Rigidbody: velocity and forces on the simulated body, kept on the component while there is
// none; the data codec for per-axis switches.
#include "engine/physics/rigidbody.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace ff {

using physics::toBt;
using physics::toGlm;

// Converts per-axis switches to and from data, and routes velocity and force calls to the Bullet
// body PhysicsWorld holds for the component. Each call looks that body up afresh through
// simulated(), so no pointer is cached here. Velocity setters store the value on the component
// first, then on the body if there is one; getters prefer the body.
std::string FieldText<AxisFlags>::show(const AxisFlags& value) {
    return detail::showList({detail::fieldText(value.x), detail::fieldText(value.y),
                             detail::fieldText(value.z)},
                            3, true);
}

void FieldCodec<AxisFlags>::read(const nlohmann::json& j, AxisFlags& out, FieldContext& ctx) {
    if (!j.is_array() || j.size() != 3) ctx.expected("an array of three booleans [x, y, z]", j);
    // Filled in full before out is assigned, so out never holds a mix of old and new axes.
    AxisFlags flags;
    bool* axes[] = {&flags.x, &flags.y, &flags.z};
    for (std::size_t i = 0; i < 3; ++i) {
        auto scope = ctx.at(i);
        FieldCodec<bool>::read(j[i], *axes[i], ctx);
    }
    out = flags;
}

// Null without a physics world or a simulated body, so callers must test the result.
btRigidBody* Rigidbody::simulated() const {
    const PhysicsWorld* physics = PhysicsWorld::find(world());
    return physics ? physics->bodyOf(*this) : nullptr;
}

// Zero, negative, NaN and infinite masses all give 1, which also keeps the Impulse division below
// finite.
float Rigidbody::simulatedMass() const { return mass > 0.0f && std::isfinite(mass) ? mass : 1.0f; }

void Rigidbody::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->add(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->remove(*this);
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* body = simulated();
    return body ? toGlm(body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    velocity_ = velocity;
    if (btRigidBody* body = simulated()) {
        // A factor of 0 cancels its axis: (3, 4, 0) with factor (1, 0, 1) sets (3, 0, 0), while
        // velocity_ keeps the full value.
        body->setLinearVelocity(toBt(velocity) * body->getLinearFactor());
        // Bullet does not move a sleeping body, so the new velocity would otherwise wait for
        // something else to wake it.
        body->activate();
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = simulated();
    return body ? toGlm(body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    angularVelocity_ = velocity;
    if (btRigidBody* body = simulated()) {
        body->setAngularVelocity(toBt(velocity) * body->getAngularFactor());
        body->activate();
    }
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = simulated();
    if (!body || isKinematic) return;
    // The mass as set now: the simulation takes up changed settings only at the next step.
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Bullet divides force by mass, so mass 2 and acceleration 3 need a force of 6.
        case ForceMode::Acceleration: body->applyCentralForce(f * simulatedMass()); break;
        case ForceMode::Impulse:
            // Setting velocity bypasses the linear factor that applyCentralForce applies itself,
            // hence the explicit multiplication. An impulse of 10 on mass 2 adds 5 m/s.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor() / simulatedMass());
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate();
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* body = simulated();
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace ff
