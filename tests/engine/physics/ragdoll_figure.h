// A rag-doll figure built in code: a root with a Ragdoll, and eleven jointed bones below it as
// an animated skeleton would have them (pelvis, chest, head, upper and lower arms and legs),
// each with a Rigidbody and a capsule, box or sphere. Cone-twist joints at the spine, neck,
// shoulders and hips, hinges at elbows and knees. The root stands at the feet.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace fftest {

// Builds a jointed test figure bone by bone: each bone gets its object and collider, then its
// Rigidbody, then a joint on the child's object that names the parent's Rigidbody. The helpers
// append to the two lists as they go, so creation order is index order, and tests pick bones and
// joints by index. The pelvis alone has no joint, so joints[i] belongs to bodies[i + 1]. The
// pointers own nothing: they dangle once the objects are destroyed.
struct RagdollFigure {
    ff::GameObject* root = nullptr;
    ff::Ragdoll* ragdoll = nullptr;
    std::vector<ff::Rigidbody*> bodies;  // pelvis first
    std::vector<ff::Joint*> joints;
};

namespace detail {

inline ff::Rigidbody& bone(RagdollFigure& figure, ff::GameObject& o, float mass, bool kinematic) {
    auto& body = o.addComponent<ff::Rigidbody>();
    body.mass = mass;
    body.isKinematic = kinematic;
    body.drag = 0.05f;
    // Strong angular drag takes the swing out of the limbs; the slight linear drag leaves the fall
    // almost free.
    body.angularDrag = 0.85f;
    figure.bodies.push_back(&body);
    return body;
}

// The origin of the object is the limb's upper end, so turning the object swings the limb about
// its joint.
inline ff::GameObject& limb(ff::World& world, ff::GameObject& parent, const std::string& name,
                            glm::vec3 at, float length, float radius) {
    ff::GameObject& o = world.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    auto& capsule = o.addComponent<ff::CapsuleCollider>();
    capsule.radius = radius;
    capsule.height = length;
    capsule.center = {0.0f, -length * 0.5f, 0.0f};  // hangs below its joint
    return o;
}

// The anchor is not set here, so the component's own default places it.
template <typename J>
J& joint(RagdollFigure& figure, ff::GameObject& o, ff::Rigidbody& parent, glm::vec3 axis) {
    auto& j = o.addComponent<J>();
    j.connectedBody = parent;
    j.axis = axis;
    figure.joints.push_back(&j);
    return j;
}

inline void cone(RagdollFigure& f, ff::GameObject& o, ff::Rigidbody& parent, glm::vec3 axis,
                 float swing, float twist) {
    auto& j = joint<ff::ConeTwistJoint>(f, o, parent, axis);
    // Equal limits, in degrees, make the cone round.
    j.swingLimit1 = j.swingLimit2 = swing;
    j.twistLimit = twist;
}

inline void hinge(RagdollFigure& f, ff::GameObject& o, ff::Rigidbody& parent, float low, float high) {
    // The fixed x axis runs from side to side, so elbows and knees bend in the y-z plane.
    auto& j = joint<ff::HingeJoint>(f, o, parent, {1.0f, 0.0f, 0.0f});
    j.useLimits = true;
    j.minAngle = low;
    j.maxAngle = high;
}

}  // namespace detail

// With feet at y = 0 the pelvis is at 1.0, the hips at 0.95 and the knees at 0.5.
inline RagdollFigure buildRagdoll(ff::World& world, const std::string& name, glm::vec3 feet,
                                  bool kinematic) {
    using detail::bone;
    using detail::cone;
    using detail::hinge;
    using detail::limb;
    RagdollFigure f;
    f.root = &world.createObject(name);
    f.root->transform().setPosition(feet);
    f.ragdoll = &f.root->addComponent<ff::Ragdoll>();

    ff::GameObject& pelvis = world.createObject("Pelvis", f.root);
    pelvis.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    pelvis.addComponent<ff::BoxCollider>().size = {0.35f, 0.2f, 0.2f};
    ff::Rigidbody& pelvisBody = bone(f, pelvis, 10.0f, kinematic);

    ff::GameObject& chest = world.createObject("Chest", &pelvis);
    // Half the pelvis box's 0.2 height, so the spine joint sits on its top face.
    chest.transform().setLocalPosition({0.0f, 0.1f, 0.0f});
    auto& torso = chest.addComponent<ff::CapsuleCollider>();
    torso.radius = 0.15f;
    torso.height = 0.5f;
    torso.center = {0.0f, 0.25f, 0.0f};
    ff::Rigidbody& chestBody = bone(f, chest, 15.0f, kinematic);
    // The axis runs along the bone, up here and down for limbs, so twist turns the bone about its
    // length and swing tilts it.
    cone(f, chest, pelvisBody, {0.0f, 1.0f, 0.0f}, 30.0f, 20.0f);

    ff::GameObject& head = world.createObject("Head", &chest);
    head.transform().setLocalPosition({0.0f, 0.55f, 0.0f});
    auto& skull = head.addComponent<ff::SphereCollider>();
    skull.radius = 0.12f;
    skull.center = {0.0f, 0.15f, 0.0f};
    bone(f, head, 5.0f, kinematic);
    cone(f, head, chestBody, {0.0f, 1.0f, 0.0f}, 40.0f, 40.0f);

    // Left (negative x) comes first, arm before leg: bodies[3] is the left upper arm and bodies[4]
    // its forearm.
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        ff::GameObject& upperArm = limb(world, chest, "UpperArm" + s, {0.25f * side, 0.45f, 0.0f}, 0.3f, 0.06f);
        ff::Rigidbody& upperArmBody = bone(f, upperArm, 2.0f, kinematic);
        cone(f, upperArm, chestBody, {0.0f, -1.0f, 0.0f}, 70.0f, 30.0f);
        ff::GameObject& lowerArm = limb(world, upperArm, "LowerArm" + s, {0.0f, -0.3f, 0.0f}, 0.28f, 0.05f);
        bone(f, lowerArm, 1.5f, kinematic);
        // Straight is one end of the range, so the elbow folds one way only; the knee's 0 to 130
        // folds the opposite way.
        hinge(f, lowerArm, upperArmBody, -130.0f, 0.0f);

        ff::GameObject& upperLeg = limb(world, pelvis, "UpperLeg" + s, {0.1f * side, -0.05f, 0.0f}, 0.45f, 0.08f);
        ff::Rigidbody& upperLegBody = bone(f, upperLeg, 7.0f, kinematic);
        cone(f, upperLeg, pelvisBody, {0.0f, -1.0f, 0.0f}, 45.0f, 15.0f);
        ff::GameObject& lowerLeg = limb(world, upperLeg, "LowerLeg" + s, {0.0f, -0.45f, 0.0f}, 0.44f, 0.07f);
        bone(f, lowerLeg, 4.0f, kinematic);
        hinge(f, lowerLeg, upperLegBody, 0.0f, 130.0f);
    }
    return f;
}

}  // namespace fftest
