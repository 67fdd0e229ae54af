// Timelines on the virtual clock: activation, transform keys, animator cues and camera shots at
// their times, scaled and unscaled clocks, holding the last frame or looping, stopping, playing
// from template data, and timeline files that cannot be used.
#include "engine/timeline/timeline.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_assets.h"
#include "engine/anim/animator.h"
#include "engine/assets/asset_store.h"
#include "engine/scene/scene_data.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "tests/support/game_types.h"
#include "tests/support/own_data.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs timelines in a world whose virtual clock moves 0.1 s per step, so a count of steps is an
// exact time in the timeline. The fixture writes a catalogue, an animator and two templates to
// disk, and each test then writes its own timeline file before loading it through the asset store.
// A test creates the targets, starts a player, steps the world and reads the effect back from the
// targets or the player. Playing applies the frame at time 0 at once, so targets have to exist
// before the player starts. The last test feeds the loader malformed files and checks the error
// text.
constexpr int kBadFiles = 16;

class TimelineTest : public ::testing::Test, protected fftest::OwnData {
protected:
    TimelineTest() {
        fftest::quietLog();
        // The text stops with the outer object and "assets" both still open. The loop below
        // appends entries that each begin with a comma, and the closing "}}" is added when the
        // file is written.
        std::string catalogue = R"({"assets": {
            "Cut":      {"type": "timeline", "file": "timelines/cut.json"},
            "Runner":   {"type": "animator", "file": "animation/runner.json"},
            "Doll":     {"type": "template", "file": "templates/doll.json"},
            "Director": {"type": "template", "file": "templates/director.json"})";
        // Registers Bad0 to Bad15 as timelines/bad0.json to bad15.json. Only the names are entered
        // here; the files are written by the test that loads them.
        for (int i = 0; i < kBadFiles; ++i)
            catalogue += ",\"Bad" + std::to_string(i) +
                         R"(": {"type": "timeline", "file": "timelines/bad)" + std::to_string(i) +
                         ".json\"}";
        write("catalog.json", catalogue + "}}");
        // The two states hold the same bone at different heights, and Stand comes first, which is
        // the state the cue test finds the doll in before any cue fires.
        write("animation/runner.json", R"({"states": [
            {"name": "Stand", "length": 1,
             "bones": {"Hips": [{"time": 0, "position": [0, 0.9, 0]}]}},
            {"name": "Crouch", "length": 1,
             "bones": {"Hips": [{"time": 0, "position": [0, 0.5, 0]}]}}]})");
        // The child's name has to match the bone "Hips" in the animator's states.
        write("templates/doll.json", R"({"template": {"name": "Doll", "components": [
            {"type": "Animator", "fields": {"controller": {"asset": "Runner"}}}],
            "children": [{"name": "Hips"}]}})");
        // Refers to the "Cut" timeline, whose file is not written here. A test using this template
        // must write timelines/cut.json before asking for the template.
        write("templates/director.json", R"({"template": {"name": "Director", "components": [
            {"type": "TimelinePlayer",
             "fields": {"timeline": {"asset": "Cut"}, "playOnCreate": true}}]}})");
        store = std::make_shared<ff::AssetStore>(world, data());
        world.provide<ff::AssetStore>(store);
        // Every frame is 0.1 s.
        world.setClock(std::make_unique<ff::VirtualClock>(ff::kTicksPerSecond / 10));
        // One frame passes before the test body runs, so a player started in a test counts its
        // time from 0 after this step.
        world.step();
    }

    // A player on "Director" for the timeline text, played from the start.
    ff::TimelinePlayer& play(const std::string& text) {
        // The file goes to disk before the load that reads it. Every call uses the same file and
        // asset name, and each test calls this at most once, so one test never loads two versions
        // of "Cut".
        write("timelines/cut.json", text);
        ff::GameObject& director = world.createObject("Director");
        auto& player = director.addComponent<ff::TimelinePlayer>();
        player.setTimeline(store->loadNow<ff::Timeline>("Cut"));
        player.play();
        return player;
    }

    ff::World world{{}, fftest::typesOf(ff::registerAnimation, ff::registerTimelines)};
    std::shared_ptr<ff::AssetStore> store;
};

// A range includes its start and excludes its end: the door is on at 0.3 s and 0.5 s but already
// off at 0.6 s. Outside every range the target is switched off, even though it was created active.
TEST_F(TimelineTest, ActivationFollowsItsRanges) {
    ff::GameObject& door = world.createObject("Door");
    play(R"({"duration": 1, "tracks": [
        {"type": "activation", "target": "Door", "ranges": [{"start": 0.3, "end": 0.6}]}]})");
    EXPECT_FALSE(door.activeSelf());  // the first frame applies at once
    fftest::steps(world, 2);
    EXPECT_FALSE(door.activeSelf());
    fftest::steps(world, 1);  // 0.3 s
    EXPECT_TRUE(door.activeSelf());
    fftest::steps(world, 2);
    EXPECT_TRUE(door.activeSelf());
    fftest::steps(world, 1);  // 0.6 s
    EXPECT_FALSE(door.activeSelf());
}

TEST_F(TimelineTest, TransformKeysInterpolateOnAPathBelowThePlayer) {
    // Set up by hand instead of through play(), because the player needs its Arm/Hand children in
    // place before it starts and play() creates its own Director.
    write("timelines/cut.json", R"({"duration": 1, "tracks": [
        {"type": "transform", "target": "Arm/Hand", "keys": [
            {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
            {"time": 1, "position": [2, 0, -4], "rotation": [0, 90, 0], "scale": [3, 3, 3]}]}]})");
    ff::GameObject& director = world.createObject("Director");
    ff::GameObject& arm = world.createObject("Arm", &director);
    ff::GameObject& hand = world.createObject("Hand", &arm);
    world.createObject("Hand");  // the path, not the name, picks the target
    auto& player = director.addComponent<ff::TimelinePlayer>();
    player.setTimeline(store->loadNow<ff::Timeline>("Cut"));
    player.play();
    EXPECT_EQ(hand.transform().localScale(), glm::vec3(3.0f));  // held before its only key
    // Half of the 1 s between the keys: x goes 0 to 2 and gives 1, z goes 0 to -4 and gives -2,
    // and the yaw goes 0 to 90 and gives 45.
    fftest::steps(world, 5);
    const ff::Transform& t = hand.transform();
    EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.localPosition().z, -2.0f, 1e-5f);
    EXPECT_NEAR(t.localEulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(TimelineTest, AnimationCuesRequestTheirStatesAtTheirTimes) {
    ff::GameObject& doll = ff::instantiate(world, *store->templateNow("Doll"));
    ff::Animator& animator = *doll.getComponent<ff::Animator>();
    // The first cue has no crossFade and cuts straight to Crouch. The second asks for a 0.5 s
    // fade, so the same kind of request shows up as a blend towards Stand.
    play(R"({"duration": 2, "tracks": [{"type": "animation", "target": "Doll", "cues": [
        {"time": 0.2, "state": "Crouch"}, {"time": 0.5, "state": "Stand", "crossFade": 0.5}]}]})");
    fftest::steps(world, 1);
    EXPECT_EQ(animator.currentState(), "Stand");
    fftest::steps(world, 1);  // 0.2 s
    EXPECT_EQ(animator.currentState(), "Crouch");
    EXPECT_FALSE(animator.isBlending());
    // Now at 0.4 s, between the cues, so a blend here would mean the second cue had fired early.
    fftest::steps(world, 2);
    EXPECT_FALSE(animator.isBlending());
    fftest::steps(world, 1);  // 0.5 s
    EXPECT_TRUE(animator.isBlending());
    EXPECT_EQ(animator.blendTarget(), "Stand");
}

TEST_F(TimelineTest, CameraShotsSwitchTheMainCamera) {
    auto& a = world.createObject("CamA").addComponent<ff::Camera>();
    auto& b = world.createObject("CamB").addComponent<ff::Camera>();
    // B starts flagged as main but disabled, the opposite of what the first shot wants. The checks
    // after play() therefore pass only if the shot at time 0 moved the flag to A.
    b.isMain = true;
    b.setEnabled(false);
    play(R"({"duration": 1, "tracks": [{"type": "camera", "shots": [
        {"time": 0, "camera": "CamA"}, {"time": 0.4, "camera": "CamB"}]}]})");
    EXPECT_TRUE(a.isMain);
    EXPECT_FALSE(b.isMain);
    EXPECT_EQ(ff::Camera::main(world), &a);
    fftest::steps(world, 3);
    EXPECT_EQ(ff::Camera::main(world), &a);
    // The shot has to enable B as well as flag it, and to clear A's flag so that one main camera
    // remains.
    fftest::steps(world, 1);  // 0.4 s
    EXPECT_TRUE(b.enabled());
    EXPECT_TRUE(b.isMain);
    EXPECT_FALSE(a.isMain);
    EXPECT_EQ(ff::Camera::main(world), &b);
}

// On the scaled clock the expected time is 5 x 0.1 s x timeScale, so a scale of 2 gives 1.0 and a
// scale of 0 gives 0. On the unscaled clock it is 0.5 whatever the scale. All of these stay below
// the 2 s duration, so the player must still be playing.
struct ClockCase {
    const char* clock;
    float timeScale;
    double expected;  // seconds in after 5 frames of 0.1 s
};

class TimelineClockTest : public TimelineTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TimelineClockTest, AdvancesOnItsClock) {
    const ClockCase& c = GetParam();
    world.setTimeScale(c.timeScale);
    world.step();  // the scale takes effect from the next frame
    // Started after the extra step, so that frame is not counted in the expected time. The empty
    // track list shows that time advances without anything to animate.
    ff::TimelinePlayer& player =
        play(std::string(R"({"duration": 2, "timeScale": ")") + c.clock + R"(", "tracks": []})");
    fftest::steps(world, 5);
    EXPECT_NEAR(player.time(), c.expected, 1e-9);
    EXPECT_TRUE(player.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Timeline, TimelineClockTest,
                         ::testing::Values(ClockCase{"scaled", 1.0f, 0.5},
                                           ClockCase{"scaled", 0.0f, 0.0},
                                           ClockCase{"scaled", 2.0f, 1.0},
                                           ClockCase{"unscaled", 0.0f, 0.5},
                                           ClockCase{"unscaled", 2.0f, 0.5}));

// At 0.7 s the slide is past its 0.5 s end. Without looping it stops playing and holds x = 1; with
// looping it wraps to 0.2 s, and 0.2 / 0.5 gives x = 0.4.
struct EndCase {
    bool loop;
    bool playing;
    float x;  // after 0.7 s of a 0.5 s slide from 0 to 1
};

class TimelineEndTest : public TimelineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TimelineEndTest, HoldsTheLastFrameOrLoops) {
    const EndCase& c = GetParam();
    ff::GameObject& box = world.createObject("Box");
    ff::TimelinePlayer& player =
        play(std::string(R"({"duration": 0.5, "loop": )") + (c.loop ? "true" : "false") +
             R"(, "tracks": [{"type": "transform", "target": "Box", "keys": [
                {"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [1, 0, 0]}]}]})");
    fftest::steps(world, 7);
    EXPECT_EQ(player.isPlaying(), c.playing);
    EXPECT_NEAR(box.transform().localPosition().x, c.x, 1e-5f);
    // This brings the total to 1.0 s, a whole multiple of the duration and so right on a wrap for
    // the looping case. Only the held frame is checked here.
    fftest::steps(world, 3);
    if (!c.loop) {
        EXPECT_NEAR(box.transform().localPosition().x, 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Timeline, TimelineEndTest,
                         ::testing::Values(EndCase{false, false, 1.0f}, EndCase{true, true, 0.4f}));

TEST_F(TimelineTest, StopLeavesTheFrameAndPlayRestarts) {
    ff::GameObject& box = world.createObject("Box");
    ff::TimelinePlayer& player = play(R"({"duration": 1, "tracks": [{"type": "transform",
        "target": "Box",
        "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 1, "scale": [2, 2, 2]}]}]})");
    fftest::steps(world, 3);
    // Stopped at 0.3 s, where the scale is 1.3. Three more frames must neither advance it to 1.6
    // nor put the original scale back.
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    fftest::steps(world, 3);
    EXPECT_NEAR(box.transform().localScale().x, 1.3f, 1e-5f);
    // Playing again starts from 0 rather than resuming: the scale is 1 before any step, and one
    // frame later it is 1.1, not 1.4.
    player.play();
    EXPECT_EQ(box.transform().localScale(), glm::vec3(1.0f));
    fftest::steps(world, 1);
    EXPECT_NEAR(box.transform().localScale().x, 1.1f, 1e-5f);
}

TEST_F(TimelineTest, PlaysOnCreationFromTemplateData) {
    // Written before the template is requested, since the template's player refers to this
    // timeline.
    write("timelines/cut.json", R"({"duration": 1, "tracks": []})");
    ff::instantiate(world, *store->templateNow("Director"));
    ff::TimelinePlayer* player = world.find("Director")->getComponent<ff::TimelinePlayer>();
    ASSERT_NE(player, nullptr);
    // Asserted right after creation, with no step in between: the timeline is already loaded and
    // playing. Two frames then give exactly 0.2 s, so no frame is lost to starting up.
    ASSERT_NE(player->loaded(), nullptr);
    EXPECT_TRUE(player->isPlaying());
    fftest::steps(world, 2);
    EXPECT_NEAR(player->time(), 0.2, 1e-9);
}

TEST_F(TimelineTest, MissingTargetsAreSkipped) {
    ff::TimelinePlayer& player = play(R"({"duration": 1, "tracks": [
        {"type": "activation", "target": "Nobody", "ranges": [{"start": 0, "end": 1}]},
        {"type": "animation", "target": "Nobody", "cues": [{"time": 0.1, "state": "Run"}]},
        {"type": "camera", "shots": [{"time": 0.1, "camera": "Nowhere"}]}]})");
    // Three frames carry the clock past the cue and the shot at 0.1 s, so both are reached with
    // nothing to act on. They also give a warning raised on every frame the chance to show up as
    // duplicates.
    fftest::steps(world, 3);
    EXPECT_TRUE(player.isPlaying());
    // Once for the two tracks aiming at it, naming the file.
    std::vector<std::string> warnings;
    // Reads the whole log and keeps lines with the quoted name "Nobody". The camera track's
    // "Nowhere" does not match and stays out of the count.
    for (const auto& line : ff::log::since(0).lines)
        if (line.text.find("\"Nobody\"") != std::string::npos) warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("timelines/cut.json"), std::string::npos) << warnings[0];
}

struct BadCase {
    const char* text;
    const char* where;  // the JSON path and the start of the message
};

TEST_F(TimelineTest, MalformedFilesAreRejectedNamingFileAndPath) {
    // Each entry breaks one rule of the format. The expected path points at the offending element
    // by index: for keys at 0.5 and then 0.2, the error belongs to keys/1, the one out of order.
    const BadCase cases[] = {
        {R"([])", "expected a timeline object"},
        {R"({"tracks": []})", "missing \"duration\""},
        {R"({"duration": 0, "tracks": []})", "/duration: expected a duration above 0"},
        {R"({"duration": 1, "timeScale": "slow", "tracks": []})", "/timeScale: unknown value"},
        {R"({"duration": 1, "speed": 2, "tracks": []})", "unknown key \"speed\""},
        {R"({"duration": 1, "tracks": [{"type": "sound", "target": "A"}]})",
         "/tracks/0/type: unknown value"},
        {R"({"duration": 1, "tracks": [{"type": "transform", "target": "A",
            "keys": [{"time": 0.5}, {"time": 0.2}]}]})",
         "/tracks/0/keys/1: time 0.2 comes before"},
        {R"({"duration": 1, "tracks": [{"type": "transform", "target": "A",
            "keys": [{"time": 2}]}]})",
         "/tracks/0/keys/0/time: expected a time from 0 to the duration"},
        {R"({"duration": 1, "tracks": [{"type": "transform", "target": "A",
            "keys": [{"time": 0, "position": [1, 2]}]}]})",
         "/tracks/0/keys/0/position"},
        {R"({"duration": 1, "tracks": [{"type": "activation", "target": "A",
            "ranges": [{"start": 0.5, "end": 0.2}]}]})",
         "/tracks/0/ranges/0: expected end at or after start"},
        {R"({"duration": 1, "tracks": [{"type": "animation", "target": "A",
            "cues": [{"time": 0}]}]})",
         "/tracks/0/cues/0: missing \"state\""},
        {R"({"duration": 1, "tracks": [{"type": "camera", "target": "A", "shots": []}]})",
         "/tracks/0/target: unknown key \"target\""},
        {R"({"duration": 1, "tracks": [{"type": "transform", "target": "A", "keys": []}]})",
         "/tracks/0/keys: expected at least one entry"},
        {R"({"duration": 1, "tracks": [{"type": "camera", "shots": []}]})",
         "/tracks/0/shots: expected at least one entry"},
    };
    // Every case needs a catalogue entry, and the fixture makes kBadFiles of them. Raise that
    // constant before adding cases beyond it.
    static_assert(std::size(cases) <= kBadFiles);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "bad" + std::to_string(i);
        write("timelines/" + name + ".json", cases[i].text);
        // Stays in place if the load does not throw, so both checks below fail and print
        // "(loaded)" for that case instead of passing quietly.
        std::string error = "(loaded)";
        try {
            store->loadNow<ff::Timeline>("Bad" + std::to_string(i));
        } catch (const ff::DataError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("data/timelines/" + name + ".json: "), std::string::npos) << error;
        EXPECT_NE(error.find(cases[i].where), std::string::npos) << error;
    }
}

}  // namespace
