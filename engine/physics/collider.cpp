// Collider shapes in world units, and the hooks that hand colliders to the physics world.
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace ff {
namespace {

// NaN becomes the minimum too: std::max returns its first argument when they do not compare.
float extent(float value) { return std::max(ColliderShape::kMinExtent, std::abs(value)); }

// Compares magnitudes, so a mirrored axis counts by its size.
float largest(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// A capsule is a cylinder plus one ball for its two caps. CapsuleCollider::shape keeps height at
// two radii or more, so the cylinder part is never negative. Radius 0.5 and height 2 leave a
// cylinder 1 long.
float ColliderShape::volume() const {
    const float ball = 4.0f / 3.0f * glm::pi<float>() * radius * radius * radius;
    switch (kind) {
        case Kind::Box: return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
        case Kind::Sphere: return ball;
        case Kind::Capsule: return glm::pi<float>() * radius * radius * (height - 2.0f * radius) + ball;
    }
    return 0.0f;
}

void Collider::onEnable() {
    // In a world without a physics world the collider simply stays out of simulation.
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->add(*this);
}

void Collider::onDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->remove(*this);
}

ColliderShape BoxCollider::shape(const glm::vec3& s) const {
    ColliderShape out;
    out.kind = ColliderShape::Kind::Box;
    // The minimum applies to the full size before halving, so a flat side ends with a half extent
    // of 0.0005.
    out.halfExtents = {extent(size.x * s.x) * 0.5f, extent(size.y * s.y) * 0.5f,
                       extent(size.z * s.z) * 0.5f};
    return out;
}

ColliderShape SphereCollider::shape(const glm::vec3& s) const {
    ColliderShape out;
    out.kind = ColliderShape::Kind::Sphere;
    // A sphere stays round under uneven scale: radius 0.5 with scale (1, -3, 2) gives 1.5.
    out.radius = extent(radius * std::max(largest(s.x, s.y), std::abs(s.z)));
    return out;
}

ColliderShape CapsuleCollider::shape(const glm::vec3& s) const {
    ColliderShape out;
    out.kind = ColliderShape::Kind::Capsule;
    out.axis = static_cast<int>(direction);
    // Wraps around the three axes: for y (1) the axes across are 2 and 0.
    const int across1 = (out.axis + 1) % 3, across2 = (out.axis + 2) % 3;
    out.radius = extent(radius * largest(s[across1], s[across2]));
    // Height 1 and radius 0.5 under scale (3, 1, 3) give radius 1.5 and height 3, two caps with no
    // cylinder between.
    out.height = std::max(2.0f * out.radius, extent(height * s[out.axis]));
    return out;
}

// Shows the same number that read accepts.
std::string FieldText<CapsuleAxis>::show(const CapsuleAxis& value) {
    return std::to_string(static_cast<int>(value));
}

void FieldCodec<CapsuleAxis>::read(const nlohmann::json& j, CapsuleAxis& out, FieldContext& ctx) {
    int value = 0;
    FieldCodec<int>::read(j, value, ctx);
    if (value < 0 || value > 2)
        ctx.fail(fmt::format("expected 0, 1 or 2 (the x, y or z axis), got {}", value));
    out = static_cast<CapsuleAxis>(value);
}

}  // namespace ff
