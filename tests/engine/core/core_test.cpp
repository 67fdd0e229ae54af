// Events, the random generator, handles, transforms, tags and time keeping.
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/scene/world.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Event, RaiseCallsTheSubscribersOfWhenItBeganInOrder) {
    ff::Event<> event;
    std::vector<int> calls;
    // Declared ahead of the first callback, which captures it by reference and so sees the real id
    // once the second subscription below has filled it in.
    ff::Subscription second = 0;
    event.subscribe([&] {
        calls.push_back(1);
        event.unsubscribe(second);           // applies to the next raise
        event.subscribe([&] { calls.push_back(3); });
    });
    second = event.subscribe([&] { calls.push_back(2); });
    event.raise();
    // The first raise still calls 2, though it was just unsubscribed, and leaves out 3, which was
    // just added.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    event.raise();
    // The first callback runs again here: it unsubscribes an id that is already gone and adds
    // another 3, which again has to wait. So 3 appears once, not twice.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Event, RaisingWithNoSubscribersOrUnsubscribingTwiceDoesNothing) {
    ff::Event<int> event;
    event.raise(1);
    const auto id = event.subscribe([](int) {});
    event.unsubscribe(id);
    // A second removal of the same id must be harmless, as a callback that runs on every raise may
    // repeat it.
    event.unsubscribe(id);
    EXPECT_TRUE(event.empty());
}

TEST(Random, IntegerDrawsExcludeTheUpperEnd) {
    ff::Random r(42);
    std::set<int> seen;
    // With two possible values, a thousand draws missing one of them is out of the question in
    // practice, so the set shows the whole range.
    for (int i = 0; i < 1000; ++i) seen.insert(r.range(0, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    // An empty or reversed range gives its first argument: 5..5 gives 5 and 7..3 gives 7. The
    // range -3..-2 holds only -3, as the upper end is left out.
    struct Case { int a, b, expected; };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 5, 5}, Case{7, 3, 7}, Case{-3, -2, -3}})
        EXPECT_EQ(r.range(c.a, c.b), c.expected) << c.a << ".." << c.b;
}

TEST(Random, FloatDrawsStayInsideBothEnds) {
    ff::Random r(1);
    for (int i = 0; i < 10000; ++i) {
        // The float literals pick the float overload, which, unlike the integer one, may return
        // its upper end.
        const float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, TheSameSeedGivesTheSameStream) {
    ff::Random a(7), b(7), c(8);
    std::vector<int> da, db, dc;
    // The draws of a, b and c are interleaved, so generators sharing any state would push da and
    // db apart.
    for (int i = 0; i < 20; ++i) {
        da.push_back(a.range(0, 1000));
        db.push_back(b.range(0, 1000));
        dc.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // key() moves the generator on, so two calls in a row give different values.
    EXPECT_NE(a.key(), a.key());
}

TEST(Handles, AbsentAfterRemovalAndNeverResolvedToANewOccupant) {
    ff::World world;
    ff::GameObject& a = world.createObject("A");
    ff::Ref<ff::GameObject> ref(a);
    ff::Ref<ff::GameObject> none;
    EXPECT_FALSE(none);
    // Using an absent handle throws instead of touching a null pointer, whether it was never set
    // or its object has gone.
    EXPECT_THROW((void)none->name(), ff::MissingObjectError);
    world.destroy(a);
    // destroy() is followed by a step, which carries the removal through. From here on the
    // reference a is dangling and must not be used.
    world.step();
    ff::GameObject& b = world.createObject("B");  // reuses the slot
    EXPECT_FALSE(ref);
    // The handle must tell the old occupant from the new one; going by the slot alone, it would
    // now lead to B.
    EXPECT_NE(ref.get(), &b);
    EXPECT_THROW((void)ref->name(), ff::MissingObjectError);
}

TEST(Handles, ComponentHandlesCastToSubtypes) {
    struct Base : ff::Component {};
    struct Derived : Base {};
    ff::World world;
    ff::GameObject& o = world.createObject("O");
    Derived& d = o.addComponent<Derived>();
    // Made from a Derived pointer but typed as Base, so as<Derived>() has to look at the real
    // type. getComponent<Base>() likewise finds a component by its base type.
    ff::Ref<Base> base(&d);
    EXPECT_TRUE(base.as<Derived>());
    EXPECT_EQ(o.getComponent<Base>(), &d);
    // Removes only the component; the object stays alive and is asked again below.
    world.destroy(d);
    world.step();
    EXPECT_FALSE(base);
    EXPECT_EQ(o.getComponent<Base>(), nullptr);
}

TEST(Transform, PositiveTurnAboutUpTakesForwardTowardsRight) {
    ff::World world;
    ff::GameObject& o = world.createObject("O");
    o.transform().setEulerAngles({0, 90, 0});
    // Unturned, forward is +z and right is +x. A quarter turn about +y carries forward to +x and
    // right to -z.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(o.transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(o.transform().right(), glm::vec3(0, 0, -1), 1e-5f)));
}

TEST(Transform, WorldPoseGoesThroughTheParentChain) {
    ff::World world;
    ff::GameObject& parent = world.createObject("P");
    ff::GameObject& child = world.createObject("C", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0,0,1) becomes (0,0,2), then (2,0,0), then (12,0,0).
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(12, 0, 0), 1e-4f)));
    child.transform().setPosition({10, 5, 0});
    // The way back: (10,5,0) less the parent's position is (0,5,0), which the turn leaves alone
    // and the scale halves to 2.5.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().localPosition(), glm::vec3(0, 2.5f, 0), 1e-4f)));
    // The distance is in world units: x goes from 10 to 11. If the parent's scale applied, it
    // would reach 12.
    child.transform().translate({0, 0, 1}, ff::Space::Self);  // along the child's forward: world +x
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(11, 5, 0), 1e-4f)));
    // Reparenting keeps the world pose.
    child.setParent(nullptr);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(child.transform().position(), glm::vec3(11, 5, 0), 1e-4f)));
}

// World poses are kept between reads; every change up the chain (a move, a turn, a scale, a new
// parent, even one made in the freed parent's place) shows at once, and the answer is the
// chain's own arithmetic to the bit.
TEST(Transform, KeptWorldPosesFollowEveryChangeUpTheChain) {
    ff::World world;
    ff::GameObject& root = world.createObject("Root");
    ff::GameObject& arm = world.createObject("Arm", &root);
    ff::GameObject& hand = world.createObject("Hand", &arm);
    hand.transform().setLocalPosition({0, 0, 1});
    // Works the expected pose out from local values on each call and compares exactly. Float
    // products depend on grouping, so the transform must multiply from the root down in this same
    // order. It fits only while the arm hangs under the root.
    const auto expectChain = [&](const char* after) {
        const glm::mat4 matrix =
            root.transform().localMatrix() * arm.transform().localMatrix() * hand.transform().localMatrix();
        const glm::vec3 position = glm::vec3(root.transform().localMatrix() * arm.transform().localMatrix() *
                                             glm::vec4(hand.transform().localPosition(), 1.0f));
        EXPECT_EQ(hand.transform().worldMatrix(), matrix) << after;
        EXPECT_EQ(hand.transform().position(), position) << after;
        // Normalised after each level, not once at the end, since the last bits would differ.
        EXPECT_EQ(hand.transform().rotation(),
                  glm::normalize(glm::normalize(root.transform().localRotation() * arm.transform().localRotation()) *
                                 hand.transform().localRotation()))
            << after;
        // A plain product per axis that takes no account of the turns between levels.
        EXPECT_EQ(hand.transform().lossyScale(),
                  root.transform().localScale() * arm.transform().localScale() * hand.transform().localScale())
            << after;
    };
    expectChain("at first");
    // The second read with no change between is the one that can be served from a kept pose.
    expectChain("read again");
    root.transform().setPosition({5, 0, 0});
    expectChain("the root moved");
    arm.transform().setLocalEulerAngles({0, 90, 0});
    expectChain("the arm turned");
    root.transform().setLocalScale({2, 1, 2});
    expectChain("the root scaled");
    // A check by hand, apart from the chain formula: the hand's (0,0,1) is turned to (1,0,0),
    // scaled by 2 and moved by 5, giving 7.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hand.transform().position(), glm::vec3(7, 0, 0), 1e-5f)));
    root.transform().setLocalScale({2, 1, 2});  // the same value again
    expectChain("the same scale written again");

    ff::GameObject& other = world.createObject("Other");
    other.transform().setPosition({0, 3, 0});
    // With false the arm keeps its local pose, so it moves in the world: the turned hand offset
    // (1,0,0) plus (0,3,0) gives (1,3,0), without the root's scale.
    arm.setParent(&other, false);
    const glm::vec3 underOther = hand.transform().position();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(underOther, glm::vec3(1, 3, 0), 1e-5f))) << "a new parent";
    // The new parent freed and another made, likely at the same address, with the same values.
    arm.setParent(nullptr, false);
    world.destroyImmediate(other);
    ff::GameObject& again = world.createObject("Again");
    // The height is -3 where the freed parent had 3, so a pose kept from the old one would give y
    // = 3 and fail.
    again.transform().setPosition({0, -3, 0});
    (void)hand.transform().position();
    // The read just above keeps a pose for the arm without a parent. Setting the parent must drop
    // it, even if this object has the address of the freed one.
    arm.setParent(&again, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hand.transform().position(), glm::vec3(1, -3, 0), 1e-5f)));
}

TEST(Transform, EulerAnglesRoundTripAndLookAt) {
    ff::World world;
    ff::GameObject& o = world.createObject("O");
    // The pitch of 30 is well short of 90, where different angle triples describe the same turn
    // and a round trip could return another one.
    const glm::vec3 angles{30, 45, 10};
    o.transform().setEulerAngles(angles);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(o.transform().eulerAngles(), angles, 1e-3f)));
    o.transform().setPosition({0, 0, 0});
    // The point lies straight behind an unturned object, so this needs a full half turn. From the
    // origin, the expected forward is the point's own direction.
    o.transform().lookAt({0, 0, -5});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(o.transform().forward(), glm::vec3(0, 0, -1), 1e-5f)));
}

TEST(Lookups, HierarchyOrderActiveOnlyTagsAndSurvivors) {
    // The world knows only the tags listed here; both finding by and setting any other throws, as
    // the end of the test checks.
    ff::World world({.tags = {"Untagged", "Runner"}, .scenes = {}});
    ff::GameObject& keeper = world.createObject("Keeper");
    keeper.markSurviveSceneLoad();
    ff::GameObject& a = world.createObject("Runner");
    // A child of the first Runner, so in hierarchy order it comes before b, as the list with
    // inactive objects shows.
    ff::GameObject& hidden = world.createObject("Runner", &a);
    ff::GameObject& b = world.createObject("Runner");
    // Its parent survives scene loads and was made first, yet this child has to come last in the
    // tag search.
    world.createObject("Other", &keeper).setTag("Runner");
    a.setTag("Runner");
    b.setTag("Runner");
    hidden.setActive(false);
    EXPECT_EQ(world.find("Runner"), &a);
    EXPECT_EQ(world.findAll("Runner"), (std::vector<ff::GameObject*>{&a, &b}));
    EXPECT_EQ(world.findAll("Runner", true), (std::vector<ff::GameObject*>{&a, &hidden, &b}));
    const auto tagged = world.findAllWithTag("Runner");
    // The three are a, b and Other; the hidden object was never given the tag. The assert guards
    // the back() call below.
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged.back()->name(), "Other");  // surviving roots come after the scene's
    // An unknown tag is an error and not an empty result, so a misspelt tag can't pass as "none
    // found".
    EXPECT_THROW(world.findWithTag("Nope"), std::invalid_argument);
    EXPECT_THROW(a.setTag("Nope"), std::invalid_argument);
}

TEST(Time, DeltasAreFixedAtFrameStartAndCapped) {
    // A clock the test drives: each frame starts next ticks after the one before, so next is the
    // raw length of the coming frame.
    struct StepClock : ff::Clock {
        ff::Ticks now = 0, next = 0;
        ff::Ticks frameStart() override { return now += next; }
    };
    ff::World world;
    auto clock = std::make_unique<StepClock>();
    // Taken before the pointer is moved away. The world then owns the clock, and the reference
    // stays good for as long as the world keeps it.
    StepClock& c = *clock;
    world.setClock(std::move(clock));
    c.next = ff::kTicksPerSecond / 60;
    world.step();
    EXPECT_EQ(world.time().frameCount, 1u);
    world.setTimeScale(0.5f);
    EXPECT_EQ(world.time().timeScale, 1.0f);  // from the next frame
    c.next = 5 * ff::kTicksPerSecond;         // a stall
    world.step();
    EXPECT_EQ(world.time().unscaledDeltaTicks, ff::kMaxFrameDeltaTicks);
    // The cap comes before the time scale: the five seconds are first cut to the maximum, and the
    // 0.5 set before this step then halves that.
    EXPECT_EQ(world.time().deltaTicks, ff::kMaxFrameDeltaTicks / 2);
    EXPECT_THROW(world.setTimeScale(-1.0f), std::invalid_argument);
}

}  // namespace
