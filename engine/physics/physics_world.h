// The physics service: a Bullet world that mirrors the colliders, bodies and joints of the
// game world, stepped once per fixed step (World::phases().afterFixedStep): transforms of
// colliders and kinematic bodies go in, one 0.02 s step runs, dynamic bodies are written back
// to their transforms, and trigger entries are delivered (Component::triggerEnter on both
// sides' objects). Also answers ray casts against the solid colliders.
//
// Trigger entries: a pair of colliders, at least one a trigger, enters when it begins to
// overlap at a fixed step; each side's object hears about it once, with the other collider.
// Colliders on the same object, or moving with the same body, never enter each other. A pair
// that already overlaps when a collider appears (or is enabled) enters at the next fixed step;
// a disabled or removed collider never takes part, not even later in the same step's calls.
#pragma once

#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <optional>

class btRigidBody;

namespace ff {

class TypeRegistry;

class Camera;
class Collider;
class GameObject;
class Joint;
class Rigidbody;
class World;

struct RaycastHit {
    Ref<Collider> collider;
    Ref<GameObject> object;  // the collider's object
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray
    float distance = 0.0f;   // from the ray's origin to the point
};

class PhysicsWorld {
public:
    static constexpr float kStepSeconds = 0.02f;
    static constexpr float kGravityY = -9.81f;

    // Subscribes to the world's fixed steps and takes in the physics components already live.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world provided to world, or none.
    static PhysicsWorld* find(const World& world);

    // One fixed step, as described above. The world's fixed steps call it.
    void step();

    // The nearest solid, enabled collider along the ray, within maxDistance; triggers are
    // never hit. Sees transforms as they are now. Throws std::invalid_argument for a zero or
    // non-finite direction.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity());
    // The ray through a screen point (pixels, origin bottom left) of the camera.
    std::optional<RaycastHit> raycastFromScreen(
        const Camera& camera, glm::vec2 screenPoint, glm::vec2 screenSize,
        float maxDistance = std::numeric_limits<float>::infinity());

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;

    // The components' enable and disable hooks call these.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Joint& joint);
    void remove(Joint& joint);
    // The simulated body of a component, or none.
    btRigidBody* bodyOf(const Rigidbody& body) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Creates the physics world and provides it to world (replacing any earlier one).
PhysicsWorld& installPhysics(World& world);

// Registers BoxCollider, SphereCollider, CapsuleCollider, Rigidbody, HingeJoint,
// ConeTwistJoint and Ragdoll with their data fields.
void registerPhysicsComponents(TypeRegistry& types);

}  // namespace ff
