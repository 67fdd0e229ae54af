// Joints: the Bullet constraint each kind builds, and the hooks that hand joints to the
// physics world.
#include "engine/physics/joint.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace ff {
void Joint::onEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->add(*this);
}

void Joint::onDisable() {
    if (PhysicsWorld* physics = PhysicsWorld::find(world())) physics->remove(*this);
}

std::unique_ptr<btTypedConstraint> HingeJoint::createConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const {
    // Bullet hinges turn about their frames' z axis: a quarter turn about y takes z to x.
    const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * zToX, frameB * zToX);
    if (useLimits) {
        const auto [low, high] = std::minmax(minAngle, maxAngle);
        hinge->setLimit(btRadians(low), btRadians(high));
    }
    return hinge;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::createConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) const {
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    // Bullet's first swing span is about the frame's z axis, the second about its y axis.
    cone->setLimit(btRadians(std::abs(swingLimit1)), btRadians(std::abs(swingLimit2)),
                   btRadians(std::abs(twistLimit)));
    return cone;
}

}  // namespace ff
