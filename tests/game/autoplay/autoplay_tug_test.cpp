// The autoplay agent in the tug of war, on a real controller: it taps start, then taps at no
// more than eight presses a second, each released in the next frame, and wins the pull.
#include "tests/game/games/tugofwar/tug_world.h"

#include "engine/app/stop_request.h"
#include "game/autoplay/autoplay_agent.h"

namespace {

class AutoplayTugTest : public fftest::TugWorld {
protected:
    std::shared_ptr<ff::StopRequest> stop = std::make_shared<ff::StopRequest>();
};

TEST_F(AutoplayTugTest, TapsAtAHumanRateAndWinsThePull) {
    Stage s;
    s.table["moveToDeadSpeed"] = 0.3;
    s.table["moveToLifeSpeed"] = 7.5;
    begin(s);
    world->provide<ff::StopRequest>(stop);
    fivefold::AutoplayAgent::install(*world);
    ui().ShowUIView("View - Main Menu");
    ASSERT_TRUE(runUntil([&] { return world->timeScale() == 1.0f; }, 3.0)) << "the agent never started";

    int presses = 0, frames = 0, heldFrames = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            const ff::Input& in = world->input();
            presses += in.pointerDown();
            heldFrames += in.pointerHeld() && !in.pointerDown();
            ++frames;
            return controller().isGameOver;
        },
        30.0));
    EXPECT_FALSE(controller().isLose);
    const double seconds = frames / 60.0;
    EXPECT_LE(presses / seconds, 8.0);
    EXPECT_GE(presses / seconds, 5.0);
    EXPECT_EQ(heldFrames, 0) << "every press is lifted in the next frame";
    EXPECT_EQ(logged("autoplay: pulling; tapping at").size(), 1u);
}

}  // namespace
