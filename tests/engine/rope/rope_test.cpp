// The rope: its still rest shape while disabled, the simulated chain once enabled (sag,
// connection, moving anchors), the segment objects that draw it, and clean removal.
#include "engine/rope/rope.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/world.h"
#include "engine/visual/mesh_renderer.h"
#include "tests/support/game_types.h"
#include "tests/support/near.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include "tests/support/stepping.h"

namespace {

using fftest::expectNear;

// Hangs a rope between two anchor objects, steps the world and compares the rope's points with the
// anchors and with its rest length. The fixture owns the world and the three objects; rope() adds
// the component and wires it up, and expectConnected() checks a simulated chain. Most tests set
// the fields before the first step, and changes made later are followed by at least one step
// before the results are read. The last test takes the same fields from scene text instead.
constexpr glm::vec3 kStartAnchor{-2, 5, 0};
constexpr glm::vec3 kEnd{2, 5, 0};
constexpr int kSegments = 8;

class RopeTest : public ::testing::Test {
protected:
    // The references are bound to objects made by the world, so world has to stay declared before
    // them: members are initialised in the order of their declaration.
    RopeTest()
        : start(world.createObject("Start")),
          end(world.createObject("End")),
          holder(world.createObject("Rope")) {
        start.transform().setPosition(kStartAnchor);
        end.transform().setPosition(kEnd);
        // The rope's own object lies off the line between the anchors, so an end pinned to it
        // cannot be mistaken for one pinned to an anchor.
        holder.transform().setPosition({0, 1, 0});
    }

    // A rope between the anchors, disabled (at rest) or enabled (simulated).
    ff::Rope& rope(bool enabled) {
        auto& r = holder.addComponent<ff::Rope>();
        r.startAnchor = start;
        r.endAnchor = end;
        r.segments = kSegments;
        // Switching it off before any step means a disabled rope has never been simulated when a
        // test first looks at it.
        if (!enabled) r.setEnabled(false);
        return r;
    }

    // Every link has to be as long as its share of the rest length, with the slack included: 4.4 /
    // 8 = 0.55 here. This suits only a rope that has been enabled and stepped, since one at rest
    // lies straight with links of 4 / 8 = 0.5. The ends are held to a much tighter tolerance
    // because they are pinned, not solved for.
    void expectConnected(const ff::Rope& r, float tolerance) {
        const float segment = r.restLength() / static_cast<float>(r.points().size() - 1);
        for (std::size_t i = 1; i < r.points().size(); ++i)
            EXPECT_NEAR(glm::distance(r.points()[i - 1], r.points()[i]), segment, tolerance)
                << "segment " << i - 1;
        expectNear(r.points().front(), start.transform().position(), 1e-5f, "start pinned");
        expectNear(r.points().back(), end.transform().position(), 1e-5f, "end pinned");
    }

    ff::World world;
    ff::GameObject& start;
    ff::GameObject& end;
    ff::GameObject& holder;
};

TEST_F(RopeTest, DisabledRopeLiesStraightAndStaysStill) {
    ff::Rope& r = rope(false);
    ASSERT_EQ(r.points().size(), static_cast<std::size_t>(kSegments + 1));
    for (std::size_t i = 0; i < r.points().size(); ++i)
        expectNear(r.points()[i],
                   glm::mix(kStartAnchor, kEnd, static_cast<float>(i) / kSegments), 1e-5f,
                   "point " + std::to_string(i));
    EXPECT_NEAR(r.length(), 4.0f, 1e-4f) << "straight: the slack is not taken up yet";
    EXPECT_NEAR(r.restLength(), 4.0f * 1.1f, 1e-4f) << "slack adds a tenth";

    // A copy is needed, because a reference would follow the rope and the comparison would pass
    // whatever happened.
    const std::vector<glm::vec3> before = r.points();
    end.transform().setPosition({9, 9, 9});  // a disabled rope does not chase its anchors
    fftest::steps(world, 120);
    EXPECT_EQ(r.points(), before);
}

TEST_F(RopeTest, EnabledRopeSagsUnderGravityAndStaysConnected) {
    ff::Rope& r = rope(true);
    fftest::steps(world, 120);
    const glm::vec3 middle = r.points()[kSegments / 2];
    EXPECT_LT(middle.y, kStartAnchor.y - 0.3f) << "sags below the anchors' line";
    // The lowest the middle could ever hang is half the rope straight down from an anchor, 5 - 2.2
    // = 2.8.
    EXPECT_GT(middle.y, kStartAnchor.y - r.restLength() / 2.0f) << "no lower than the rope allows";
    EXPECT_NEAR(middle.x, 0.0f, 0.01f) << "hangs evenly between the anchors";
    EXPECT_NEAR(r.length(), r.restLength(), 0.05f) << "hanging takes up the slack";
    expectConnected(r, 0.02f);
}

TEST_F(RopeTest, EndsFollowAMovingAnchor) {
    ff::Rope& r = rope(true);
    fftest::steps(world, 30);
    // A tug: the end anchor is pulled back and sideways over a second.
    for (int i = 1; i <= 60; ++i) {
        // The anchor ends about 3.6 from the start, less than the rope's 4.4, so the rope stays
        // slack and can keep its link lengths. Stepping after each small move makes it a pull and
        // not a jump.
        end.transform().setPosition(glm::mix(kEnd, glm::vec3(1, 5, 2), i / 60.0f));
        fftest::steps(world, 1);
    }
    fftest::steps(world, 60);
    expectConnected(r, 0.02f);
    EXPECT_LT(r.points()[kSegments / 2].y, kStartAnchor.y - 0.3f);
}

// Carried along while disabled (its anchors and the rope's object move together, as under one
// parent), the rope must start its fall from where the anchors are when it is enabled.
TEST_F(RopeTest, EnablingStartsTheChainBetweenTheAnchorsWhereTheyAreNow) {
    ff::Rope& r = rope(false);
    fftest::steps(world, 10);
    const glm::vec3 carried{0, 0, 6};
    for (ff::GameObject* object : {&start, &end, &holder})
        object->transform().setPosition(object->transform().position() + carried);
    fftest::steps(world, 10);
    r.setEnabled(true);
    // After a single step the chain has hardly begun to fall, so it must still be close to the
    // straight line. A chain left where the anchors used to be would be 6 off in z.
    fftest::steps(world, 1);
    for (std::size_t i = 0; i < r.points().size(); ++i) {
        const glm::vec3 straight = glm::mix(kStartAnchor, kEnd, static_cast<float>(i) / kSegments) + carried;
        expectNear(r.points()[i], straight, 0.1f, "point " + std::to_string(i) + " just after enabling");
    }
    // The anchors moved together, so their distance, and with it the rest length, is unchanged.
    EXPECT_NEAR(r.restLength(), 4.0f * 1.1f, 1e-4f);
    fftest::steps(world, 120);
    EXPECT_NEAR(r.points()[kSegments / 2].z, carried.z, 0.01f) << "it hangs between the anchors";
    expectConnected(r, 0.02f);
}

TEST_F(RopeTest, SegmentObjectsAreChildCylindersBetweenConsecutivePoints) {
    ff::Rope& r = rope(true);
    // The radius and colour are set after the component is added but before the first step, and
    // the segments still have to show them.
    r.radius = 0.1f;
    r.color = {1, 0, 0, 1};
    fftest::steps(world, 45);
    ASSERT_EQ(r.segmentObjects().size(), static_cast<std::size_t>(kSegments));
    EXPECT_EQ(holder.childCount(), static_cast<std::size_t>(kSegments));
    for (std::size_t i = 0; i < r.segmentObjects().size(); ++i) {
        const std::string what = "segment " + std::to_string(i);
        ff::GameObject& segment = *r.segmentObjects()[i];
        EXPECT_EQ(segment.parent(), &holder) << what;
        const auto* mesh = segment.getComponent<ff::MeshRenderer>();
        ASSERT_NE(mesh, nullptr) << what;
        EXPECT_EQ(mesh->shape, ff::PrimitiveShape::Cylinder) << what;
        EXPECT_EQ(mesh->color, glm::vec4(1, 0, 0, 1)) << what;
        const glm::vec3 a = r.points()[i];
        const glm::vec3 b = r.points()[i + 1];
        // These are world positions, although the segments are children of an object at (0, 1, 0);
        // offsets from the parent would be wrong by that much.
        expectNear(segment.transform().position(), (a + b) * 0.5f, 1e-4f, what + " centre");
        // The axis runs from the earlier point to the later one, so a cylinder turned end for end
        // fails even though it would look the same.
        expectNear(segment.transform().up(), glm::normalize(b - a), 1e-4f, what + " axis");
        EXPECT_NEAR(mesh->size.y, glm::distance(a, b), 1e-4f) << what;
        // The width is a diameter, twice the radius of 0.1.
        EXPECT_NEAR(mesh->size.x, 0.2f, 1e-6f) << what;
    }
}

TEST_F(RopeTest, ChangingTheSegmentCountRebuildsTheChain) {
    struct Case {
        int segments;
        std::size_t expected;
    };
    // Counts below 1 become 1 and huge ones stop at kMaxSegments. One rope goes through all of
    // them in turn, so the chain has to shrink as well as grow.
    const Case cases[] = {{4, 4}, {12, 12}, {0, 1}, {-5, 1}, {100000, ff::Rope::kMaxSegments}};
    ff::Rope& r = rope(true);
    fftest::steps(world, 2);
    for (const Case& c : cases) {
        r.segments = c.segments;
        fftest::steps(world, 2);
        EXPECT_EQ(r.points().size(), c.expected + 1) << c.segments;
        // An exact child count shows that the old segment objects were removed and not just added
        // to.
        EXPECT_EQ(holder.childCount(), c.expected) << c.segments;
        // A single segment between pinned ends cannot take up its slack.
        if (c.expected > 1) expectConnected(r, 0.05f);
    }
}

TEST_F(RopeTest, RemovalTakesTheSegmentsAlong) {
    struct Case {
        const char* what;
        std::function<void(ff::World&, ff::Rope&)> remove;
    };
    // The order matters: removing the object takes the holder away, and rope() needs it for every
    // case.
    const Case cases[] = {
        {"component removed", [](ff::World& w, ff::Rope& r) { w.destroy(r); }},
        {"object removed", [](ff::World& w, ff::Rope& r) { w.destroy(r.gameObject()); }},
    };
    for (const Case& c : cases) {
        ff::Rope& r = rope(true);
        fftest::steps(world, 5);
        // The list is copied before the removal, because the rope that holds it is gone
        // afterwards. The references do not keep the segments alive; they turn false once their
        // objects are destroyed.
        const std::vector<ff::Ref<ff::GameObject>> segments = r.segmentObjects();
        const ff::Ref<ff::GameObject> owner = holder;
        c.remove(world, r);
        fftest::steps(world, 1);
        for (const auto& segment : segments) EXPECT_FALSE(segment) << c.what;
        // Only the component case leaves the holder alive; in the other case it must not be
        // touched any more.
        if (owner) {
            EXPECT_EQ(holder.childCount(), 0u) << c.what;
        }
        fftest::steps(world, 5);  // the anchors stay fine without their rope
        EXPECT_TRUE(ff::Ref<ff::GameObject>(start)) << c.what;
    }
}

TEST_F(RopeTest, MissingAnchorsPinTheEndsAtTheRopeObject) {
    auto& r = holder.addComponent<ff::Rope>();
    r.endAnchor = end;
    fftest::steps(world, 60);
    expectNear(r.points().front(), holder.transform().position(), 1e-5f, "free start");
    expectNear(r.points().back(), kEnd, 1e-5f, "anchored end");
    // The rope still has its reference to the destroyed anchor and must treat it like one that was
    // never set, moving that end to its own object.
    world.destroy(end);
    fftest::steps(world, 60);
    expectNear(r.points().back(), holder.transform().position(), 1e-5f, "anchor removed");
}

TEST(RopeScene, FieldsBindFromSceneFilesAndTheRestShapeUsesThem) {
    ff::World world{{}, fftest::typesOf(ff::registerRope)};
    const char* text = R"({"objects": [
        {"name": "A", "id": "a", "position": [0, 2, 0]},
        {"name": "B", "id": "b", "position": [0, 2, 6]},
        {"name": "Rope", "components": [{"type": "Rope", "enabled": false, "fields": {
            "startAnchor": {"object": "a"}, "endAnchor": {"object": "b"}, "segments": 3,
            "radius": 0.2, "color": [0, 1, 0, 1], "slack": 0.5, "stiffness": 0.8,
            "iterations": 4}}]}]})";
    ff::spawn(world, ff::parseScene(ff::parseJson(text, "rope.json"), "rope.json", nullptr, world));
    // The scene leaves the rope disabled, and with true the search has to find it all the same.
    const auto* rope = world.findObjectOfType<ff::Rope>(true);
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->iterations, 4);
    EXPECT_FLOAT_EQ(rope->stiffness, 0.8f);
    ASSERT_EQ(rope->points().size(), 4u);
    // No step has run since spawning, so the rest shape must already be there: 6 / 3 = 2 along z
    // for each point.
    expectNear(rope->points()[1], {0, 2, 2}, 1e-5f, "straight between the bound anchors");
    // A slack of 0.5 adds half of the distance: 6 x 1.5 = 9.
    EXPECT_NEAR(rope->restLength(), 9.0f, 1e-4f);
    ASSERT_EQ(rope->segmentObjects().size(), 3u);
    EXPECT_EQ(rope->segmentObjects()[0]->getComponent<ff::MeshRenderer>()->color,
              glm::vec4(0, 1, 0, 1));
}

}  // namespace
