// Rigid bodies: gravity and its switch, forces and their modes, frozen axes, compound shapes
// from child colliders, bodies added and taken away at run time, kinematic bodies and
// teleports, and the data fields as registered.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/fields.h"
#include "tests/engine/physics/physics_support.h"
#include "tests/support/game_types.h"
#include "tests/support/near.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using fftest::addBody;
using fftest::boxAt;

namespace {

using fftest::expectNear;

// Runs bodies through fixed steps of 0.02 s, 50 to the second, and compares where they end up and
// how fast they move with values worked out by hand. Most tests set up boxes and bodies, step a
// set number of times and then read the transform or velocity; the force and frozen-axis tests do
// this once per table row. The data tests at the end need no world: they read JSON through the
// registered field descriptions into bare components. kStep turns step counts into seconds in the
// expected values.
constexpr float kStep = ff::PhysicsWorld::kStepSeconds;

// The ground is only there when a test asks for it; without it nothing stops a falling body, and a
// floating one touches nothing.
class PhysicsBody : public fftest::PhysicsTest {
protected:
    // A 20 m ground slab whose top is at y = 0.
    void ground() { boxAt(world, "Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}); }
};

// --- gravity ----------------------------------------------------------------------------------

TEST_F(PhysicsBody, FallsUnderGravityAtTheWorldsRate) {
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 10.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate);
    // Each step updates the velocity before the position, so the drop is 9.81 * 0.02 * 0.02 * (1 +
    // ... + 50) = 5.0 m, about 0.1 more than the exact 4.9 and inside the 0.15 tolerance.
    runFixedSteps(50);  // one second
    EXPECT_NEAR(body.velocity().y, -9.81f, 0.01f);
    // Semi-implicit steps fall a little further than the exact half g t squared.
    EXPECT_NEAR(crate.transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(PhysicsBody, BodyWithoutGravityStaysUntilGravityIsSwitchedOn) {
    ff::GameObject& crate = boxAt(world, "Crate", {1.0f, 5.0f, 2.0f});
    ff::Rigidbody& body = addBody(crate, 1.0f, false);
    // Three seconds without motion, so the body falls asleep. The exact comparisons below mean
    // that not even a rounding drift is accepted.
    runFixedSteps(150);
    EXPECT_EQ(crate.transform().position(), glm::vec3(1.0f, 5.0f, 2.0f));
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(body.isSleeping());  // at rest long enough to be set aside

    // The body is asleep here, and sleeping bodies are not moved, so changing the field has to
    // wake it as well.
    body.useGravity = true;
    // Half a second: the speed reaches 4.9 m/s and the crate drops about 1.28 m, to 3.72.
    runFixedSteps(25);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.5f, 0.01f);
    EXPECT_LT(crate.transform().position().y, 4.0f);
    EXPECT_FLOAT_EQ(crate.transform().position().x, 1.0f);
}

TEST_F(PhysicsBody, BodyComesToRestOnTheGround) {
    ground();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 3.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate);
    runFixedSteps(150);
    // Half the crate's height above the ground's top at y = 0.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(body.velocity()), 0.01f);
}

// --- forces -----------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    // Decides how push is read: as a force, an acceleration, an impulse or a change of velocity.
    // The first two are scaled by the step's length, and only force and impulse are divided by the
    // mass.
    ff::ForceMode mode;
    glm::vec3 push;
    glm::vec3 velocity;  // of a 2 kg body after one fixed step
};

class PhysicsForce : public PhysicsBody, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForce, ChangesVelocityAlongThePushByItsMode) {
    const ForceCase& c = GetParam();
    // Two kilograms, because with a mass of 1 the modes that divide by mass would look the same as
    // those that do not. Gravity is off so that all the velocity comes from the push.
    ff::Rigidbody& body = addBody(boxAt(world, "Crate", {0.0f, 0.0f, 0.0f}), 2.0f, false);
    // Pushed before its first step, so the push has to be kept until that step runs.
    body.addForce(c.push, c.mode);
    runFixedSteps(1);
    expectNear(body.velocity(), c.velocity, 1e-4f);
    // A force lasts one step; the body then coasts.
    runFixedSteps(1);
    // A force that stayed on would show here: the Force case would read 2 m/s along x instead of
    // 1.
    expectNear(body.velocity(), c.velocity, 1e-4f);
}

// Along x, Force gives 100 / 2 * 0.02 = 1 m/s, Acceleration 100 * 0.02 = 2, Impulse 4 / 2 = 2 and
// VelocityChange 4. The case names become part of the test names, so they must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PhysicsModes, PhysicsForce,
    ::testing::Values(
        ForceCase{"Force", ff::ForceMode::Force, {100.0f, 0.0f, -50.0f}, glm::vec3(100.0f, 0.0f, -50.0f) / 2.0f * kStep},
        ForceCase{"Acceleration", ff::ForceMode::Acceleration, {100.0f, 0.0f, -50.0f}, glm::vec3(100.0f, 0.0f, -50.0f) * kStep},
        ForceCase{"Impulse", ff::ForceMode::Impulse, {4.0f, 2.0f, -2.0f}, {2.0f, 1.0f, -1.0f}},
        ForceCase{"VelocityChange", ff::ForceMode::VelocityChange, {4.0f, 2.0f, -2.0f}, {4.0f, 2.0f, -2.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBody, ImpulseMovesTheBodyAlongItsDirection) {
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.0f, 0.0f});
    // At 1 kg the impulse equals the velocity, and 50 steps are one second, so the crate ends up
    // at the same numbers as the impulse.
    addBody(crate, 1.0f, false).addImpulse({3.0f, 0.0f, 4.0f});
    runFixedSteps(50);
    expectNear(crate.transform().position(), {3.0f, 0.0f, 4.0f}, 1e-3f);
}

TEST_F(PhysicsBody, KinematicBodyIgnoresForces) {
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate);
    body.isKinematic = true;
    // Lets the body enter the simulation as kinematic before it is pushed.
    runFixedSteps(1);
    body.addImpulse({5.0f, 5.0f, 5.0f});
    runFixedSteps(10);
    EXPECT_EQ(crate.transform().position(), glm::vec3(0.0f));
}

// --- frozen axes ------------------------------------------------------------------------------

struct FreezeCase {
    const char* name;
    ff::AxisFlags position;
    // Goes to freezeAll. The All case leaves the position flags off, so this switch has to hold
    // the body alone.
    bool all;
    glm::vec3 moved;  // which axes move under a (1, 1, 1) impulse: 1 or 0
};

class PhysicsFreeze : public PhysicsBody, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(PhysicsFreeze, FrozenAxesDoNotMoveUnderImpulses) {
    const FreezeCase& c = GetParam();
    ff::GameObject& crate = boxAt(world, "Crate", {1.0f, 2.0f, 3.0f});
    ff::Rigidbody& body = addBody(crate);
    // Set before the first step, so the very first impulse already meets the frozen axes.
    body.freezePosition = c.position;
    body.freezeAll = c.all;
    body.useGravity = false;
    body.addImpulse({1.0f, 1.0f, 1.0f});
    runFixedSteps(10);
    body.addImpulse({-3.0f, 2.0f, 0.5f});  // once simulated too
    runFixedSteps(10);
    const glm::vec3 moved = crate.transform().position() - glm::vec3(1.0f, 2.0f, 3.0f);
    // Free axes move 0.2 m in the first ten steps. The second impulse then makes the velocity (-2,
    // 3, 1.5), so the net moves are -0.2, 0.8 and 0.5; x ends up negative, hence the abs below.
    for (int axis = 0; axis < 3; ++axis) {
        // Frozen axes must match exactly: a correction that pulled the body back after a drift
        // would leave a trace.
        if (c.moved[axis] == 0.0f)
            EXPECT_EQ(moved[axis], 0.0f) << "axis " << axis;
        else
            EXPECT_GT(std::abs(moved[axis]), 0.05f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsAxes, PhysicsFreeze,
    ::testing::Values(FreezeCase{"None", {}, false, {1, 1, 1}},
                      FreezeCase{"X", {true, false, false}, false, {0, 1, 1}},
                      FreezeCase{"YZ", {false, true, true}, false, {1, 0, 0}},
                      FreezeCase{"All", {}, true, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBody, FrozenRotationKeepsABodyLevelWhenItLandsOffCentre) {
    ground();
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        // Both rounds share one world, so the two setups stand 10 m apart and cannot touch.
        const float z = frozen ? 5.0f : -5.0f;
        boxAt(world, "Post", {0.0f, 0.5f, z}, {0.2f, 1.0f, 0.2f});
        // Reaches from x = -0.2 to 1.8 while the post ends at 0.1, so the post catches it far from
        // its centre at 0.8 and tips it unless rotation is frozen.
        ff::GameObject& plank = boxAt(world, "Plank", {0.8f, 2.0f, z}, {2.0f, 0.2f, 0.5f});
        ff::Rigidbody& body = addBody(plank);
        body.freezeRotation = frozen ? ff::AxisFlags{true, true, true} : ff::AxisFlags{};
        // The 0.9 m fall to the post's top takes about 0.43 s; the rest of the 0.8 s is for
        // tipping.
        runFixedSteps(40);
        // The total angle away from the unrotated pose, about whatever axis the plank turned.
        const float tilt = glm::degrees(glm::angle(plank.transform().rotation()));
        if (frozen)
            EXPECT_LT(tilt, 1e-3f);
        else
            EXPECT_GT(tilt, 5.0f);
    }
}

// --- shapes -----------------------------------------------------------------------------------

TEST_F(PhysicsBody, AddingABodyAtRunTimeMakesTheObjectsCollidersFall) {
    ground();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 2.0f, 0.0f});
    // Without a body the box is a fixed obstacle. Stepping first puts it into the simulation as
    // one, so addBody has to take over a collider already in use.
    runFixedSteps(10);
    EXPECT_EQ(crate.transform().position().y, 2.0f);
    addBody(crate);
    runFixedSteps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBody, ChildCollidersFormTheBodysShape) {
    // The body's own object has no collider; a child's box hangs 1 m below it. The compound
    // rests on the child's box, so the object stops 1.25 m above the ground.
    ground();
    ff::GameObject& cart = world.createObject("Cart");
    cart.transform().setPosition({0.0f, 4.0f, 0.0f});
    // Placed in world space and then parented. The test relies on setParent keeping the world
    // position, which puts the box 1 m below the cart.
    ff::GameObject& wheel = boxAt(world, "Wheel", {0.0f, 3.0f, 0.0f}, glm::vec3(0.5f));
    wheel.setParent(&cart);
    // A child with a body of its own is not part of the cart.
    ff::GameObject& balloon = boxAt(world, "Balloon", {0.0f, 6.0f, 0.0f});
    balloon.setParent(&cart);
    // Without gravity its own body holds it at 6 while its parent falls 2.75 m, so the fall must
    // not carry it along.
    addBody(balloon, 1.0f, false);
    addBody(cart);
    runFixedSteps(120);
    EXPECT_NEAR(cart.transform().position().y, 1.25f, 0.02f);
    EXPECT_NEAR(wheel.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(balloon.transform().position().y, 6.0f, 1e-3f);
}

TEST_F(PhysicsBody, ScaledColliderRestsAtItsScaledSize) {
    ground();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 3.0f, 0.0f});
    // Half of the scaled 3 m height is 1.5; a shape that ignored the scale would come to rest at
    // 0.5.
    crate.transform().setLocalScale({1.0f, 3.0f, 1.0f});
    addBody(crate);
    runFixedSteps(120);
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.02f);
}

// --- taking part and leaving ------------------------------------------------------------------

TEST_F(PhysicsBody, DeactivatedBodyStopsAndResumesWithItsVelocity) {
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate, 1.0f, false);
    body.setVelocity({1.0f, 0.0f, 0.0f});
    runFixedSteps(10);
    crate.setActive(false);
    const glm::vec3 stopped = crate.transform().position();
    runFixedSteps(10);
    EXPECT_EQ(crate.transform().position(), stopped);
    crate.setActive(true);
    // Read before any further step, so the velocity must have been kept through the inactive time
    // and not rebuilt by the simulation.
    EXPECT_EQ(body.velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    runFixedSteps(10);
    EXPECT_NEAR(crate.transform().position().x, stopped.x + 10 * kStep, 1e-4f);
}

TEST_F(PhysicsBody, RemovedBodyLeavesItsCollidersStandingWhereTheyAre) {
    ground();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 5.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate);
    // After 0.4 s the crate has dropped about 0.8 m and is still in the air, so only losing its
    // body can stop it there.
    runFixedSteps(20);
    world.destroy(body);
    // The destroy is a request; this step lets it take effect before the height is noted.
    runFixedSteps(1);
    const float height = crate.transform().position().y;
    runFixedSteps(20);
    EXPECT_EQ(crate.transform().position().y, height);
    // The crate still blocks other bodies.
    ff::GameObject& ball = boxAt(world, "Ball", {0.0f, height + 2.0f, 0.0f});
    addBody(ball);
    runFixedSteps(100);
    EXPECT_NEAR(ball.transform().position().y, height + 1.0f, 0.02f);
}

TEST_F(PhysicsBody, PushedBodyWithoutPhysicsKeepsItsVelocity) {
    // A world with no physics service: bodies are inert but keep what they are told.
    ff::World bare;
    ff::GameObject& crate = bare.createObject("Crate");
    ff::Rigidbody& body = crate.addComponent<ff::Rigidbody>();
    body.setVelocity({0.0f, 2.0f, 0.0f});
    body.addImpulse({5.0f, 0.0f, 0.0f});
    bare.step();
    // The velocity that was set reads back unchanged: with nothing to simulate it, the impulse
    // adds nothing.
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_FALSE(body.isSleeping());
}

// --- moved by game code -----------------------------------------------------------------------

TEST_F(PhysicsBody, SettingTheTransformOfADynamicBodyTeleportsIt) {
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.0f, 0.0f});
    ff::Rigidbody& body = addBody(crate, 1.0f, false);
    body.setVelocity({0.0f, 0.0f, 1.0f});
    runFixedSteps(5);
    // Also puts z back to 0, where five steps had brought it to 0.1. The velocity is not touched,
    // so five more steps at 1 m/s give z = 0.1 again.
    crate.transform().setPosition({10.0f, 0.0f, 0.0f});
    runFixedSteps(5);
    expectNear(crate.transform().position(), {10.0f, 0.0f, 5 * kStep}, 1e-4f);
}

TEST_F(PhysicsBody, KinematicBodyFollowsItsTransformPushesAndReportsItsSpeed) {
    ground();
    ff::GameObject& pusher = boxAt(world, "Pusher", {-3.0f, 0.5f, 0.0f});
    ff::Rigidbody& pusherBody = addBody(pusher);
    pusherBody.isKinematic = true;
    // Runs ahead of the physics step, 0.04 m each time: 100 steps carry the pusher from -3 to 1.
    // Nothing sets its velocity, so the 2 m/s has to come from the movement itself.
    pusher.addComponent<fftest::FixedMover>().perStep = {0.04f, 0.0f, 0.0f};  // 2 m/s
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.5f, 0.0f});
    addBody(crate);
    runFixedSteps(100);
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(pusherBody.velocity().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 1.5, so the crate's centre must be at about 2 or beyond.
    EXPECT_GT(crate.transform().position().x, 1.9f);  // pushed ahead of the pusher
}

// --- data -------------------------------------------------------------------------------------

class PhysicsData : public ::testing::Test {
protected:
    // Reads one field of a registered type from JSON, as a scene file would.
    template <typename T>
    void read(const char* type, const char* field, const char* json, T& into) const {
        const ff::ComponentType* t = types->componentByName(type);
        // A fatal assertion only leaves this helper, not the calling test. It also needs a void
        // function, which is why the value is returned through into.
        ASSERT_NE(t, nullptr) << type;
        const ff::FieldInfo* f = t->field(field);
        ASSERT_NE(f, nullptr) << field;
        ff::FieldContext ctx("scene.json");
        // Adds the field's name to the path in error messages, as in "scene.json: /freezeAll". It
        // is a named variable so that it lasts until the read is done.
        auto scope = ctx.at(field);
        f->read(into, nlohmann::json::parse(json), ctx);
    }

    // Holds only what registerPhysicsComponents registers, built afresh for each test.
    const std::shared_ptr<const ff::TypeRegistry> types =
        fftest::typesOf(ff::registerPhysicsComponents);
};

TEST_F(PhysicsData, ComponentsAreRegisteredWithTheirFields) {
    // The lists are compared in order, so adding, renaming or moving a field in one of these types
    // means changing its row too. A registered type without a row is not noticed.
    const std::map<std::string, std::vector<std::string>> expected{
        {"BoxCollider", {"center", "size", "isTrigger"}},
        {"SphereCollider", {"center", "radius", "isTrigger"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezePosition",
                       "freezeRotation", "freezeAll"}},
        {"HingeJoint", {"connectedBody", "anchor", "axis", "enableCollision", "useLimits", "minAngle", "maxAngle"}},
        {"ConeTwistJoint", {"connectedBody", "anchor", "axis", "enableCollision", "swingLimit1",
                            "swingLimit2", "twistLimit"}},
        {"Ragdoll", {}}};
    for (const auto& [type, fields] : expected) {
        const ff::ComponentType* t = types->componentByName(type);
        ASSERT_NE(t, nullptr) << type;
        std::vector<std::string> names;
        for (const ff::FieldInfo& f : t->fields) names.push_back(f.name);
        EXPECT_EQ(names, fields) << type;
        EXPECT_TRUE(static_cast<bool>(t->create)) << type;
    }
}

TEST_F(PhysicsData, AxisSwitchesAndCapsuleDirectionsReadFromData) {
    // A body without an object or world is enough, since reading only fills in the field.
    ff::Rigidbody body;
    read("Rigidbody", "freezePosition", "[false, true, false]", body);
    EXPECT_EQ(body.freezePosition, (ff::AxisFlags{false, true, false}));
    ff::CapsuleCollider capsule;
    read("CapsuleCollider", "direction", "2", capsule);
    EXPECT_EQ(capsule.direction, ff::CapsuleAxis::Z);
}

TEST_F(PhysicsData, BadValuesFailNamingTheFieldAndWhatWasExpected) {
    // The message is looked for as a part of the error text, so a row may give just its beginning.
    struct Case {
        const char* type;
        const char* field;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"Rigidbody", "freezeRotation", "[true, false]",
         "scene.json: /freezeRotation: expected an array of three booleans [x, y, z], got an array"},
        {"Rigidbody", "freezeAll", "1", "scene.json: /freezeAll: expected a boolean, got a number"},
        {"Rigidbody", "freezePosition", "[true, 0, false]", "scene.json: /freezePosition/1: expected a boolean"},
        {"CapsuleCollider", "direction", "3", "scene.json: /direction: expected 0, 1 or 2 (the x, y or z axis), got 3"},
        {"CapsuleCollider", "direction", "\"y\"", "scene.json: /direction: expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.json);
        // Made through the registry and read as a plain Component, so the field's reader has to
        // find the concrete type itself.
        std::unique_ptr<ff::Component> component = types->componentByName(c.type)->create();
        try {
            read(c.type, c.field, c.json, *component);
            // Reached only if the bad value was accepted. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ff::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
