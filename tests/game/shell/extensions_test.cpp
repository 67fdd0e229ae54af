// The shared utilities: weighted and uniform picks on the world's generator, shuffles that leave
// their input alone, the "List member is not enough" error, children removed at the end of the
// frame, lazy label updates, and delayed calls that wait in game time.
#include "engine/scene/world.h"
#include "game/shell/extensions.h"
#include "tests/support/shell_world.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using fivefold::Misc::Extensions;

class ExtensionsTest : public fftest::ShellWorld {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from this seed and draws
    // the same numbers on every run. The tolerances below therefore cannot fail now and then.
    ExtensionsTest() {
        open({});
        world->random().seed(20240611);
    }

    // How often each index came up in draws of RandomIndexByWeight.
    std::map<int, int> weightedDraws(const std::vector<int>& weights, int draws) {
        // Only indices that were drawn get an entry. A choice that never came up is absent, not
        // present with 0.
        std::map<int, int> seen;
        for (int i = 0; i < draws; ++i) ++seen[Extensions::RandomIndexByWeight(world->random(), weights)];
        return seen;
    }
};

// An empty component: a routine needs one to run on, and destroying it is how a test ends the
// routine early.
struct Host : ff::Component {};

TEST_F(ExtensionsTest, RandomIndexByWeightFollowsTheWeights) {
    EXPECT_EQ(weightedDraws({0, 5, 0}, 200), (std::map<int, int>{{1, 200}}));
    // With a total weight of 0 there is nothing to choose, and the result is -1, the same as for
    // an empty list. Callers must check for it before using the result as an index.
    EXPECT_EQ(weightedDraws({0, 0, 0}, 20), (std::map<int, int>{{-1, 20}}));
    EXPECT_EQ(weightedDraws({}, 20), (std::map<int, int>{{-1, 20}}));

    const std::map<int, int> even = weightedDraws({1, 1}, 2000);
    // Both indices must be present before at() is called, which throws for a missing key.
    ASSERT_EQ(even.size(), 2u);
    EXPECT_NEAR(even.at(0), 1000, 100);
    EXPECT_NEAR(even.at(1), 1000, 100);

    // The weights sum to 4, so index 0 is due 3/4 of the 4000 draws, or 3000, and index 2 the
    // remaining 1000.
    const std::map<int, int> skewed = weightedDraws({3, 0, 1}, 4000);
    EXPECT_EQ(skewed.count(1), 0u) << "a weight of 0 is never chosen";
    EXPECT_NEAR(skewed.at(0), 3000, 150);
    EXPECT_NEAR(skewed.at(2), 1000, 150);
}

TEST_F(ExtensionsTest, GetRandomElemsTakesDifferentPlacesInRandomOrderAndKeepsTheList) {
    // The repeated "b" shows that places are picked, not values: a draw of all three must return
    // both of them.
    const std::vector<std::string> list{"a", "b", "b"};
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 100; ++i) {
        std::vector<std::string> all = Extensions::GetRandomElems(world->random(), list, 3);
        // The drawn order is recorded before the sort below, which is only there to compare the
        // contents with the list.
        orders.insert(all);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, list) << "each place once";
    }
    // Three places have 3! = 6 orders, but swapping the two equal "b" changes nothing, which
    // leaves 3.
    EXPECT_EQ(orders.size(), 3u) << "every order of a, b, b comes up";
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "b"}));

    std::map<int, int> firsts;
    for (int i = 0; i < 3000; ++i) {
        const std::vector<int> two = Extensions::GetRandomElems(world->random(), std::vector<int>{1, 2, 3}, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
        ++firsts[two[0]];
    }
    // Each value should come first in a third of the 3000 draws. A pick that favoured the front of
    // the list would fail here even though its elements differ.
    for (int v : {1, 2, 3}) EXPECT_NEAR(firsts[v], 1000, 100) << v;
}

TEST_F(ExtensionsTest, AskingForMoreThanTheListHoldsFails) {
    const std::vector<int> three{1, 2, 3};
    try {
        Extensions::GetRandomElems(world->random(), three, 4);
        FAIL() << "4 of 3 must fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "List member is not enough");
    }
    // Picking one from an empty list is the same error, asking for 1 of 0, here checked by its
    // type instead of its text.
    EXPECT_THROW(Extensions::GetRandomOne(world->random(), std::vector<int>{}), fivefold::Misc::ListMemberError);
    EXPECT_EQ(Extensions::GetRandomOne(world->random(), std::vector<int>{7}), 7);
}

TEST_F(ExtensionsTest, DisOrderedListShufflesACopy) {
    const std::vector<int> list{1, 2, 3, 4};
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 500; ++i) {
        std::vector<int> shuffled = Extensions::DisOrderedList(world->random(), list);
        orders.insert(shuffled);
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, list);
    }
    // Four different values have 4! = 24 orders, and 500 shuffles leave ample room for each to
    // turn up.
    EXPECT_EQ(orders.size(), 24u) << "every order comes up";
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ExtensionsTest, GetExtendedListAppendsToACopy) {
    const std::vector<std::string> list{"a", "b"};
    EXPECT_EQ(Extensions::GetExtendedList(list, "c", "d"),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Extensions::GetExtendedList(list), list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ExtensionsTest, RandomOneDrawsEachValue) {
    std::map<char, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[Extensions::RandomOne(world->random(), 'x', 'y', 'z')];
    // Checked before the loop, because operator[] would add a value that was never drawn with a
    // count of 0.
    ASSERT_EQ(seen.size(), 3u);
    for (char c : {'x', 'y', 'z'}) EXPECT_NEAR(seen[c], 1000, 100) << c;
    EXPECT_EQ(Extensions::RandomOne(world->random(), 5), 5);
}

TEST_F(ExtensionsTest, ClearChildrenRemovesTheDirectChildrenAtTheEndOfTheFrame) {
    ff::GameObject& parent = world->createObject("Parent");
    for (const char* name : {"One", "Two", "Three"}) world->createObject(name, &parent);
    // Child 0 is "One", so this object sits two levels below the parent and shows what happens to
    // deeper objects.
    world->createObject("Grandchild", parent.child(0));
    // These references are kept past the removal on purpose: a Ref tests false once its object is
    // gone, which the loop further down relies on.
    const std::vector<ff::Ref<ff::GameObject>> children = Extensions::GetChildren(parent);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "One");
    EXPECT_EQ(children[2]->name(), "Three");

    Extensions::ClearChildren(parent);
    EXPECT_EQ(parent.childCount(), 3u) << "still there until the frame ends";
    EXPECT_TRUE(world->find("Two"));
    steps(1);
    EXPECT_EQ(parent.childCount(), 0u);
    for (const auto& child : children) EXPECT_FALSE(child);
    EXPECT_FALSE(world->find("Grandchild")) << "a child goes with its own children";
    EXPECT_TRUE(world->find("Parent"));
}

TEST_F(ExtensionsTest, ReplaceChangesOneComponent) {
    const glm::vec3 v{1, 2, 3};
    EXPECT_EQ(Extensions::ReplaceX(v, 9), glm::vec3(9, 2, 3));
    EXPECT_EQ(Extensions::ReplaceY(v, 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(Extensions::ReplaceZ(v, 9), glm::vec3(1, 2, 9));
}

TEST_F(ExtensionsTest, TextLazyUpdateSetsOnlyANewText) {
    ff::UiLabel& label = world->createObject("Label").addComponent<ff::UiLabel>();
    label.text = "Tap To Start";
    Extensions::TextLazyUpdate(label, "Tap To Start");
    EXPECT_EQ(label.text, "Tap To Start");
    Extensions::TextLazyUpdate(label, "00:59");
    EXPECT_EQ(label.text, "00:59");
}

TEST_F(ExtensionsTest, ExecuteDelayWaitsInGameTimeOnceStarted) {
    Host& host = world->createObject("Host").addComponent<Host>();
    int calls = 0;
    // The delay is 0, so only the missing startRoutine() can keep the action from running in the
    // two frames that follow.
    ff::Routine idle = Extensions::ExecuteDelay([&] { ++calls; }, 0.0f);
    steps(2);
    EXPECT_EQ(calls, 0) << "nothing runs until it is started";

    world->setTimeScale(0.0f);
    host.startRoutine(Extensions::ExecuteDelay([&] { ++calls; }, 0.5f));
    advance(2.0);
    EXPECT_EQ(calls, 0) << "the wait stands still at time scale 0";
    world->setTimeScale(1.0f);
    // The 2 s spent at time scale 0 must not count, so the full 30 frames are still to come: after
    // 29 the action is not yet due, and the next frame calls it.
    steps(29);  // half a second of game time is 30 frames
    EXPECT_EQ(calls, 0);
    steps(1);
    EXPECT_EQ(calls, 1);
    advance(1.0);
    EXPECT_EQ(calls, 1) << "called once";

    // Calling an empty std::function throws, so the routine has to check the action when the wait
    // ends.
    host.startRoutine(Extensions::ExecuteDelay({}, 0.1f));  // no action: nothing to call
    advance(0.5);
}

TEST_F(ExtensionsTest, ExecuteDelayEndsWithItsComponent) {
    Host& host = world->createObject("Host").addComponent<Host>();
    int calls = 0;
    host.startRoutine(Extensions::ExecuteDelay([&] { ++calls; }, 0.5f));
    advance(0.25);
    // Half of the wait is over. The routine belongs to the component, so the remaining 0.25 s
    // never finishes, although the world runs on for another second.
    world->destroy(host);
    advance(1.0);
    EXPECT_EQ(calls, 0);
}

}  // namespace
