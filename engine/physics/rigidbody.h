// The rigid body component: makes its object dynamic. Each fixed step the simulation moves the
// body and writes its pose back to the object's transform; setting the transform moves the
// body there (a teleport). A kinematic body instead follows its transform and pushes dynamic
// bodies without being pushed. The body's shape is made of the solid colliders on its object
// and on the children below it that have no body of their own; its centre of mass is the
// volume-weighted centre of those colliders.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <glm/glm.hpp>

class btRigidBody;

namespace ff {

// Three per-axis switches, in data as [x, y, z] booleans, e.g. [false, true, false].
struct AxisFlags {
    bool x = false;
    bool y = false;
    bool z = false;
    bool operator==(const AxisFlags&) const = default;
};

template <>
struct FieldCodec<AxisFlags> {
    static void read(const nlohmann::json& j, AxisFlags& out, FieldContext& ctx);
};
template <>
struct FieldText<AxisFlags> {
    static std::string show(const AxisFlags& value);
};

enum class ForceMode {
    Force,           // newtons, spread over the next fixed step
    Acceleration,    // like Force, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

class PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kilograms; above 0
    float drag = 0.0f;          // linear damping, 0..1 of velocity lost per second
    float angularDrag = 0.05f;  // the same for spin
    bool useGravity = true;
    bool isKinematic = false;
    AxisFlags freezePosition;  // world axes along which the body does not move
    AxisFlags freezeRotation;  // world axes about which it does not turn
    bool freezeAll = false;    // both of the above on every axis

    // Metres per second. While the body is not simulated (disabled, or no physics world) the
    // value set is kept and used once it is.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    // Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    // Pushes the centre of mass; frozen axes ignore it. Does nothing while the body is
    // kinematic or not simulated.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addImpulse(const glm::vec3& impulse) { addForce(impulse, ForceMode::Impulse); }

    // True while the simulation has set the body aside at rest (a push or a change wakes it).
    bool isSleeping() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    btRigidBody* simulated() const;
    // The mass the simulation uses: 1 when mass is not a finite number above 0.
    float simulatedMass() const;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace ff
