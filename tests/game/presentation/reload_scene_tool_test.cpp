// The development reload key: R reloads the active scene in a --dev run and does nothing in
// any other, in a world and end to end through the runner's option.
#include "engine/app/options.h"
#include "game/presentation/reload_scene_tool.h"
#include "tests/support/game_run.h"
#include "tests/support/shell_world.h"

#include <optional>

namespace {

using fftest::ask;
using nlohmann::json;

// A scene with the tool and a marker that the test moves: a reload puts the marker back.
const char* kArena = R"({"objects": [
    {"name": "Tools", "components": [{"type": "ReloadSceneTool"}]},
    {"name": "Marker", "position": [0, 1, 0]}]})";

class ReloadSceneToolTest : public fftest::ShellWorld {
protected:
    void SetUp() override {
        write("catalog.json", R"({"assets": {"Arena": {"type": "scene", "file": "scenes/arena.json"}}})");
        write("scenes/arena.json", kArena);
    }
};

TEST_F(ReloadSceneToolTest, RReloadsTheSceneOnlyInDevelopmentRuns) {
    struct Case {
        std::optional<bool> dev;  // the runner's --dev; none: a world without runner options
        std::string key;
        bool reloads;
    };
    const Case cases[] = {
        {true, "R", true}, {false, "R", false}, {std::nullopt, "R", false}, {true, "T", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dev " << (c.dev ? (*c.dev ? "on" : "off") : "absent")
                                        << ", key " << c.key);
        close();
        open(fftest::WorldParts().scenes({"Arena"}));
        if (c.dev) {
            ff::RunOptions options;
            options.dev = *c.dev;
            world->provide<ff::RunOptions>(std::make_shared<ff::RunOptions>(options));
        }
        steps(1);
        world->find("Marker")->transform().setPosition({5, 5, 5});
        world->input().queueKey(c.key, true);
        steps(3);
        EXPECT_EQ(world->find("Marker")->transform().position(),
                  c.reloads ? glm::vec3(0, 1, 0) : glm::vec3(5, 5, 5));
        EXPECT_EQ(world->findAll("Marker").size(), 1u);
    }
}

// The real runner over a data directory whose only scene has the tool and a falling ball.
class ReloadSceneToolRun : public ::testing::Test, protected fftest::OwnData {
protected:
    void SetUp() override {
        writeProject({"Arena"});
        write("catalog.json", R"({"assets": {"Arena": {"type": "scene", "file": "scenes/arena.json"}}})");
        write("scenes/arena.json", R"({"objects": [
            {"name": "Tools", "components": [{"type": "ReloadSceneTool"}]},
            {"name": "Ball", "position": [0, 10, 0], "components": [
                {"type": "SphereCollider", "fields": {"radius": 0.5}},
                {"type": "Rigidbody", "fields": {"mass": 1}}]}]})");
    }
    // The ball's height after a second and a half of falling, a press of R and a few frames more.
    float heightAfterR(bool dev) {
        std::vector<std::string> extra{"--control", "--seed", "1"};
        if (dev) extra.push_back("--dev");
        fftest::Process p(fftest::gameArgs(dir / "save.db", extra, data()));
        EXPECT_EQ(ask(p, {{"cmd", "step"}, {"frames", 90}})["ok"], true);
        EXPECT_EQ(ask(p, {{"cmd", "key"}, {"key", "r"}, {"action", "down"}})["ok"], true);
        EXPECT_EQ(ask(p, {{"cmd", "step"}, {"frames", 3}})["ok"], true);
        const json ball = ask(p, {{"cmd", "object"}, {"name", "Ball"}});
        p.closeInput();
        EXPECT_EQ(p.wait(), 0);
        return ball["position"][1].get<float>();
    }
};

TEST_F(ReloadSceneToolRun, TheDevFlagTurnsTheReloadKeyOn) {
    EXPECT_GT(heightAfterR(true), 9.9f) << "a fresh ball, only a frame or two into its fall";
    EXPECT_LT(heightAfterR(false), 5.0f) << "the same ball, still falling";
}

}  // namespace
