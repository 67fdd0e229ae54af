// The bridge's map: the rows and their containers, one breaking pane a row, the win point shared
// by both side queues, the wall, the end piece, the waiting runners, the frozen scene and the
// development key that unfreezes it.
#include "engine/app/options.h"
#include "tests/game/games/glassbridge/bridge_world.h"

#include <optional>

namespace {

using namespace fivefold::GlassBridge;

// Each test fills in a Bridge, hands it to begin() and then reads the built scene through map(),
// player(), dispatcher() and world. Settings in b.table have to be in place before begin(),
// because the map is checked straight after it. No test here presses the start button, so time
// scale 0 is the state they all begin from.
class MapTest : public fftest::BridgeWorld {};

TEST_F(MapTest, ThreeRowsFillTheContainersInOrder) {
    begin(Bridge{});
    const MapBehaviour& m = map();
    // Three panes plus the shared win point make 4 entries a side; the combined queue holds the 2
    // * 3 panes without the win point.
    ASSERT_EQ(m.leftPathQueueTemp->size(), 4u);
    ASSERT_EQ(m.rightPathQueueTemp->size(), 4u);
    ASSERT_EQ(m.allPathQueueTemp->size(), 6u);
    ASSERT_EQ(m.liftBoli.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& left = (*m.leftPathQueueTemp)[static_cast<std::size_t>(i)];
        const auto& right = (*m.rightPathQueueTemp)[static_cast<std::size_t>(i)];
        // Rows stand 6 apart: z is 11.54, 17.54 and 23.54, and the win point at 29.54 takes the
        // place a fourth row would have.
        const float z = static_cast<float>(i) * 6.0f + 11.54f;
        EXPECT_EQ(left->transform().position(), glm::vec3(-2.253f, -0.43f, z));
        EXPECT_EQ(right->transform().position(), glm::vec3(2.253f, -0.43f, z));
        // Left and right alternate, so row 2 has its panes at indexes 4 and 5.
        EXPECT_EQ((*m.allPathQueueTemp)[static_cast<std::size_t>(2 * i)], left);
        EXPECT_EQ((*m.allPathQueueTemp)[static_cast<std::size_t>(2 * i + 1)], right);
        // The tags must differ: a row with two breaking panes could not be crossed, and one with
        // none would be no risk.
        EXPECT_NE(left->compareTag(kDeadBoli), right->compareTag(kDeadBoli)) << "row " << i;
        EXPECT_EQ(m.liftBoli[static_cast<std::size_t>(i)], left->compareTag(kDeadBoli) ? right : left);
    }
    const auto& win = m.leftPathQueueTemp->back();
    EXPECT_EQ(win, m.rightPathQueueTemp->back()) << "one win point ends both";
    EXPECT_EQ(win->transform().position(), glm::vec3(0.0f, 0.0f, 29.54f));
    EXPECT_EQ(player().winPos, glm::vec3(0.0f, 0.0f, 29.54f));
    EXPECT_EQ(dispatcher().winPos, glm::vec3(0.0f, 0.0f, 29.54f));
    EXPECT_EQ(world->find("End")->transform().position(), glm::vec3(0.0f, 1.51f, 2.0f * 6.0f + 17.17366f));
    EXPECT_FLOAT_EQ(world->find("Wall")->transform().localScale().z, 0.5f);
    EXPECT_EQ(world->find("Wall")->transform().position(), glm::vec3(0.0f, 0.0f, 8.0f));
    EXPECT_EQ(m.aiQueueTemp->size(), 3u);
    for (const auto& runner : *m.aiQueueTemp) {
        EXPECT_FALSE(runner->enabled());
        // The sign of x is left open, so a runner may wait on either side.
        EXPECT_EQ(std::abs(runner->transform().position().x), 4.0f);
        EXPECT_EQ(runner->transform().position().z, 3.3f);
    }
    EXPECT_EQ(world->timeScale(), 0.0f) << "frozen until the start";
}

TEST_F(MapTest, OneRowHasAQuarterWallAndNoRunnersMeansAnEmptyQueue) {
    Bridge b;
    b.table["glassNum"] = 1;
    b.table["aiNum"] = 0;
    begin(b);
    EXPECT_FLOAT_EQ(world->find("Wall")->transform().localScale().z, 0.25f);
    // With no runners the queue still exists and is merely empty, so it can be dereferenced
    // without a check.
    EXPECT_TRUE(map().aiQueueTemp->empty());
    EXPECT_TRUE(runners().empty());
}

TEST_F(MapTest, TheHintLightsEachSafePaneFor400MillisecondsWhileFrozen) {
    Bridge b;
    b.table["glassNum"] = 5;
    begin(b);
    // Reads the pane's material afresh on each call, so the same row can be compared before and
    // after its turn.
    const auto glass = [&](std::size_t row) {
        for (ff::GameObject* child : map().liftBoli[row]->children())
            if (child->name() == "Boli") return child->getComponent<ff::MeshRenderer>()->material();
        return ff::Material{};
    };
    (void)map().ShowLifeBoli();
    EXPECT_EQ(glass(0), map().boliHighLightMat);
    EXPECT_NE(glass(1), map().boliHighLightMat);
    // Five rows in 4 s give each 0.8 s. Row 0 is lit until 0.4 s and is back to normal at 0.45 s;
    // row 1 lights at 0.8 s and is seen lit at 0.85 s; the last check falls at 4.05 s, past the
    // end.
    advance(0.45);
    EXPECT_EQ(glass(0), map().boliMat);
    advance(0.4);
    EXPECT_EQ(glass(1), map().boliHighLightMat);
    advance(3.2);  // 4 s in all for five rows
    for (std::size_t row = 0; row < 5; ++row) EXPECT_EQ(glass(row), map().boliMat);
    EXPECT_EQ(world->timeScale(), 0.0f);
}

// The key A runs a frozen bridge without the start button, in development runs only: the
// player's presses then count, though no runner has been sent.
TEST_F(MapTest, TheKeyAUnfreezesTheBridgeOnlyInDevelopmentRuns) {
    struct Case {
        std::optional<bool> dev;  // the runner's --dev; none: a world without runner options
        std::string key;
        bool unfreezes;
    };
    // The third case shows that absent options count as off, the last that development mode alone
    // does not make every key unfreeze the bridge.
    const Case cases[] = {{true, "A", true}, {false, "A", false}, {std::nullopt, "A", false}, {true, "S", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dev " << (c.dev ? (*c.dev ? "on" : "off") : "absent") << ", key "
                                        << c.key);
        // All cases share one test body, so the scene is closed and begun again; otherwise the
        // time scale left at 1 by the first case would spoil the next.
        close();
        begin(Bridge{});
        if (c.dev) {
            ff::RunOptions options;
            options.dev = *c.dev;
            // The options arrive after begin(), so the key's handling has to look them up later
            // than the scene's start.
            world->provide<ff::RunOptions>(std::make_shared<ff::RunOptions>(options));
        }
        world->input().queueKey(c.key, true);
        steps(2);
        EXPECT_EQ(world->timeScale(), c.unfreezes ? 1.0f : 0.0f);
        press(true);
        EXPECT_EQ(player().isMoving, c.unfreezes);
        EXPECT_EQ(dispatcher().glassBridgeAIIDNnm, 0);
        EXPECT_FALSE(dispatcher().enabled()) << "the key starts no runner";
    }
}

}  // namespace
