// Trigger entries: once per entry on both sides, however the colliders move, and never for
// colliders that are disabled or removed, even by another entry's call in the same step.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/engine/physics/physics_support.h"

#include <gtest/gtest.h>

using fftest::boxAt;
using fftest::FixedMover;
using fftest::heardBy;
using fftest::TriggerLog;
using Names = std::vector<std::string>;

namespace {

// Builds small scenes in a physics world, advances them by fixed steps and compares the names each
// side heard, in order, with the expected list. A typical test makes a gate and a runner, moves or
// removes one of them, calls runFixedSteps and then reads the record with heardBy. Entries are
// delivered inside a fixed step, so a change of position or state shows only after a step has run.
// The record is asked for by name, which still works once the object itself is destroyed. The
// parameterised fixtures rerun one scenario for several kinds of meeting or removal.
class TriggerEnter : public fftest::PhysicsTest {
protected:
    // A 2 m gate at the origin.
    TriggerLog& gate(bool trigger = true) {
        // Hands back the log, not the object, so that a test can set onEnter on it; the object is
        // reached through gameObject().
        return boxAt(world, "Gate", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f), trigger).addComponent<TriggerLog>();
    }
    // A small box that moves into the gate along x.
    ff::GameObject& runner(const std::string& name, float x, bool trigger = false) {
        // The gate reaches 1 m from the origin and the runner 0.25 m from its own centre, so the
        // two overlap while x is between -1.25 and 1.25. A test that asks what the runner heard
        // must add the TriggerLog itself.
        return boxAt(world, name, {x, 0.0f, 0.0f}, glm::vec3(0.5f), trigger);
    }
};

// --- how the colliders meet ------------------------------------------------------------------

struct MeetingCase {
    const char* name;
    bool runnerTrigger;
    bool gateTrigger;
    bool byBody;  // the runner is a body with a velocity, otherwise moved by its transform
    // Holds for both sides alike: one entry each, or none.
    bool enters;
};

class TriggerMeeting : public TriggerEnter, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(TriggerMeeting, EntersOnceOnBothSidesWhenOneIsATrigger) {
    const MeetingCase& c = GetParam();
    gate(c.gateTrigger);
    ff::GameObject& r = runner("Runner", -4.0f, c.runnerTrigger);
    r.addComponent<TriggerLog>();
    if (c.byBody) {
        // A trigger pushes nothing, so the body passes through; a solid gate would stop it.
        fftest::addBody(r, 1.0f, false).setVelocity({3.0f, 0.0f, 0.0f});
    } else {
        r.addComponent<FixedMover>().perStep = {0.06f, 0.0f, 0.0f};
    }
    runFixedSteps(140);  // 8.4 m: in, through and out
    // Proves that the runner came out on the far side; without this, a runner that never reached
    // the gate would satisfy the case that expects silence.
    EXPECT_GT(r.transform().position().x, 2.0f);
    EXPECT_EQ(heardBy("Gate"), c.enters ? Names{"Runner"} : Names{});
    EXPECT_EQ(heardBy("Runner"), c.enters ? Names{"Gate"} : Names{});
}

// Two solids are tried by transform alone, since a solid gate would hold a body back from the x >
// 2 check. The names become test name suffixes, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    TriggerPairs, TriggerMeeting,
    ::testing::Values(MeetingCase{"SolidIntoTriggerByTransform", false, true, false, true},
                      MeetingCase{"TriggerIntoSolidByTransform", true, false, false, true},
                      MeetingCase{"TriggerIntoTriggerByTransform", true, true, false, true},
                      MeetingCase{"SolidIntoSolidByTransform", false, false, false, false},
                      MeetingCase{"SolidBodyIntoTrigger", false, true, true, true},
                      MeetingCase{"TriggerBodyIntoTrigger", true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The zone spans y from -3.5 to -2.5. The crate gets there at roughly 7 m/s, about 0.14 m per
// step, so several steps see the overlap and still only one entry may be heard.
TEST_F(TriggerEnter, FallingBodyEntersTriggerBelowOnce) {
    boxAt(world, "Zone", {0.0f, -3.0f, 0.0f}, {4.0f, 1.0f, 4.0f}, true).addComponent<TriggerLog>();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 0.0f, 0.0f});
    fftest::addBody(crate);
    runFixedSteps(60);  // 1.2 s: falls about 7 m, through the zone
    EXPECT_LT(crate.transform().position().y, -4.0f);
    EXPECT_EQ(heardBy("Zone"), Names{"Crate"});
}

// --- entries over time ------------------------------------------------------------------------

TEST_F(TriggerEnter, StayingInsideDoesNotRepeatButLeavingAndReenteringDoes) {
    gate();
    ff::GameObject& r = runner("Runner", -3.0f);
    r.addComponent<TriggerLog>();
    // Each position gets a step of its own, so the world sees four overlapping states in a row and
    // must count them as one stay.
    for (float x : {0.0f, 0.2f, -0.2f, 0.0f}) {  // in, and moving about inside
        r.transform().setPosition({x, 0.0f, 0.0f});
        runFixedSteps(1);
    }
    EXPECT_EQ(heardBy("Gate"), Names{"Runner"});
    r.transform().setPosition({-3.0f, 0.0f, 0.0f});
    // This step is what makes the world notice the exit. Without it the runner would be inside at
    // two successive steps and no second entry would be due.
    runFixedSteps(1);
    r.transform().setPosition({0.0f, 0.0f, 0.0f});
    runFixedSteps(1);
    EXPECT_EQ(heardBy("Gate"), (Names{"Runner", "Runner"}));
    EXPECT_EQ(heardBy("Runner"), (Names{"Gate", "Gate"}));
}

TEST_F(TriggerEnter, OverlapAtCreationEntersAtTheNextFixedStep) {
    gate();
    runFixedSteps(2);
    runner("Runner", 0.0f);
    // Creating the overlap reports nothing by itself; the entry waits for the step below.
    EXPECT_TRUE(heardBy("Gate").empty());
    runFixedSteps(1);
    EXPECT_EQ(heardBy("Gate"), Names{"Runner"});
    runFixedSteps(3);
    EXPECT_EQ(heardBy("Gate"), Names{"Runner"});
}

TEST_F(TriggerEnter, OverlapWhenEnabledEntersAtTheNextFixedStep) {
    gate();
    ff::GameObject& r = runner("Runner", 0.0f);
    auto& box = *r.getComponent<ff::BoxCollider>();
    runFixedSteps(1);
    // Disabling ends the stay without moving the runner, and three steps while disabled add
    // nothing. Enabling then counts as a fresh entry, which is why the final list has two names.
    box.setEnabled(false);
    runFixedSteps(3);
    EXPECT_EQ(heardBy("Gate"), Names{"Runner"});
    box.setEnabled(true);
    runFixedSteps(1);
    EXPECT_EQ(heardBy("Gate"), (Names{"Runner", "Runner"}));
}

// Same rule as for a disabled collider, but through the whole object: deactivation forgets the
// overlap, so the runner enters a second time without having moved.
TEST_F(TriggerEnter, ObjectReactivatedInsideEntersAgain) {
    gate();
    ff::GameObject& r = runner("Runner", 0.0f);
    runFixedSteps(1);
    r.setActive(false);
    runFixedSteps(2);
    r.setActive(true);
    runFixedSteps(1);
    EXPECT_EQ(heardBy("Gate"), (Names{"Runner", "Runner"}));
}

// The reach sphere of radius 2 contains both the player's own box and the hand at 0.5, so either
// pair would report an entry if it were not excluded. The hand has no body of its own and counts
// as part of the player's through its parent.
TEST_F(TriggerEnter, CollidersOnOneObjectOrOneBodyNeverEnterEachOther) {
    ff::GameObject& player = boxAt(world, "Player", {0.0f, 0.0f, 0.0f});
    auto& reach = player.addComponent<ff::SphereCollider>();
    reach.isTrigger = true;
    reach.radius = 2.0f;
    player.addComponent<TriggerLog>();
    ff::GameObject& hand = boxAt(world, "Hand", {0.5f, 0.0f, 0.0f}, glm::vec3(0.3f));
    hand.setParent(&player);
    hand.addComponent<TriggerLog>();
    fftest::addBody(player, 1.0f, false);
    runFixedSteps(3);
    EXPECT_TRUE(heardBy("Player").empty());
    EXPECT_TRUE(heardBy("Hand").empty());
}

// --- colliders that are not there -------------------------------------------------------------

TEST_F(TriggerEnter, DisabledOrRemovedColliderNeverEnters) {
    gate();
    ff::GameObject& disabled = runner("Disabled", -3.0f);
    disabled.getComponent<ff::BoxCollider>()->setEnabled(false);
    disabled.addComponent<TriggerLog>();
    ff::GameObject& removed = runner("Removed", -3.0f);
    removed.addComponent<TriggerLog>();
    // Lets the world step once with both runners outside the gate, so the moves below are real
    // changes of position.
    runFixedSteps(1);
    // Moved in, and removed in the same frame: the removal takes effect at the frame's end,
    // but the collider is out of the simulation from the request on.
    disabled.transform().setPosition({0.0f, 0.0f, 0.0f});
    removed.transform().setPosition({0.0f, 0.0f, 0.0f});
    world.destroy(*removed.getComponent<ff::BoxCollider>());
    runFixedSteps(3);
    EXPECT_TRUE(heardBy("Gate").empty());
    EXPECT_TRUE(heardBy("Disabled").empty());
    EXPECT_TRUE(heardBy("Removed").empty());
}

// Destroy takes effect at the end of the frame and DestroyImmediate during the callback itself;
// Disable switches off the collider alone, Deactivate the whole object. All four must silence the
// collider from the call on.
enum class Removal { Destroy, DestroyImmediate, Disable, Deactivate };

struct RemovalCase {
    const char* name;
    Removal how;
};

class TriggerRemovalInCallback : public TriggerEnter, public ::testing::WithParamInterface<RemovalCase> {
protected:
    void takeAway(ff::GameObject& o) {
        // Looked up before the switch, while the object still exists. The reference must not be
        // used after the immediate destruction.
        auto& box = *o.getComponent<ff::BoxCollider>();
        switch (GetParam().how) {
            case Removal::Destroy: world.destroy(o); break;
            case Removal::DestroyImmediate: world.destroyImmediate(o); break;
            case Removal::Disable: box.setEnabled(false); break;
            case Removal::Deactivate: o.setActive(false); break;
        }
    }
};

// The expected list also fixes the order: if the second runner's entry were delivered first, the
// gate would hear both names. The first runner still hears the gate, since only the second is
// taken away.
TEST_P(TriggerRemovalInCallback, ColliderTakenAwayByAnEarlierCallbackDoesNotEnter) {
    // Both runners enter at the same step; the gate's call about the first takes the second away.
    TriggerLog& gateLog = gate();
    ff::GameObject& first = runner("First", 0.2f);
    ff::GameObject& second = runner("Second", -0.2f);
    first.addComponent<TriggerLog>();
    second.addComponent<TriggerLog>();
    gateLog.onEnter = [&](TriggerLog&, ff::Component& other) {
        if (other.gameObject().name() == "First") takeAway(second);
    };
    runFixedSteps(2);
    EXPECT_EQ(heardBy("Gate"), Names{"First"});
    EXPECT_EQ(heardBy("First"), Names{"Gate"});
    EXPECT_TRUE(heardBy("Second").empty());
}

// The gate is called before the runner and removes itself there, so the runner's half of the same
// entry must be dropped. Afterwards gateLog and gateObject may refer to destroyed objects, hence
// the checks by name.
TEST_P(TriggerRemovalInCallback, ColliderTakingItselfAwayStopsTheOtherSidesCall) {
    TriggerLog& gateLog = gate();
    ff::GameObject& r = runner("Runner", 0.0f);
    r.addComponent<TriggerLog>();
    ff::GameObject& gateObject = gateLog.gameObject();
    gateLog.onEnter = [&](TriggerLog&, ff::Component&) { takeAway(gateObject); };
    runFixedSteps(2);
    EXPECT_EQ(heardBy("Gate"), Names{"Runner"});
    EXPECT_TRUE(heardBy("Runner").empty());
    // Taking the rest of the world away later is clean too.
    world.destroy(r);
    // Nothing is compared after these steps; they only have to run through with both objects gone.
    runFixedSteps(2);
}

INSTANTIATE_TEST_SUITE_P(TriggerRemovals, TriggerRemovalInCallback,
                         ::testing::Values(RemovalCase{"Destroy", Removal::Destroy},
                                           RemovalCase{"DestroyImmediate", Removal::DestroyImmediate},
                                           RemovalCase{"Disable", Removal::Disable},
                                           RemovalCase{"Deactivate", Removal::Deactivate}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crate falls onto the gate with the lid riding above it as a child, so the crate arrives
// first. Destroying it in the callback takes the lid along before the lid can enter, which leaves
// one name in the list.
TEST_F(TriggerEnter, BodyRemovedInACallbackLeavesTheSimulationCleanly) {
    TriggerLog& gateLog = gate();
    ff::GameObject& crate = boxAt(world, "Crate", {0.0f, 3.0f, 0.0f});
    ff::GameObject& lid = boxAt(world, "Lid", {0.0f, 3.6f, 0.0f}, {0.8f, 0.2f, 0.8f});
    lid.setParent(&crate);
    fftest::addBody(crate);
    gateLog.onEnter = [&](TriggerLog&, ff::Component& other) { world.destroyImmediate(other.gameObject()); };
    runFixedSteps(60);
    EXPECT_EQ(heardBy("Gate"), Names{"Crate"});
    EXPECT_EQ(world.find("Crate"), nullptr);
    EXPECT_EQ(world.find("Lid"), nullptr);
}

TEST_F(TriggerEnter, ExceptionInACallbackIsLoggedAndTheOtherSideStillHears) {
    TriggerLog& gateLog = gate();
    ff::GameObject& r = runner("Runner", 0.0f);
    r.addComponent<TriggerLog>();
    gateLog.onEnter = [](TriggerLog&, ff::Component&) { throw std::runtime_error("gate jammed"); };
    // Remembers the current end of the log, so that the search below cannot match a line from an
    // earlier test.
    const std::uint64_t before = ff::log::since(0).next;
    runFixedSteps(1);
    EXPECT_EQ(heardBy("Runner"), Names{"Gate"});
    bool logged = false;
    for (const ff::log::Line& line : ff::log::since(before).lines)
        logged |= line.text.find("triggerEnter on 'Gate' threw: gate jammed") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
