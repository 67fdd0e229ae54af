// Collider components: a box, a sphere or a capsule in their object's frame, solid or a trigger.
// They follow their object's world position, rotation and lossy scale, however it moves. Solid
// colliders on an object with a Rigidbody (or below one, up to a child with its own body) form
// that body's shape; the others stand still in the simulation wherever their transform puts
// them. Triggers never push anything: they report entries through Component::triggerEnter.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <glm/glm.hpp>

namespace ff {

// What the simulation builds a collider's shape from, in world units (the scale applied).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere and capsule
    float height = 0.0f;          // capsule: from end to end, caps included
    int axis = 1;                 // capsule: 0, 1 or 2 for the local x, y or z axis
    bool operator==(const ColliderShape&) const = default;

    // Dimensions are made positive and at least kMinExtent, so flat or mirrored colliders work.
    static constexpr float kMinExtent = 0.001f;
    float volume() const;
};

class Collider : public Component {
public:
    glm::vec3 center{0.0f};  // in the object's local frame
    bool isTrigger = false;

    virtual ColliderShape shape(const glm::vec3& lossyScale) const = 0;

protected:
    void onEnable() override;
    void onDisable() override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    ColliderShape shape(const glm::vec3& lossyScale) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest axis of the scale
    ColliderShape shape(const glm::vec3& lossyScale) const override;
};

// The axis a capsule's length runs along; data names it 0, 1 or 2 (x, y or z).
enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

template <>
struct FieldCodec<CapsuleAxis> {
    static void read(const nlohmann::json& j, CapsuleAxis& out, FieldContext& ctx);
};
template <>
struct FieldText<CapsuleAxis> {
    static std::string show(const CapsuleAxis& value);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the larger of the two axes across the capsule
    float height = 2.0f;  // end to end, caps included; never less than the two caps
    CapsuleAxis direction = CapsuleAxis::Y;
    ColliderShape shape(const glm::vec3& lossyScale) const override;
};

}  // namespace ff
