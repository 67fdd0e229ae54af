// The computer runners and their dispatcher: departures on real time (also while the scene is
// frozen and after the player's end), what each runner knows when it leaves after a first
// runner that held or fell, winners gathered beside the win point and followed there, residual
// queues that keep the win point whatever the timings, and routines that end with their scene.
#include "tests/game/games/glassbridge/bridge_world.h"

#include <set>
#include <utility>

namespace {

using namespace fivefold::GlassBridge;

class RunnersTest : public fftest::BridgeWorld {
protected:
    GlassBridgeAI* runner(int id) const {
        for (GlassBridgeAI* r : runners())
            if (r->aiID == id) return r;
        return nullptr;
    }
    // The real seconds after `from` at which each runner is sent, until `until` seconds after it.
    std::vector<double> departures(double from, double until) {
        std::vector<double> out;
        while (realSeconds() - from < until) {
            while (dispatcher().glassBridgeAIIDNnm > static_cast<int>(out.size())) out.push_back(realSeconds() - from);
            steps(1);
        }
        return out;
    }
    static void expectEvery2Seconds(const std::vector<double>& times) {
        ASSERT_EQ(times.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(times[i], 2.0 * static_cast<double>(i + 1), 0.05) << i;
    }
};

TEST_F(RunnersTest, ThreeRunnersLeaveTwoFourAndSixSecondsAfterTheStart) {
    Bridge b;
    b.table["glassBridgeAIJumpInterval"] = 100;  // they stand after their first landing
    begin(b);
    pressStart();
    expectEvery2Seconds(departures(realSeconds(), 7.0));
    EXPECT_TRUE(dispatcher().aiQueue->empty());
    for (int id = 1; id <= 3; ++id) EXPECT_TRUE(runner(id)->enabled());
}

// Neither a frozen scene nor the player's end holds the departures back.
TEST_F(RunnersTest, RunnersLeaveWhileAVideoFreezesTheScene) {
    begin(Bridge{});
    pressStart();
    const double start = realSeconds();
    fivefold::AdCallback reward;
    adSlots().IsInitialized = true;
    adSlots().ShowRvAction = [&](fivefold::AdCallback r, fivefold::AdCallback) { reward = std::move(r); };
    ui().uIButtonDic.at("UIButton - Rv Tip")->click();
    ASSERT_EQ(world->timeScale(), 0.0f);
    std::vector<glm::vec3> waiting;
    for (const auto& r : *map().aiQueueTemp) waiting.push_back(r->transform().position());
    expectEvery2Seconds(departures(start, 7.0));
    for (int id = 1; id <= 3; ++id) {
        const GlassBridgeAI& r = *runner(id);
        EXPECT_TRUE(r.isMoving) << "runner " << id << " has started its jump";
        EXPECT_EQ(r.transform().position(), waiting[static_cast<std::size_t>(id - 1)])
            << "runner " << id << " hangs while time stands still";
    }
}

TEST_F(RunnersTest, RunnersLeaveAfterThePlayerFell) {
    begin(Bridge{});
    pressStart();
    const double start = realSeconds();
    press(!leftHolds(0));
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 1.5));
    expectEvery2Seconds(departures(start, 7.0));
    EXPECT_GT(runner(1)->transform().position().z, kRunnerZ) << "the first runner is on its way";
}

// Runner 1 lands in row 0 and stands there (its next jump is far off) while runner 2 leaves:
// whether runner 1's pane held or broke, runner 2 starts knowing row 0's safe pane and with row 0
// off its residual queues. The seeds decide runner 1's pick.
struct FirstLanding {
    const char* name;
    std::uint64_t seed;
    bool falls;
};

class RunnersAfterAFirstLanding : public RunnersTest, public ::testing::WithParamInterface<FirstLanding> {};

TEST_P(RunnersAfterAFirstLanding, TheNextRunnerStartsKnowingRowZero) {
    const FirstLanding& c = GetParam();
    Bridge b;
    b.seed = c.seed;
    b.table["glassBridgeAIDepartureInterval"] = 1;
    b.table["glassBridgeAIJumpInterval"] = 100;
    begin(b);
    pressStart();
    ASSERT_TRUE(runUntil([&] { return runner(1) != nullptr; }, 2.0));
    GlassBridgeAI& first = *runner(1);
    EXPECT_TRUE(first.exploredPathQueue->empty());
    EXPECT_EQ(*first.residualLeftPathQueue, *map().leftPathQueueTemp);
    EXPECT_EQ(*first.residualRightPathQueue, *map().rightPathQueueTemp);
    ASSERT_TRUE(runUntil([&] { return !first.returnExploredPathQueue->empty(); }, 1.0));
    ASSERT_EQ(first.targetGo->compareTag(kDeadBoli), c.falls) << "seed " << c.seed << " no longer gives this pick";
    EXPECT_EQ(first.gameObject().getComponent<ff::Animator>()->enabled(), !c.falls) << "a fall goes limp";
    const ff::Ref<ff::GameObject> safe = map().liftBoli[0];
    EXPECT_EQ(*first.returnExploredPathQueue, PathQueue{safe}) << "the safe pane of row 0, never the broken one";

    ASSERT_TRUE(runUntil([&] { return runner(2) != nullptr; }, 1.0));
    EXPECT_EQ(dispatcher().exploredPathQueue, first.returnExploredPathQueue) << "runner 1 reported last";
    const GlassBridgeAI& second = *runner(2);
    EXPECT_EQ(*second.exploredPathQueue, PathQueue{safe});
    EXPECT_EQ(second.residualLeftPathQueue->size(), 3u) << "row 0 is off its residual queues";
    EXPECT_EQ(second.residualLeftPathQueue->front(), (*map().leftPathQueueTemp)[1]);
    EXPECT_EQ(second.residualRightPathQueue->front(), (*map().rightPathQueueTemp)[1]);
    EXPECT_EQ(second.residualLeftPathQueue->back(), map().leftPathQueueTemp->back());
}

INSTANTIATE_TEST_SUITE_P(Picks, RunnersAfterAFirstLanding,
                         ::testing::Values(FirstLanding{"Holds", 5, false}, FirstLanding{"Falls", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runner 1 reports its second landing (row 1) while runners 2, 3 and 4 stand on row 0 after
// their first: only runner 2, sent right after it, hears of it, and drops row 1 from its residual
// queues. With this seed runner 1's first pane holds.
TEST_F(RunnersTest, AReportReachesOnlyTheRunnerSentRightAfter) {
    Bridge b;
    b.table["aiNum"] = 4;
    b.table["glassBridgeAIDepartureInterval"] = 1;
    b.table["glassBridgeAIJumpInterval"] = 3;
    begin(b);
    pressStart();
    ASSERT_TRUE(runUntil([&] { return runner(1) && runner(1)->returnExploredPathQueue->size() == 2; }, 6.0));
    ASSERT_EQ(runner(1)->returnExploredPathQueue->front(), map().liftBoli[0]) << "seed 5 no longer holds in row 0";
    steps(1);
    ASSERT_NE(runner(4), nullptr);
    const GlassBridgeAI& second = *runner(2);
    EXPECT_EQ(*second.exploredPathQueue, PathQueue{map().liftBoli[1]});
    EXPECT_EQ(second.residualLeftPathQueue->size(), 2u);
    EXPECT_EQ(second.residualLeftPathQueue->front(), (*map().leftPathQueueTemp)[2]);
    EXPECT_EQ(second.residualRightPathQueue->front(), (*map().rightPathQueueTemp)[2]);
    for (int id : {1, 3, 4}) {
        const GlassBridgeAI& other = *runner(id);
        EXPECT_TRUE(other.exploredPathQueue->empty()) << "runner " << id;
        EXPECT_EQ(other.residualLeftPathQueue->size(), id == 1 ? 2u : 3u) << "runner " << id;
    }
    for (int id : {3, 4}) EXPECT_EQ(runner(id)->targetGo, map().liftBoli[0]) << "runner " << id << " stands on row 0";
}

// With this seed runner 1 falls and runner 2 is the first to arrive; everyone after it follows
// the reports to the win point.
TEST_F(RunnersTest, ArrivedRunnersGatherBesideTheWinPointAndTheirFollowersArriveToo) {
    Bridge b;
    b.seed = 2;
    b.table["aiNum"] = 5;
    b.table["glassBridgeAIDepartureInterval"] = 1;
    b.table["glassBridgeAIJumpInterval"] = 1;
    begin(b);
    pressStart();
    advance(30.0);
    const glm::vec3 win = dispatcher().winPos;
    const auto arrived = [&](const GlassBridgeAI& r) { return r.targetGo && IsWinPoint(*r.targetGo, win); };
    ASSERT_FALSE(arrived(*runner(1)));
    std::set<std::pair<float, float>> spots;
    for (int id = 2; id <= 5; ++id) {
        SCOPED_TRACE(testing::Message() << "runner " << id);
        const GlassBridgeAI& r = *runner(id);
        ASSERT_TRUE(arrived(r));
        const glm::vec3 at = r.transform().position();
        EXPECT_GE(at.x - win.x, -1.5f);
        EXPECT_LE(at.x - win.x, 2.5f);
        EXPECT_GE(at.z - win.z, -1.5f);
        EXPECT_LE(at.z - win.z, 2.5f);
        EXPECT_EQ(at.y, win.y);
        EXPECT_EQ(r.ani->currentState(), "Victory");
        EXPECT_EQ(r.returnExploredPathQueue->back(), map().leftPathQueueTemp->back()) << "the win point reported";
        spots.emplace(at.x, at.z);
    }
    EXPECT_EQ(spots.size(), 4u) << "each winner at a spot of its own";
}

// Whatever the timings, the passing on of reports never takes the win point off a runner's
// residual queues, and no report names a breaking pane.
class RunnersOverTimings : public RunnersTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RunnersOverTimings, ResidualQueuesKeepTheWinPointAndReportsOnlySafePanes) {
    const auto [departure, jump] = GetParam();
    Bridge b;
    b.table["glassBridgeAIDepartureInterval"] = departure;
    b.table["glassBridgeAIJumpInterval"] = jump;
    b.table["glassNum"] = 5;
    b.table["aiNum"] = 4;
    begin(b);
    pressStart();
    const ff::Ref<ff::GameObject> win = map().leftPathQueueTemp->back();
    const auto endsWithWin = [&](const PathQueue& q) { return !q.empty() && q.back() == win; };
    bool kept = true;
    for (int frame = 0; frame < 40 * 60 && kept; ++frame) {
        steps(1);
        for (const GlassBridgeAI* r : runners()) {
            if (r->aiID == 0) continue;
            // A runner's own random jump to the win point is the one thing that takes it.
            kept = (endsWithWin(*r->residualLeftPathQueue) && endsWithWin(*r->residualRightPathQueue)) ||
                   r->targetGo == win;
            EXPECT_TRUE(kept) << "runner " << r->aiID << ", frame " << frame;
            if (!kept) break;
        }
    }
    ASSERT_NE(runner(4), nullptr);
    for (const GlassBridgeAI* r : runners())
        for (const auto& pane : *r->returnExploredPathQueue)
            EXPECT_FALSE(pane->compareTag(kDeadBoli)) << "runner " << r->aiID << " reported a breaking pane";
}

INSTANTIATE_TEST_SUITE_P(Timings, RunnersOverTimings,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 2}),
                         [](const auto& info) {
                             return "Departure" + std::to_string(info.param.first) + "Jump" +
                                    std::to_string(info.param.second);
                         });

// Leaving the scene mid-hint and mid-departures (at 3 s: runner 1 sent and standing, two to go,
// the fourth of five panes lit) or before any departure ends the routines with it.
class RunnersWhenTheSceneGoes : public RunnersTest, public ::testing::WithParamInterface<double> {};

TEST_P(RunnersWhenTheSceneGoes, TheHintAndTheDeparturesEndWithTheirScene) {
    Bridge b;
    b.table["glassNum"] = 5;
    begin(b);
    pressStart();
    advance(GetParam());
    const std::size_t errors = fftest::logged("", ff::log::Level::Error).size();
    enter("SmashFangBao");
    advance(8.0);
    EXPECT_EQ(scene(), "SmashFangBao");
    EXPECT_TRUE(world->findObjectsOfType<GlassBridgeAI>(true).empty());
    EXPECT_EQ(world->findObjectOfType<MapBehaviour>(true), nullptr);
    EXPECT_EQ(fftest::logged("", ff::log::Level::Error).size(), errors);
}

INSTANTIATE_TEST_SUITE_P(Moments, RunnersWhenTheSceneGoes, ::testing::Values(0.2, 3.0),
                         [](const auto& info) { return info.param < 1.0 ? "BeforeAnyDeparture" : "MidDepartures"; });

}  // namespace
