// The autoplay agent in the candy game, on a real carving and round: it taps start, waits for
// the view to settle, holds the finger over the ring pieces one at a time and never over the
// shape, and wins.
#include "tests/game/games/candy/candy_world.h"

#include "engine/app/stop_request.h"
#include "engine/physics/rigidbody.h"
#include "game/autoplay/autoplay_agent.h"

#include <glm/geometric.hpp>

namespace {

class AutoplayCandyTest : public fftest::CandyWorld {
protected:
    void play(const Table& t) {
        begin(t);
        world->provide<ff::StopRequest>(stop);
        fivefold::AutoplayAgent::install(*world);
        ui().ShowUIView("View - Main Menu");
    }
    // Frames until the victory popup is asked for (or seconds pass), noting the frames of the
    // carving in which the finger was held within a piece's width of the shape's centre.
    bool playUntilWon(double seconds) {
        return runUntil(
            [&] {
                const ff::Input& in = world->input();
                if (viewShown("View - BuckleSugar") && in.pointerHeld() &&
                    glm::distance(in.pointerPosition(), onScreen("Shape")) < shapeRadius)
                    ++heldOverShape;
                return !eventValues("Level Win").empty();
            },
            seconds);
    }

    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
    int heldOverShape = 0;
    const float shapeRadius = 40.0f;  // pixels: the test's pieces show about 80 wide
};

TEST_F(AutoplayCandyTest, CarvesTheRingPieceByPieceAndWinsWithoutTouchingTheShape) {
    play(Table{});
    ASSERT_TRUE(playUntilWon(10.0)) << "the agent never won";
    EXPECT_EQ(world->find("Shape")->getComponent<ff::Rigidbody>(), nullptr);
    EXPECT_EQ(world->find("Filler")->getComponent<ff::Rigidbody>(), nullptr) << "it carves the ring only";
    EXPECT_EQ(heldOverShape, 0);
    EXPECT_EQ(logged("autoplay: start screen of \"BuckleSugar\"; tapped").size(), 1u);
    EXPECT_FALSE(stop->requested());
}

TEST_F(AutoplayCandyTest, WaitsForTheCameraToSettleBeforePressing) {
    play(Table{});
    ff::Transform& camera = world->find("Main Camera")->transform();
    const glm::vec3 rest = camera.position();
    int presses = 0;
    for (int i = 0; i < 120; ++i) {
        camera.setPosition(rest + glm::vec3(0.0f, 0.01f * static_cast<float>(i % 7), 0.0f));
        steps(1);
        presses += world->input().pointerDown();
    }
    EXPECT_EQ(presses, 1) << "only the start tap while the view moves";
    camera.setPosition(rest);
    EXPECT_TRUE(playUntilWon(10.0));
}

}  // namespace
