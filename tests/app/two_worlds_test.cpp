// Two runs of the whole game side by side in one process: each world keeps its own save store,
// events, managers, generator and handles, so a run played next to another stands exactly where
// it stands alone.
#include "engine/app/app.h"
#include "game/games/redlight/klutz_player.h"
#include "game/games/redlight/klutz_prisoner_ai.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Half a minute of game time: the boot, the start tap and most of the red-light race, with the
// crowd's random runs and the warden's shots.
constexpr int kFrameCap = 1800;

class TwoWorlds : public ::testing::Test {
protected:
    TwoWorlds() { fftest::quietLog(); }

    std::unique_ptr<ff::App> start(const std::string& name, std::uint64_t seed) const {
        ff::RunOptions o;
        o.headless = true;
        o.autoplay = "perfect";
        o.seed = seed;
        o.savePath = dir / name / "save.db";
        o.dataDir = FIVEFOLD_DATA_DIR;
        return std::make_unique<ff::App>(o, fftest::gameDefinition());
    }
    // One frame unless the run has asked to stop or has run its half minute.
    static bool stepUnlessDone(ff::App& app) {
        if (app.quitRequested() || app.framesRun() >= kFrameCap) return false;
        app.step();
        return true;
    }

    // Where a run stands: its saved values, the events its SDKs received and where the player
    // and every runner of the crowd are.
    struct Outcome {
        std::map<std::string, std::string> saved;
        std::vector<std::string> events;
        std::vector<glm::vec3> runners;
        std::uint64_t frames = 0;
        bool operator==(const Outcome&) const = default;
    };
    static Outcome outcomeOf(ff::App& app) {
        Outcome out;
        for (std::string_view key : fivefold::SaveKeys::fixed) {
            const std::optional<ff::SaveValue> value = app.save().get(key);
            if (!value) continue;
            out.saved[std::string(key)] = std::holds_alternative<std::string>(*value)
                                              ? std::get<std::string>(*value)
                                              : std::to_string(std::get<std::int32_t>(*value));
        }
        for (const sdk::EventRecord& r : fivefold::Sdks(app.world()).journal.since(0).records)
            out.events.push_back(r.sdk + " " + r.name + " " + r.value.value_or("<none>"));
        for (const auto* player : app.world().findObjectsOfType<fivefold::Klutz::KlutzPlayer>())
            out.runners.push_back(player->transform().position());
        for (const auto* runner : app.world().findObjectsOfType<fivefold::Klutz::KlutzPrisonerAI>())
            out.runners.push_back(runner->transform().position());
        out.frames = app.framesRun();
        return out;
    }

    fftest::TempDir dir;
};

TEST_F(TwoWorlds, ARunPlayedBesideAnotherGoesAsItGoesAlone) {
    Outcome alone;
    {
        auto solo = start("solo", 3);
        while (stepUnlessDone(*solo)) {
        }
        alone = outcomeOf(*solo);
    }
    ASSERT_FALSE(alone.events.empty()) << "the agent played nothing";
    ASSERT_GT(alone.runners.size(), 1u) << "no race under way";

    auto first = start("first", 3);
    auto second = start("second", 8);
    // Interleaved frame by frame, the second run a frame ahead so their phases differ.
    ASSERT_TRUE(stepUnlessDone(*second));
    for (bool running = true; running;) {
        running = stepUnlessDone(*first);
        running = stepUnlessDone(*second) || running;
    }
    EXPECT_EQ(outcomeOf(*first), alone);

    // The two worlds have managers, stores and journals of their own.
    ff::World& a = first->world();
    ff::World& b = second->world();
    EXPECT_NE(&fivefold::UIManager::Instance(a), &fivefold::UIManager::Instance(b));
    EXPECT_NE(&fivefold::Sdks(a).journal, &fivefold::Sdks(b).journal);
    first->save().set("PlayerMoney", 1234);
    EXPECT_NE(second->save().getInt("PlayerMoney", 0), 1234);
}

TEST_F(TwoWorlds, AHandleResolvesOnlyInTheWorldThatMadeIt) {
    ff::World a;
    ff::World b;
    ff::GameObject& inA = a.createObject("Twin");
    ff::GameObject& inB = b.createObject("Twin");
    const ff::Ref<ff::GameObject> refA(inA);
    const ff::Ref<ff::GameObject> refB(inB);
    // Both are the first object of their world: the same slot, and still told apart.
    EXPECT_EQ(refA.id(), refB.id());
    EXPECT_FALSE(refA == refB);
    EXPECT_EQ(refA.get(), &inA);
    EXPECT_EQ(refB.get(), &inB);
    b.destroyImmediate(inB);
    EXPECT_FALSE(refB);
    EXPECT_TRUE(refA) << "removing an object of one world leaves the other's alone";
}

}  // namespace
