// End to end: the automation interface of a running `fivefold --headless --control`.
#include "tests/support/env_override.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>

using fftest::ask;
using nlohmann::json;

namespace {

class Control : public ::testing::Test {
protected:
    std::vector<std::string> args(std::vector<std::string> extra = {}) const {
        extra.insert(extra.begin(), {"--control", "--seed", "1"});
        return fftest::gameArgs(dir / "save.db", extra);
    }
    fftest::TempDir dir;
};

TEST_F(Control, FramesRunOnlyOnCommandAndTheFirstSceneArrivesWithTheFirstStep) {
    fftest::Process p(args());
    EXPECT_EQ(ask(p, {{"cmd", "scene"}}), (json{{"ok", true}, {"name", ""}, {"index", -1}}));
    json t = ask(p, {{"cmd", "time"}});
    EXPECT_EQ(t["frame"], 0);
    json s = ask(p, {{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(s["frame"], 1);
    EXPECT_NEAR(s["time"].get<double>(), 1.0 / 60.0, 1e-9);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}}), (json{{"ok", true}, {"name", "Boot"}, {"index", 0}}));
    json a = ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(a["frame"], 31);
    EXPECT_EQ(ask(p, {{"cmd", "advance"}, {"seconds", 0}})["frame"], 32);  // at least one frame
    EXPECT_EQ(ask(p, {{"cmd", "screen"}}), (json{{"ok", true}, {"width", 540}, {"height", 960}}));
    p.closeInput();
    EXPECT_EQ(p.wait(), 0);  // end of input ends the run cleanly
}

TEST_F(Control, BadCommandsGetErrorAnswersAndChangeNothing) {
    fftest::Process p(args());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "not a JSON line"},
        {"", "not a JSON line"},
        {"[1,2]", "JSON object"},
        {R"({"frames": 1})", "\"cmd\""},
        {R"({"cmd": "fly"})", "unknown command \"fly\""},
        {R"({"cmd": "step"})", "missing field \"frames\""},
        {R"({"cmd": "step", "frames": "2"})", "must be an integer"},
        {R"({"cmd": "step", "frames": -1})", "between"},
        {R"({"cmd": "pointer", "action": "press", "x": 1, "y": 1})", "one of"},
        {R"({"cmd": "pointer", "action": "down", "x": 9999, "y": 1})", "between"},
        {R"({"cmd": "key", "key": "NoSuchKey", "action": "down"})", "unknown key name"},
        {R"({"cmd": "object", "name": "Nobody"})", "no object named"},
        {R"({"cmd": "find", "tag": "NoSuchTag"})", "not defined"},
        {R"({"cmd": "find", "component": "NoSuchType"})", "no component type"},
        {R"({"cmd": "find"})", "exactly one"},
        {R"({"cmd": "save", "key": "K", "set": 1.5})", "integer or a string"},
        {R"({"cmd": "save", "key": "K", "set": 1, "delete": true})", "not both"},
        {R"({"cmd": "save", "key": "K", "set": 4294967296})", "32-bit"},
    };
    for (const auto& [line, error] : cases) {
        p.writeLine(line);
        const json answer = json::parse(p.readLine());
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_NE(answer["error"].get<std::string>().find(error), std::string::npos)
            << line << " -> " << answer["error"];
    }
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["frame"], 0);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "K"}})["exists"], false);
    // Fields a command does not know are ignored.
    EXPECT_EQ(ask(p, {{"cmd", "time"}, {"colour", "blue"}})["ok"], true);
}

TEST_F(Control, ObjectsAndLookups) {
    fftest::Process p(args());
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    const json cam = ask(p, {{"cmd", "object"}, {"name", "Main Camera"}});
    EXPECT_EQ(cam["count"], 1);
    EXPECT_EQ(cam["active"], true);
    EXPECT_EQ(cam["tag"], "MainCamera");
    EXPECT_NEAR(cam["position"][1].get<double>(), 1.0, 1e-5);
    EXPECT_NEAR(cam["position"][2].get<double>(), -10.0, 1e-5);
    EXPECT_EQ(cam["rotation"].size(), 4u);
    EXPECT_EQ(cam["scale"], (json{1.0, 1.0, 1.0}));
    EXPECT_EQ(cam["components"], (json{{{"type", "Camera"}, {"enabled", true}}}));
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"tag", "MainCamera"}})["objects"], (json{"Main Camera"}));
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"tag", "Player"}})["objects"], json::array());
}

TEST_F(Control, SaveValuesSurviveARestartOfTheProcess) {
    {
        fftest::Process p(args());
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}, {"set", 120}}),
                  (json{{"ok", true}, {"exists", true}, {"value", 120}}));
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}, {"set", "WoodenMan"}})["value"],
                  "WoodenMan");
        ask(p, {{"cmd", "save"}, {"key", "Gone"}, {"set", ""}});
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "Gone"}, {"delete", true}}),
                  (json{{"ok", true}, {"exists", false}, {"value", nullptr}}));
        p.kill(SIGKILL);  // no clean shutdown: every write was durable when it returned
        p.wait();
    }
    fftest::Process p(args());
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 120);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "WoodenMan");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "Gone"}})["exists"], false);
}

TEST_F(Control, SecondInstanceOnTheSameSaveFailsClearly) {
    fftest::Process first(args());
    ask(first, {{"cmd", "time"}});
    const fftest::Finished second = fftest::runToEnd(args({"--frames", "1"}));
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.stderrText.find("in use"), std::string::npos) << second.stderrText;
}

TEST_F(Control, LogLinesAreQueryableAndNeverOnStandardOutput) {
    fftest::Process p(args());
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    const json log = ask(p, {{"cmd", "log"}, {"since", 0}});
    ASSERT_FALSE(log["lines"].empty());
    EXPECT_EQ(log["lines"][0]["i"], 0);
    EXPECT_EQ(log["lines"][0]["level"], "info");
    EXPECT_NE(log["lines"][0]["text"].get<std::string>().find("starting"), std::string::npos);
    const json later = ask(p, {{"cmd", "log"}, {"since", log["next"]}});
    EXPECT_TRUE(later["lines"].empty());
}

TEST_F(Control, InputBetweenStepsArrivesInTheNextFrameAndQuitEndsTheRun) {
    fftest::Process p(args());
    EXPECT_EQ(ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", 10}, {"y", 20}})["ok"], true);
    EXPECT_EQ(ask(p, {{"cmd", "key"}, {"key", "escape"}, {"action", "down"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(ask(p, {{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(Control, FrameLimitEndsTheRun) {
    fftest::Process p(args({"--frames", "5"}));
    EXPECT_EQ(ask(p, {{"cmd", "step"}, {"frames", 100}})["frame"], 5);
    EXPECT_EQ(p.wait(), 0);
}

TEST(Runner, BadOptionsExitNonZeroWithOneLineReason) {
    const std::vector<std::vector<std::string>> cases = {
        {FIVEFOLD_EXE, "--no-such-option"},
        {FIVEFOLD_EXE, "--window", "big"},
        {FIVEFOLD_EXE, "--frames", "-3"},
        {FIVEFOLD_EXE, "--seconds", "abc"},
        {FIVEFOLD_EXE, "--data", "/nonexistent/dir"},
        {FIVEFOLD_EXE, "--log-level", "loud"},
    };
    for (const auto& c : cases) {
        const fftest::Finished f = fftest::runToEnd(c);
        EXPECT_NE(f.status, 0) << c[1];
        EXPECT_EQ(std::count(f.stderrText.begin(), f.stderrText.end(), '\n'), 1) << f.stderrText;
        EXPECT_LT(f.stderrText.size(), 160u) << "a reason a person can read: " << f.stderrText;
    }
}

TEST(Runner, BadFrameAndSecondLimitsSayWhatIsExpected) {
    struct Case {
        const char* option;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"--frames", "-3", "--frames: expected a whole number of frames above 0, got \"-3\""},
        {"--frames", "2.5", "--frames: expected a whole number of frames above 0, got \"2.5\""},
        {"--frames", "0", "--frames: expected a whole number of frames above 0, got \"0\""},
        {"--seconds", "abc", "--seconds: expected a number of seconds above 0, got \"abc\""},
        {"--seconds", "-1", "--seconds: expected a number of seconds above 0, got \"-1\""},
        {"--seconds", "1e999", "--seconds: expected a number of seconds above 0, got \"1e999\""},
        {"--seconds", "nan", "--seconds: expected a number of seconds above 0, got \"nan\""},
    };
    for (const Case& c : cases) {
        const fftest::Finished f = fftest::runToEnd({FIVEFOLD_EXE, c.option, c.value, "--headless"});
        EXPECT_EQ(f.status, 2) << c.option << " " << c.value;
        EXPECT_NE(f.stderrText.find(c.expected), std::string::npos) << f.stderrText;
    }
}

TEST(Runner, AWindowWithoutADisplayStopsAtOnceNamingTheRunsThatNeedNone) {
    fftest::TempDir dir;
    const fftest::EnvOverride x11("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
        driver("SDL_VIDEODRIVER", std::nullopt);
    const fftest::Finished f =
        fftest::runToEnd({FIVEFOLD_EXE, "--frames", "5", "--save", (dir / "save.db").string()});
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(std::count(f.stderrText.begin(), f.stderrText.end(), '\n'), 1) << f.stderrText;
    EXPECT_NE(f.stderrText.find("no display to open a window on"), std::string::npos) << f.stderrText;
    EXPECT_NE(f.stderrText.find("--headless"), std::string::npos) << f.stderrText;
    EXPECT_NE(f.stderrText.find("--offscreen"), std::string::npos) << f.stderrText;
}

TEST(Runner, HeadlessRunBootsAndExitsAfterItsFrames) {
    fftest::TempDir dir;
    const fftest::Finished f = fftest::runToEnd({FIVEFOLD_EXE, "--headless", "--frames", "10", "--save",
                                                 (dir / "s.db").string(), "--data", FIVEFOLD_DATA_DIR});
    EXPECT_EQ(f.status, 0) << f.stderrText;
    EXPECT_NE(f.stderrText.find("scene \"Boot\""), std::string::npos) << f.stderrText;
    EXPECT_NE(f.stderrText.find("ran 10 frames"), std::string::npos) << f.stderrText;
    EXPECT_TRUE(std::filesystem::exists(dir / "fivefold.log"));
}

}  // namespace
