// The player's runner on the bridge: a safe crossing in n + 1 presses, presses that are ignored
// (mid-jump, frozen, on the middle line), and the fall on a breaking pane with its waits.
#include "tests/game/games/glassbridge/bridge_world.h"

namespace {

using namespace fivefold::GlassBridge;

class BridgePlayerTest : public fftest::BridgeWorld {
protected:
    static Bridge noRunners() {
        Bridge b;
        b.table["aiNum"] = 0;
        return b;
    }
    void landed() { ASSERT_TRUE(runUntil([&] { return !player().isMoving; }, 3.0)); }
};

TEST_F(BridgePlayerTest, ASafeCrossingTakesOnePressPerRowAndOneMore) {
    begin(noRunners());
    pressStart();
    for (int row = 0; row < 3; ++row) {
        press(leftHolds(row));
        landed();
        EXPECT_FALSE(player().isGameOver) << "row " << row;
        EXPECT_EQ(player().targetGo, map().liftBoli[static_cast<std::size_t>(row)]);
    }
    press(false);  // either side goes to the win point
    landed();
    EXPECT_TRUE(player().isGameOver);
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "SmashFangBao");
    EXPECT_EQ(logged("你赢了！！！").size(), 1u);
}

TEST_F(BridgePlayerTest, PressesWhileFrozenMidJumpOrOnTheMiddleLineAreIgnored) {
    begin(noRunners());
    press(true);
    steps(2);
    EXPECT_EQ(player().leftPathQueue->size(), 4u) << "frozen before the start";
    pressStart();
    const float middle = static_cast<float>(static_cast<int>(ff::UiSystem::of(*world).screenSize().x) / 2);
    tap({middle, 500.0f});
    EXPECT_FALSE(player().isMoving) << "the middle line is neither side";
    EXPECT_EQ(player().leftPathQueue->size(), 4u);
    press(leftHolds(0));
    EXPECT_TRUE(player().isMoving);
    press(true);  // mid-jump
    EXPECT_EQ(player().leftPathQueue->size(), 3u);
}

TEST_F(BridgePlayerTest, ABreakingPaneDropsTheRunnerAndTheFallCameraTakesOver) {
    begin(noRunners());
    pressStart();
    press(!leftHolds(0));
    landed();
    EXPECT_TRUE(player().isGameOver);
    EXPECT_EQ(logged("你输了！！！").size(), 1u);
    ff::GameObject* broken = player().targetGo.get();
    ASSERT_NE(broken, nullptr);
    for (ff::GameObject* child : broken->children()) {
        if (child->name() == "Suiboli") EXPECT_TRUE(child->activeSelf());
        if (child->name() == "Boli") EXPECT_FALSE(child->activeSelf());
    }
    EXPECT_FALSE(player().gameObject().getComponent<ff::Animator>()->enabled());
    EXPECT_TRUE(world->find("CM vcam1")->activeSelf());
    advance(0.55);
    EXPECT_EQ(world->find("CM vcam1"), nullptr) << "the follow camera goes after 0.5 s";
    EXPECT_FLOAT_EQ(world->findAll("CM vcam2", true).front()->transform().position().y, 10.0f);
}

}  // namespace
