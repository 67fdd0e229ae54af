// The computer runners and their dispatcher: departures on real time, what each runner knows
// when it leaves, reports passed to the next runner only, and residual queues that keep the win
// point.
#include "tests/game/games/glassbridge/bridge_world.h"

namespace {

using namespace fivefold::GlassBridge;

class RunnersTest : public fftest::BridgeWorld {
protected:
    GlassBridgeAI* runner(int id) const {
        for (GlassBridgeAI* r : runners())
            if (r->aiID == id) return r;
        return nullptr;
    }
    double realSeconds() const { return ff::ticksToSeconds(world->time().realTime); }
};

TEST_F(RunnersTest, ThreeRunnersLeaveTwoFourAndSixSecondsAfterTheStart) {
    Bridge b;
    b.table["glassBridgeAIJumpInterval"] = 100;  // they stand after their first landing
    begin(b);
    pressStart();
    const double start = realSeconds();
    std::vector<double> departures;
    ASSERT_TRUE(runUntil(
        [&] {
            if (dispatcher().glassBridgeAIIDNnm > static_cast<int>(departures.size()))
                departures.push_back(realSeconds() - start);
            return departures.size() == 3;
        },
        8.0));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(departures[static_cast<std::size_t>(i)], 2.0 * (i + 1), 0.05) << i;
    EXPECT_TRUE(dispatcher().aiQueue->empty());
    for (int id = 1; id <= 3; ++id) EXPECT_TRUE(runner(id)->enabled());
}

TEST_F(RunnersTest, TheFirstRunnerKnowsNothingAndTheNextLearnsFromItsFall) {
    Bridge b;
    b.table["glassBridgeAIDepartureInterval"] = 1;
    b.table["glassBridgeAIJumpInterval"] = 100;
    begin(b);
    pressStart();
    ASSERT_TRUE(runUntil([&] { return runner(1) != nullptr; }, 2.0));
    GlassBridgeAI& first = *runner(1);
    EXPECT_TRUE(first.exploredPathQueue->empty());
    EXPECT_EQ(*first.residualLeftPathQueue, *map().leftPathQueueTemp);
    EXPECT_EQ(*first.residualRightPathQueue, *map().rightPathQueueTemp);
    // Its first landing, on row 0: a safe pane is reported, a breaking one reports the other.
    ASSERT_TRUE(runUntil([&] { return !first.returnExploredPathQueue->empty(); }, 1.0));
    const ff::Ref<ff::GameObject> safe = map().liftBoli[0];
    EXPECT_EQ(first.returnExploredPathQueue->front(), safe);
    ASSERT_TRUE(runUntil([&] { return runner(2) != nullptr; }, 1.0));
    GlassBridgeAI& second = *runner(2);
    ASSERT_FALSE(second.exploredPathQueue->empty());
    EXPECT_EQ(second.exploredPathQueue->front(), safe) << "it starts knowing row 0's safe pane";
    EXPECT_EQ(second.residualLeftPathQueue->size(), 3u) << "row 0 is off its residual queues";
    EXPECT_EQ(second.residualLeftPathQueue->back(), map().leftPathQueueTemp->back());
}

TEST_F(RunnersTest, AReportReachesOnlyTheNextRunnerAndTheWinPointStays) {
    Bridge b;
    b.table["glassBridgeAIDepartureInterval"] = 1;
    b.table["glassBridgeAIJumpInterval"] = 1;
    b.table["glassNum"] = 5;
    begin(b);
    pressStart();
    advance(20.0);
    ASSERT_NE(runner(3), nullptr);
    for (int id = 1; id <= 3; ++id) {
        const GlassBridgeAI& r = *runner(id);
        EXPECT_GE(r.residualLeftPathQueue->size(), 1u);
        EXPECT_EQ(r.residualLeftPathQueue->back(), map().leftPathQueueTemp->back()) << "runner " << id;
        EXPECT_EQ(r.residualRightPathQueue->back(), map().rightPathQueueTemp->back()) << "runner " << id;
        for (const auto& pane : *r.returnExploredPathQueue)
            EXPECT_FALSE(pane->compareTag(kDeadBoli)) << "runner " << id << " reported a breaking pane";
    }
}

}  // namespace
