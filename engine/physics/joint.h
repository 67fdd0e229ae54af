// Joints: components that tie their object's Rigidbody to a connected body (or, without one, to
// the point in the world where the joint was made). The anchor and axis are in the joint
// object's local frame; limits are angles from the pose both bodies had when they connected,
// which happens at the first fixed step at which both bodies are simulated. Their settings are
// read then; a joint reconnects when its connected body changes or comes back.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace ff {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // none: the joint holds its object to the world
    glm::vec3 anchor{0.0f};        // the pivot, in this object's local frame
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    bool enableCollision = false;  // whether the two connected bodies collide with each other

    bool connected() const { return connected_; }
    // Where the anchor sat on the connected body when the joint connected: in that body's
    // object frame, or in world space without a connected body.
    glm::vec3 connectedAnchor() const { return connectedAnchor_; }

    // Builds the constraint between a and b (for the world, Bullet's fixed body). The frames,
    // in each body's own frame, put the pivot at their origin and the joint's axis along x.
    virtual std::unique_ptr<btTypedConstraint> createConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) const = 0;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    bool connected_ = false;
    glm::vec3 connectedAnchor_{0.0f};
};

// Turns about the axis only, optionally within [minAngle, maxAngle] degrees.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = -90.0f;
    float maxAngle = 90.0f;

    std::unique_ptr<btTypedConstraint> createConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) const override;
};

// A ball joint whose axis swings within a cone and twists about itself within a limit:
// shoulders, hips, necks. Limits in degrees; the two swing limits are about the two directions
// across the axis.
class ConeTwistJoint : public Joint {
public:
    float swingLimit1 = 45.0f;
    float swingLimit2 = 45.0f;
    float twistLimit = 20.0f;

    std::unique_ptr<btTypedConstraint> createConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) const override;
};

}  // namespace ff
