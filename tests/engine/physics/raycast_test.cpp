// Ray casts: the nearest solid, enabled collider wins; triggers, disabled and removed colliders
// are never hit; hits report the collider, its object, the point, the normal and the distance.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/visual/camera.h"
#include "tests/engine/physics/physics_support.h"
#include "tests/support/near.h"

#include <gtest/gtest.h>

using fftest::boxAt;

namespace {

using fftest::expectNear;

// Casts rays at boxes and a sphere, mostly along z, and checks what comes back. Expected distances
// are the centre less half the size less the ray's start. A miss gives an empty result, so each
// test asserts the hit before it reads through it. Several tests cast without any step first,
// which holds only if a cast sees colliders the simulation has not stepped yet.
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

using Raycast = fftest::PhysicsTest;

TEST_F(Raycast, NearestOfOverlappingCollidersWinsWithPointNormalAndDistance) {
    // Created far first, so the order of creation is not what decides.
    boxAt(world, "Far", {0.0f, 0.0f, 10.0f});
    // Spans z 4.6 to 6.6 and overlaps Near, which spans 4 to 6, so only the front faces tell them
    // apart.
    boxAt(world, "Middle", {0.0f, 0.0f, 5.6f}, glm::vec3(2.0f));
    ff::GameObject& near = boxAt(world, "Near", {0.0f, 0.0f, 5.0f}, glm::vec3(2.0f));
    // The direction is three units long, yet the distance must come out as 4 world units, not a
    // third of that.
    const auto hit = physics.raycast({0.0f, 0.5f, 0.0f}, kForward * 3.0f);  // any length will do
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &near);
    EXPECT_EQ(hit->collider.get(), near.getComponent<ff::Collider>());
    expectNear(hit->point, {0.0f, 0.5f, 4.0f}, 1e-3f);
    expectNear(hit->normal, {0.0f, 0.0f, -1.0f}, 1e-3f);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

TEST_F(Raycast, TriggersDisabledAndRemovedCollidersAreNeverHit) {
    // Each box in front of the wall is out for a different reason; the first thing left to hit is
    // the wall's face at 5.5.
    boxAt(world, "Trigger", {0.0f, 0.0f, 2.0f}, glm::vec3(1.0f), true);
    boxAt(world, "Disabled", {0.0f, 0.0f, 3.0f}).getComponent<ff::BoxCollider>()->setEnabled(false);
    boxAt(world, "Inactive", {0.0f, 0.0f, 4.0f}).setActive(false);
    ff::GameObject& removed = boxAt(world, "Removed", {0.0f, 0.0f, 5.0f});
    boxAt(world, "Wall", {0.0f, 0.0f, 6.0f});
    // Puts the boxes through a step first, so Removed has to be taken out rather than never having
    // entered.
    runFixedSteps(1);
    world.destroy(removed);  // requested: out of the simulation before the frame ends
    const auto hit = physics.raycast({0.0f, 0.0f, 0.0f}, kForward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Wall");
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
}

TEST_F(Raycast, MaxDistanceCutsTheRayShort) {
    boxAt(world, "Wall", {0.0f, 0.0f, 100.0f});
    // The wall's near face is at 99.5: a reach of 99 stops half a metre short, and 99.6 just gets
    // there.
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, kForward, 99.0f));
    EXPECT_TRUE(physics.raycast({0.0f, 0.0f, 0.0f}, kForward, 99.6f));
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, -kForward));
    // Zero means a ray of no length, not one without a limit.
    EXPECT_FALSE(physics.raycast({0.0f, 0.0f, 0.0f}, kForward, 0.0f));
    // An endless ray from far outside everything still reaches it.
    const auto hit = physics.raycast({0.0f, 0.0f, -5000.0f}, kForward);
    ASSERT_TRUE(hit);
    // 5000 + 99.5. The tolerance is wider because floats are coarser at this size.
    EXPECT_NEAR(hit->distance, 5099.5f, 0.05f);
}

TEST_F(Raycast, ZeroOrNonFiniteDirectionIsAnError) {
    EXPECT_THROW(physics.raycast({0.0f, 0.0f, 0.0f}, glm::vec3(0.0f)), std::invalid_argument);
    EXPECT_THROW(physics.raycast({0.0f, 0.0f, 0.0f}, {0.0f, NAN, 1.0f}), std::invalid_argument);
}

TEST_F(Raycast, SeesCollidersAsTheyAreNowNotAtTheLastStep) {
    ff::GameObject& door = boxAt(world, "Door", {0.0f, 0.0f, 3.0f});
    runFixedSteps(1);
    // No step follows the move, so a cast against the last step's pose would report 2.5 instead of
    // 6.
    door.transform().setPosition({0.0f, 0.0f, 8.0f});
    door.transform().setLocalScale({1.0f, 1.0f, 4.0f});
    ff::GameObject& fresh = boxAt(world, "Fresh", {5.0f, 0.0f, 3.0f});
    const auto moved = physics.raycast({0.0f, 0.0f, 0.0f}, kForward);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 6.0f, 1e-3f);  // 8 less half of the scaled 4 m
    const auto created = physics.raycast({5.0f, 0.0f, 0.0f}, kForward);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->object.get(), &fresh);
}

TEST_F(Raycast, HitOnABodysChildColliderReportsThatCollider) {
    ff::GameObject& cart = boxAt(world, "Cart", {0.0f, 0.0f, 5.0f});
    ff::GameObject& flag = world.createObject("Flag", &cart);
    flag.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
    auto& pole = flag.addComponent<ff::SphereCollider>();
    pole.radius = 0.3f;
    fftest::addBody(cart, 1.0f, false);
    runFixedSteps(1);
    // Passes above the cart's box and meets only the sphere, at 5 - 0.3 = 4.7. The body holds both
    // shapes, so the hit has to be traced to the child that owns the one struck.
    const auto top = physics.raycast({0.0f, 2.0f, 0.0f}, kForward);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->collider.get(), &pole);
    EXPECT_EQ(top->object.get(), &flag);
    EXPECT_NEAR(top->distance, 4.7f, 1e-3f);
    const auto bottom = physics.raycast({0.0f, 0.0f, 0.0f}, kForward);
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->object.get(), &cart);
}

TEST_F(Raycast, FromScreenFollowsTheCamerasRay) {
    ff::GameObject& eye = world.createObject("Eye");
    auto& camera = eye.addComponent<ff::Camera>();
    boxAt(world, "Target", {0.0f, 0.0f, 10.0f});
    const glm::vec2 screen{800.0f, 600.0f};
    const auto centre = physics.raycastFromScreen(camera, screen * 0.5f, screen);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->object->name(), "Target");
    // The distance counts from the near plane, where the ray starts, not from the camera.
    EXPECT_NEAR(centre->distance, 9.5f - camera.nearClip, 1e-3f);
    EXPECT_FALSE(physics.raycastFromScreen(camera, {10.0f, 10.0f}, screen));
    // Turned to face the target from the side.
    eye.transform().setPosition({-10.0f, 0.0f, 10.0f});
    eye.transform().lookAt({0.0f, 0.0f, 10.0f});
    const auto side = physics.raycastFromScreen(camera, screen * 0.5f, screen);
    ASSERT_TRUE(side);
    // Looking along +x, the ray meets the box's -x face.
    expectNear(side->normal, {-1.0f, 0.0f, 0.0f}, 1e-3f);
}

}  // namespace
