// Joints and rag-dolls: jointed bodies stay together while they fall, limits hold, a rag-doll
// is inert until activated and then falls as one figure with the speed it had, and taking a
// jointed body away is clean.
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_support.h"
#include "tests/engine/physics/ragdoll_figure.h"

#include <gtest/gtest.h>

#include <algorithm>

using fftest::addBody;
using fftest::boxAt;

namespace {

// How far apart the joint's two ends are in the world.
float anchorGap(const ff::Joint& joint) {
    const glm::vec3 here = joint.transform().transformPoint(joint.anchor);
    const glm::vec3 there = joint.connectedBody ? joint.connectedBody->transform().transformPoint(joint.connectedAnchor())
                                                : joint.connectedAnchor();
    return glm::distance(here, there);
}

float largestGap(const std::vector<ff::Joint*>& joints) {
    float gap = 0.0f;
    for (const ff::Joint* j : joints) gap = std::max(gap, anchorGap(*j));
    return gap;
}

class Joint : public fftest::PhysicsTest {
protected:
    void ground() { boxAt(world, "Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
};

// --- pairs ------------------------------------------------------------------------------------

struct PairCase {
    const char* name;
    bool hinge;
};

class JointPair : public Joint, public ::testing::WithParamInterface<PairCase> {};

TEST_P(JointPair, JoinedPairStaysConnectedWhileFallingAndTumbling) {
    ground();
    ff::GameObject& a = boxAt(world, "A", {0.0f, 8.0f, 0.0f}, {1.0f, 0.3f, 0.3f});
    ff::GameObject& b = boxAt(world, "B", {1.1f, 8.0f, 0.0f}, {1.0f, 0.3f, 0.3f});
    ff::Rigidbody& bodyA = addBody(a, 3.0f);
    ff::Rigidbody& bodyB = addBody(b, 1.0f);
    ff::Joint* joint = nullptr;
    if (GetParam().hinge)
        joint = &b.addComponent<ff::HingeJoint>();
    else
        joint = &b.addComponent<ff::ConeTwistJoint>();
    joint->connectedBody = bodyA;
    joint->anchor = {-0.55f, 0.0f, 0.0f};
    joint->axis = {0.0f, 0.0f, 1.0f};
    bodyA.setAngularVelocity({1.0f, 2.0f, 3.0f});
    bodyB.setVelocity({0.0f, 4.0f, 2.0f});
    // Bullet corrects joint errors over a few steps, so the landing may stretch a joint for a
    // moment; in the air, and once at rest, the anchors stay together.
    float airborne = 0.0f, landing = 0.0f;
    for (int i = 0; i < 150; ++i) {
        runFixedSteps(1);
        const bool inAir = a.transform().position().y > 1.0f && b.transform().position().y > 1.0f;
        float& worst = inAir ? airborne : landing;
        worst = std::max(worst, anchorGap(*joint));
    }
    EXPECT_TRUE(joint->connected());
    EXPECT_LT(airborne, 0.02f);
    EXPECT_LT(landing, 0.1f);
    EXPECT_LT(anchorGap(*joint), 0.005f);
    EXPECT_LT(a.transform().position().y, 0.5f);  // they did fall, onto the ground
    EXPECT_GT(a.transform().position().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(JointKinds, JointPair,
                         ::testing::Values(PairCase{"Hinge", true}, PairCase{"ConeTwist", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joint, HingeTurnsOnlyAboutItsAxisAndWithinItsLimits) {
    // A bar hanging from the world by a hinge about z, kicked hard about z and x.
    ff::GameObject& bar = boxAt(world, "Bar", {0.0f, 5.0f, 0.0f}, {0.2f, 1.0f, 0.2f});
    ff::Rigidbody& body = addBody(bar);
    auto& hinge = bar.addComponent<ff::HingeJoint>();
    hinge.anchor = {0.0f, 0.5f, 0.0f};
    hinge.axis = {0.0f, 0.0f, 1.0f};
    hinge.useLimits = true;
    hinge.minAngle = -30.0f;
    hinge.maxAngle = 30.0f;
    runFixedSteps(1);
    body.setAngularVelocity({4.0f, 0.0f, 8.0f});
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        runFixedSteps(1);
        const glm::vec3 down = bar.transform().rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
        EXPECT_NEAR(down.z, 0.0f, 0.02f) << "step " << i;  // stays in the hinge's plane
        widest = std::max(widest, glm::degrees(std::atan2(std::abs(down.x), -down.y)));
        EXPECT_LT(anchorGap(hinge), 0.02f);
    }
    EXPECT_GT(widest, 20.0f);
    EXPECT_LT(widest, 35.0f);
}

TEST_F(Joint, ConeTwistKeepsTheSwingInsideItsCone) {
    ff::GameObject& bar = boxAt(world, "Bar", {0.0f, 5.0f, 0.0f}, {0.2f, 1.0f, 0.2f});
    ff::Rigidbody& body = addBody(bar);
    auto& cone = bar.addComponent<ff::ConeTwistJoint>();
    cone.anchor = {0.0f, 0.5f, 0.0f};
    cone.axis = {0.0f, -1.0f, 0.0f};
    cone.swingLimit1 = cone.swingLimit2 = 25.0f;
    runFixedSteps(1);
    body.setAngularVelocity({6.0f, 0.0f, 6.0f});
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        runFixedSteps(1);
        const glm::vec3 down = bar.transform().rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
        EXPECT_LT(anchorGap(cone), 0.02f);
    }
    EXPECT_GT(widest, 15.0f);
    EXPECT_LT(widest, 32.0f);
}

TEST_F(Joint, RemovingAConnectedBodyDisconnectsCleanly) {
    ff::GameObject& a = boxAt(world, "A", {0.0f, 5.0f, 0.0f});
    ff::GameObject& b = boxAt(world, "B", {1.0f, 5.0f, 0.0f});
    addBody(a, 1.0f, false);
    ff::Rigidbody& bodyB = addBody(b);
    auto& hinge = b.addComponent<ff::HingeJoint>();
    hinge.connectedBody = *a.getComponent<ff::Rigidbody>();
    hinge.anchor = {-0.5f, 0.0f, 0.0f};
    runFixedSteps(5);
    EXPECT_TRUE(hinge.connected());
    EXPECT_NEAR(b.transform().position().y, 5.0f, 0.05f);  // held up by A, which floats
    world.destroyImmediate(a);
    runFixedSteps(10);
    EXPECT_FALSE(hinge.connected());
    EXPECT_LT(bodyB.velocity().y, -1.0f);  // falls freely now
    world.destroy(b);
    runFixedSteps(2);
}

TEST_F(Joint, JointWithoutABodyOnItsObjectWarnsOnceAndWaits) {
    ff::GameObject& post = boxAt(world, "Post", {0.0f, 0.0f, 0.0f});
    auto& hinge = post.addComponent<ff::HingeJoint>();
    const std::uint64_t before = ff::log::since(0).next;
    runFixedSteps(3);
    std::vector<std::string> warnings;
    for (const ff::log::Line& line : ff::log::since(before).lines) warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("on 'Post': needs a simulated Rigidbody on its object"), std::string::npos);
    EXPECT_FALSE(hinge.connected());
    addBody(post);
    runFixedSteps(1);
    EXPECT_TRUE(hinge.connected());
}

// --- rag-dolls --------------------------------------------------------------------------------

class JointRagdoll : public Joint {
protected:
    fftest::RagdollFigure figure = fftest::buildRagdoll(world, "Character", {0.0f, 0.0f, 0.0f}, true);
};

TEST_F(JointRagdoll, InertFigureFollowsItsAnimatedTransforms) {
    ground();
    auto& walk = figure.root->addComponent<fftest::FixedMover>();
    walk.perStep = {0.04f, 0.0f, 0.0f};  // 2 m/s
    ff::GameObject& arm = figure.bodies[3]->gameObject();  // the left upper arm
    arm.transform().setLocalEulerAngles({0.0f, 0.0f, 40.0f});  // a posed arm stays posed
    runFixedSteps(50);
    EXPECT_NEAR(figure.root->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(figure.bodies[0]->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 40.0f, 1e-3f);
    for (const ff::Rigidbody* body : figure.bodies) EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);
}

TEST_F(JointRagdoll, ActivatedFigureCarriesItsSpeedAndFallsInOnePiece) {
    ground();
    auto& walk = figure.root->addComponent<fftest::FixedMover>();
    walk.perStep = {0.04f, 0.0f, 0.0f};
    runFixedSteps(20);
    walk.setEnabled(false);
    figure.ragdoll->activate();
    EXPECT_TRUE(figure.ragdoll->isActive());
    const float startX = figure.bodies[0]->transform().position().x;
    runFixedSteps(1);
    EXPECT_NEAR(figure.bodies[0]->velocity().x, 2.0f, 0.1f);
    EXPECT_LT(figure.bodies[0]->velocity().y, 0.0f);

    // At the landing a limb caught under the torso stretches its shoulder by a few centimetres
    // for a moment; at rest every joint is closed again.
    float gap = 0.0f;
    for (int i = 0; i < 200; ++i) {  // four seconds
        runFixedSteps(1);
        gap = std::max(gap, largestGap(figure.joints));
    }
    EXPECT_LT(gap, 0.06f);
    EXPECT_LT(largestGap(figure.joints), 0.01f);
    EXPECT_GT(figure.bodies[0]->transform().position().x, startX + 0.5f);  // kept going
    EXPECT_LT(figure.bodies[0]->transform().position().y, 0.5f);          // fell down
    for (const ff::Rigidbody* body : figure.bodies) {
        SCOPED_TRACE(body->gameObject().name());
        EXPECT_GT(body->transform().position().y, 0.0f);  // nothing sank through the ground
        EXPECT_LT(glm::length(body->velocity()), 0.2f);   // and it has come to rest
    }
}

TEST_F(JointRagdoll, TriggersDoNotReportTheBonesOfAnInertFigure) {
    // A runner's own trigger box around its figure, as the crowd's characters carry.
    fftest::boxAt(world, "Runner Box", {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f, 2.0f, 1.0f), true)
        .addComponent<fftest::TriggerLog>();
    runFixedSteps(5);
    EXPECT_TRUE(fftest::heardBy("Runner Box").empty());
    // Active, the bones are bodies like any other.
    figure.ragdoll->activate();
    runFixedSteps(2);
    EXPECT_EQ(fftest::heardBy("Runner Box").size(), figure.bodies.size());
}

TEST_F(JointRagdoll, RemovingTheFigureMidFallIsClean) {
    ground();
    figure.ragdoll->activate();
    runFixedSteps(20);
    // A forearm first, in the middle of the fall, then the rest. The spine, neck and left
    // shoulder (the first three joints) are still there and still hold.
    world.destroyImmediate(figure.bodies[4]->gameObject());
    runFixedSteps(10);
    EXPECT_LT(largestGap({figure.joints.begin(), figure.joints.begin() + 3}), 0.05f);
    world.destroy(*figure.root);
    runFixedSteps(5);
    EXPECT_EQ(world.find("Character"), nullptr);
}

}  // namespace
