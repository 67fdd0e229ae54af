// Registration of the physics components and their data fields, so scene and template files
// can name them.
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/fields.h"

namespace ff {

// Gives each component type the name data uses for it, then chains one field call per member that
// data may set, pairing a string with a member pointer. The strings are the file format: renaming
// a C++ member leaves existing files readable, while changing a string cuts off files that still
// use the old one. State that is not listed, such as a body's velocity, cannot be set through
// these fields.
void registerPhysicsComponents(TypeRegistry& types) {
    registerComponent<BoxCollider>(types, "BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
    registerComponent<SphereCollider>(types, "SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("isTrigger", &SphereCollider::isTrigger);
    registerComponent<CapsuleCollider>(types, "CapsuleCollider")
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .field("isTrigger", &CapsuleCollider::isTrigger);
    // freezePosition and freezeRotation are AxisFlags, so their values pass through
    // FieldCodec<AxisFlags> and must be arrays of exactly three booleans; freezeAll is a single
    // boolean.
    registerComponent<Rigidbody>(types, "Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezePosition", &Rigidbody::freezePosition)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("freezeAll", &Rigidbody::freezeAll);
    registerComponent<HingeJoint>(types, "HingeJoint")
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("enableCollision", &HingeJoint::enableCollision)
        .field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle);
    // Unlike the hinge, this joint has no useLimits switch in data, only its three limits.
    registerComponent<ConeTwistJoint>(types, "ConeTwistJoint")
        .field("connectedBody", &ConeTwistJoint::connectedBody)
        .field("anchor", &ConeTwistJoint::anchor)
        .field("axis", &ConeTwistJoint::axis)
        .field("enableCollision", &ConeTwistJoint::enableCollision)
        .field("swingLimit1", &ConeTwistJoint::swingLimit1)
        .field("swingLimit2", &ConeTwistJoint::swingLimit2)
        .field("twistLimit", &ConeTwistJoint::twistLimit);
    // Registered without fields because active_ is private run-time state: a rag-doll built from
    // data starts inert until activate() is called.
    registerComponent<Ragdoll>(types, "Ragdoll");
}

}  // namespace ff
