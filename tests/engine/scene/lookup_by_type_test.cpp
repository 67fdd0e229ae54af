// Lookups by component type: asked again and again (services ask every frame), they still
// follow every change of the hierarchy, answer subtypes, and each world answers for itself.
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// These types are not registered by name; addComponent works from the C++ type alone. Derived is
// there to be found as a Base, Other to be left out.
struct Base : ff::Component {};
struct Derived : Base {};
struct Other : ff::Component {};

// Gives the names in the order in which findObjectsOfType returns the components, so the tests
// check the order as well as the members.
template <typename T>
Names found(const ff::World& world, bool includeInactive = false) {
    Names out;
    for (T* c : world.findObjectsOfType<T>(includeInactive)) out.push_back(c->gameObject().name());
    return out;
}

TEST(LookupByType, FollowsEveryChangeOfTheHierarchy) {
    ff::World world;
    ff::GameObject& a = world.createObject("A");
    EXPECT_EQ(found<Base>(world), Names{});
    a.addComponent<Base>();
    EXPECT_EQ(found<Base>(world), Names{"A"});

    ff::GameObject& b = world.createObject("B");
    b.addComponent<Other>();
    EXPECT_EQ(found<Base>(world), Names{"A"});
    b.addComponent<Derived>();
    EXPECT_EQ(found<Base>(world), (Names{"A", "B"})) << "a subtype counts";
    EXPECT_EQ(found<Derived>(world), Names{"B"});

    ff::GameObject& c = world.createObject("C", &b);
    c.addComponent<Base>();
    EXPECT_EQ(found<Base>(world), (Names{"A", "B", "C"}));

    // Hides C as well, which is a child of B.
    b.setActive(false);
    EXPECT_EQ(found<Base>(world), Names{"A"});
    EXPECT_EQ(found<Base>(world, true), (Names{"A", "B", "C"}));
    b.setActive(true);
    EXPECT_EQ(found<Base>(world), (Names{"A", "B", "C"}));

    // The order is depth first through the hierarchy: C moves under A and so comes before the root
    // B, though it was created after it.
    c.setParent(&a);
    EXPECT_EQ(found<Base>(world), (Names{"A", "C", "B"}));
    // A takes its child C along behind B.
    a.markSurviveSceneLoad();
    EXPECT_EQ(found<Base>(world), (Names{"B", "A", "C"})) << "surviving roots come last";

    // Removes the component alone; the object A stays and keeps C beneath it.
    world.destroy(*a.getComponent<Base>());
    EXPECT_EQ(found<Base>(world), (Names{"B", "A", "C"})) << "found until the frame ends";
    world.step();
    EXPECT_EQ(found<Base>(world), (Names{"B", "C"}));
    world.destroy(b);
    world.step();
    // C outlives B because it was moved under A; the Other component went with B.
    EXPECT_EQ(found<Base>(world), Names{"C"});
    EXPECT_EQ(found<Other>(world), Names{});
}

// The answer goes by the component's actual class: a Base does not answer for Derived, while a
// Derived answers for itself and for Base.
TEST(LookupByType, ComponentsAnswerForTheirOwnClass) {
    ff::World world;
    ff::GameObject& plain = world.createObject("Plain");
    Base& base = plain.addComponent<Base>();
    ff::GameObject& special = world.createObject("Special");
    Derived& derived = special.addComponent<Derived>();
    for (int asked = 0; asked < 2; ++asked) {  // the second time from what the first one learnt
        EXPECT_EQ(plain.getComponent<Derived>(), nullptr);
        EXPECT_EQ(plain.getComponent<Base>(), &base);
        EXPECT_EQ(special.getComponent<Derived>(), &derived);
        EXPECT_EQ(special.getComponent<Base>(), &derived);
        EXPECT_EQ(special.getComponent<Other>(), nullptr);
        EXPECT_EQ(special.getComponents<ff::Component>().size(), 1u);
    }
}

// Lookups by name are remembered too, found or not, and follow every change that moves the answer.
TEST(LookupByName, FollowsCreationRenamingActivationOrderAndRemoval) {
    ff::World world;
    EXPECT_EQ(world.find("Target"), nullptr);
    ff::GameObject& first = world.createObject("First");
    ff::GameObject& later = world.createObject("Target");
    EXPECT_EQ(world.find("Target"), &later) << "created after a miss";
    EXPECT_EQ(world.find("Target"), &later) << "asked again";
    // Created last, but it hangs under First, which stands before the other Target among the
    // roots, so a depth-first search meets it sooner.
    ff::GameObject& earlier = world.createObject("Target", &first);
    EXPECT_EQ(world.find("Target"), &earlier) << "the first in hierarchy order";
    // Renaming changes two answers at once: "Target" falls back to the other object, and "Renamed"
    // begins to be found.
    earlier.setName("Renamed");
    EXPECT_EQ(world.find("Target"), &later);
    EXPECT_EQ(world.find("Renamed"), &earlier);
    first.setActive(false);
    EXPECT_EQ(world.find("Renamed"), nullptr) << "under an inactive parent";
    first.setActive(true);
    EXPECT_EQ(world.find("Renamed"), &earlier);
    world.destroy(later);
    world.step();
    EXPECT_EQ(world.find("Target"), nullptr) << "removed";
}

TEST(LookupByType, EachWorldAnswersForItself) {
    ff::World first;
    first.createObject("First").addComponent<Base>();
    EXPECT_EQ(found<Base>(first), Names{"First"});
    {
        ff::World second;
        EXPECT_EQ(found<Base>(second), Names{});
        second.createObject("Second").addComponent<Base>();
        EXPECT_EQ(found<Base>(second), Names{"Second"});
        // The second world has just given a different answer for the same type, so an answer
        // remembered by type alone would show here. The last check repeats this once the second
        // world is gone.
        EXPECT_EQ(found<Base>(first), Names{"First"});
    }
    EXPECT_EQ(found<Base>(first), Names{"First"});
}

}  // namespace
