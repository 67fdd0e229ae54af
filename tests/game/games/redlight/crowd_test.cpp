// The AI crowd: how many runners the spawner makes and where, the missing template, the
// warden's list, and a runner crossing the finish line.
#include "tests/game/games/redlight/redlight_world.h"

#include <set>

namespace {

using fivefold::Klutz::KlutzPrisonerAI;

// Bounds on how many runners may appear for one prisonerAINum. An exact count has fewest equal to
// most; only the drawn count needs a real range. The name becomes the last part of the test's
// name.
struct SpawnCase {
    const char* name;
    int prisonerAINum;
    int fewest;
    int most;
};

class CrowdSpawn : public fftest::RedLightWorld,
                   public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(CrowdSpawn, MakesTheRunnersOnTheStartLine) {
    Field field;
    field.withMaker = true;
    field.table["prisonerAINum"] = GetParam().prisonerAINum;
    begin(field);
    const std::vector<KlutzPrisonerAI*> made = runners();
    EXPECT_GE(static_cast<int>(made.size()), GetParam().fewest);
    EXPECT_LE(static_cast<int>(made.size()), GetParam().most);
    // This has to stop the test on a mismatch, because the loop below indexes the warden's list
    // with positions from the found runners.
    ASSERT_EQ(warden()->klutzPrisonerAIs.size(), made.size()) << "the list goes to the warden";
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(warden()->klutzPrisonerAIs[i].get(), made[i]);
        const glm::vec3 at = made[i]->gameObject().transform().position();
        // Runners stand 5 apart in the order they were made: the first at x = -45, the twentieth
        // at x = 50.
        EXPECT_FLOAT_EQ(at.x, -50.0f + 5.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(at.z, -22.6f);
        EXPECT_FALSE(made[i]->enabled()) << "they wait for the start button";
    }
    EXPECT_TRUE(logged("PrisonerAI预制体为空!!!").empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, CrowdSpawn,
                         ::testing::Values(SpawnCase{"ZeroDrawsOneToNineteen", 0, 1, 19},
                                           SpawnCase{"AtMostTwenty", 25, 20, 20},
                                           SpawnCase{"Five", 5, 5, 5},
                                           SpawnCase{"NegativeMakesNone", -3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class CrowdTest : public fftest::RedLightWorld {};

// The table keeps its default prisonerAINum of 0. The expected count is the first draw of a fresh
// generator with the same seed, so anything that draws from the world's generator before the
// spawner does would break this test.
TEST_F(CrowdTest, ZeroDrawsItsCountFromTheWorldsGenerator) {
    std::set<std::size_t> counts;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const int expected = ff::Random(seed).range(1, 20);
        Field field;
        field.withMaker = true;
        field.seed = seed;
        begin(field);
        EXPECT_EQ(runners().size(), static_cast<std::size_t>(expected)) << "seed " << seed;
        counts.insert(runners().size());
        close();
    }
    EXPECT_GT(counts.size(), 1u);
}

TEST_F(CrowdTest, WithoutATemplateTheFieldStaysEmpty) {
    Field field;
    field.withMaker = true;
    field.table["prisonerAINum"] = 5;
    field.table.erase("prisonerAITemplate");
    begin(field);
    // With five runners asked for, a single message shows that the spawner reports the missing
    // template once, not once per runner.
    EXPECT_EQ(logged("PrisonerAI预制体为空!!!").size(), 1u);
    EXPECT_TRUE(runners().empty());
    EXPECT_TRUE(warden()->klutzPrisonerAIs.empty());
}

TEST_F(CrowdTest, ARunnerCrossingTheFinishLineIsDroppedAsAWinner) {
    Field field;
    field.withMaker = true;
    // The line's box starts 2 units ahead of the runner's: centres 3 apart, less half a unit of
    // depth on each side. At a speed of 1 to 2 that leaves ample room within the 10 s below.
    field.redlineZ = 3.0f;
    field.table["prisonerAINum"] = 1;
    field.table["waitHintTunrForwardTime"] = 60.0;
    begin(field);
    pressStart();
    const ff::Ref<KlutzPrisonerAI> runner(runners().front());
    // The body is taken while the runner still exists: arriving removes only the AI component, and
    // the checks after that need the object it sat on.
    ff::GameObject& body = runner->gameObject();
    ASSERT_TRUE(runUntil([&] { return !runner; }, 10.0));
    EXPECT_EQ(logged(body.name() + "赢了").size(), 1u);
    EXPECT_TRUE(warden()->klutzPrisonerAIs.empty());
    EXPECT_EQ(body.getComponent<ff::Animator>()->blendTarget(), "Finish Line");
    const glm::vec3 stoppedAt = body.transform().position();
    advance(1.0);
    EXPECT_EQ(body.transform().position(), stoppedAt) << "an arrived runner no longer moves";
    EXPECT_TRUE(logged(body.name() + "输了").empty());
}

}  // namespace
