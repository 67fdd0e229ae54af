// End to end: the automation interface of a running `fivefold --headless --control`.
#include "engine/save/kv_store.h"
#include "tests/support/env_override.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <chrono>
#include <thread>

using fftest::ask;
using nlohmann::json;

namespace {

// Runs the built game as a child process and checks its JSON command line from outside: one line
// in, one answer out, with frames run only when a command asks for them. The fixture gives each
// test its own directory, and the processes a test starts there share one save and one log, which
// the restart and second-instance tests build on. The Runner tests need no commands: they start
// the game with odd options, surroundings or data, let it run to its end and judge the exit status
// and what it wrote to standard error.
class Control : public ::testing::Test {
protected:
    // The common options go in front, so what a test adds comes after them. The list is taken by
    // value because it is changed here.
    std::vector<std::string> args(std::vector<std::string> extra = {}) const {
        extra.insert(extra.begin(), {"--control", "--seed", "1"});
        return fftest::gameArgs(dir / "save.db", extra);
    }
    // GoogleTest builds a new fixture object per test, so no save or log carries over from one
    // test to another.
    fftest::TempDir dir;
};

TEST_F(Control, FramesRunOnlyOnCommandAndTheFirstSceneArrivesWithTheFirstStep) {
    fftest::Process p(args());
    // Before the first frame there is no scene, which the answer gives as an empty name and index
    // -1 rather than as an error.
    EXPECT_EQ(ask(p, {{"cmd", "scene"}}), (json{{"ok", true}, {"name", ""}, {"index", -1}}));
    json t = ask(p, {{"cmd", "time"}});
    EXPECT_EQ(t["frame"], 0);
    json s = ask(p, {{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(s["frame"], 1);
    // Without --dt a frame lasts 1/60 s of game time, however long it takes to run; the frame
    // counts below rest on that.
    EXPECT_NEAR(s["time"].get<double>(), 1.0 / 60.0, 1e-9);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}}), (json{{"ok", true}, {"name", "Boot"}, {"index", 0}}));
    // Half a second is 30 frames at 1/60 s, on top of the one already run: 31.
    json a = ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(a["frame"], 31);
    EXPECT_EQ(ask(p, {{"cmd", "advance"}, {"seconds", 0}})["frame"], 32);  // at least one frame
    EXPECT_EQ(ask(p, {{"cmd", "screen"}}), (json{{"ok", true}, {"width", 540}, {"height", 960}}));
    p.closeInput();
    EXPECT_EQ(p.wait(), 0);  // end of input ends the run cleanly
}

// The game pauses while its window is in the background and goes on when it comes back.
TEST_F(Control, AWindowThatLosesItsFocusPausesTheGameUntilItReturns) {
    fftest::Process p(args());
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "focus"}}), (json{{"ok", true}, {"focused", true}, {"paused", false}}));
    ask(p, {{"cmd", "focus"}, {"focused", false}});
    // The focus command alone runs no frame. These two let the pause take hold before the held
    // time is read.
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    const double held = ask(p, {{"cmd", "time"}})["scaledTime"].get<double>();
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["paused"], true);
    // An exact comparison of doubles is right here: a paused clock adds nothing, so not even the
    // last bit may differ from the value held before the 60 frames.
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["scaledTime"].get<double>(), held);
    ask(p, {{"cmd", "focus"}, {"focused", true}});
    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["paused"], false);
    EXPECT_GT(ask(p, {{"cmd", "time"}})["scaledTime"].get<double>(), held);
}

TEST_F(Control, BadCommandsGetErrorAnswersAndChangeNothing) {
    fftest::Process p(args());
    // Each case pairs the raw line sent with a part of the error it must get. The lines are plain
    // text because some of them are not JSON at all and could not be built as a json value.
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
    // Each line must get exactly one answer, the empty one included. With one missing or one too
    // many, the later cases would be matched against the wrong answers.
    for (const auto& [line, error] : cases) {
        p.writeLine(line);
        const json answer = json::parse(p.readLine());
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_NE(answer["error"].get<std::string>().find(error), std::string::npos)
            << line << " -> " << answer["error"];
    }
    // Frame 0 shows that none of the refused steps ran even partly, and the absent key that no
    // refused set was stored. 4294967296 is 2^32, which would turn into 0 if it were cut to 32
    // bits.
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["frame"], 0);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "K"}})["exists"], false);
    // Fields a command does not know are ignored.
    EXPECT_EQ(ask(p, {{"cmd", "time"}, {"colour", "blue"}})["ok"], true);
}

TEST_F(Control, ObjectsAndLookups) {
    fftest::Process p(args());
    // The scene's objects are there only once the first frame has run, so a lookup before this
    // step would find nothing.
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
    // A tag that is defined but that no object carries gives an empty list; only an undefined tag,
    // such as NoSuchTag above, is an error.
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"tag", "Player"}})["objects"], json::array());
}

TEST_F(Control, SaveValuesSurviveARestartOfTheProcess) {
    {
        fftest::Process p(args());
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}, {"set", 120}}),
                  (json{{"ok", true}, {"exists", true}, {"value", 120}}));
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}, {"set", "WoodenMan"}})["value"],
                  "WoodenMan");
        // The key is stored first so that the delete has something to remove; the answer then
        // shows it gone, with a null value.
        ask(p, {{"cmd", "save"}, {"key", "Gone"}, {"set", ""}});
        EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "Gone"}, {"delete", true}}),
                  (json{{"ok", true}, {"exists", false}, {"value", nullptr}}));
        p.kill(SIGKILL);  // no clean shutdown: every write was durable when it returned
        // The kill only sends the signal. Waiting makes sure the process has ended and let go of
        // the save before the next one opens it, as a save in use is refused.
        p.wait();
    }
    fftest::Process p(args());
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 120);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "WoodenMan");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "Gone"}})["exists"], false);
}

TEST_F(Control, SecondInstanceOnTheSameSaveFailsClearly) {
    fftest::Process first(args());
    // The answer proves that the first instance is up and holds the save. Without it the second
    // could get there first and the wrong one would be refused.
    ask(first, {{"cmd", "time"}});
    // The limit of one frame ends this run even if it is wrongly let in, so the test fails on the
    // status instead of hanging.
    const fftest::Finished second = fftest::runToEnd(args({"--frames", "1"}));
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.stderrText.find("in use"), std::string::npos) << second.stderrText;
    ask(first, {{"cmd", "quit"}});
    EXPECT_EQ(first.wait(), 0);
    // The log lies beside the save, so two instances on one save also share the log's path. It is
    // read after the first has quit, when its lines are all written.
    std::ifstream log(dir / "fivefold.log");
    const std::string firstLog{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_EQ(firstLog.find("in use"), std::string::npos) << "the refused instance wrote into the log of the one holding the save:\n" << firstLog;
}

TEST_F(Control, LogLinesAreQueryableAndNeverOnStandardOutput) {
    fftest::Process p(args());
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    const json log = ask(p, {{"cmd", "log"}, {"since", 0}});
    ASSERT_FALSE(log["lines"].empty());
    EXPECT_EQ(log["lines"][0]["i"], 0);
    EXPECT_EQ(log["lines"][0]["level"], "info");
    EXPECT_NE(log["lines"][0]["text"].get<std::string>().find("starting"), std::string::npos);
    // "next" is the index to go on from. No frame runs between the two queries, so asking from
    // there gives an empty list, not the last line again.
    const json later = ask(p, {{"cmd", "log"}, {"since", log["next"]}});
    EXPECT_TRUE(later["lines"].empty());
}

TEST_F(Control, InputBetweenStepsArrivesInTheNextFrameAndQuitEndsTheRun) {
    fftest::Process p(args());
    // Input is accepted and answered before any frame has run; the step below then runs the frame
    // that receives both.
    EXPECT_EQ(ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", 10}, {"y", 20}})["ok"], true);
    EXPECT_EQ(ask(p, {{"cmd", "key"}, {"key", "escape"}, {"action", "down"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(ask(p, {{"cmd", "quit"}}), (json{{"ok", true}}));
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(Control, IntegersBeyondTheirRangeAreRefusedAndNamedAsGiven) {
    fftest::Process p(args());
    struct Case {
        json command;
        const char* error;
    };
    // The values are unsigned 64-bit numbers that look harmless once read as signed:
    // 18446744073709551615 becomes -1, and 18446744071562067968, which is 2^64 - 2^31, becomes
    // -2147483648, the lowest 32-bit integer, and would pass a range check. The error must
    // therefore also print the number as it was given.
    const Case cases[] = {
        {{{"cmd", "save"}, {"key", "PlayerMoney"}, {"set", 18446744073709551615ull}},
         "field \"set\" must fit a 32-bit integer, got 18446744073709551615"},
        {{{"cmd", "save"}, {"key", "PlayerMoney"}, {"set", 18446744071562067968ull}},
         "field \"set\" must fit a 32-bit integer, got 18446744071562067968"},
        {{{"cmd", "step"}, {"frames", 18446744073709551615ull}},
         "field \"frames\" must be between 0 and 10000000, got 18446744073709551615"},
        {{{"cmd", "log"}, {"since", 18446744073709551615ull}}, "got 18446744073709551615"},
    };
    for (const Case& c : cases) {
        const json answer = ask(p, c.command);
        EXPECT_EQ(answer["ok"], false) << c.command.dump();
        // An answer without an error field gives an empty text here, so the check fails with the
        // whole answer printed instead of throwing.
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["exists"], false) << "nothing was stored";
}

TEST_F(Control, ANulInAStringIsNamedNotCutShort) {
    fftest::Process p(args({"--offscreen"}), fftest::kRendersOffscreen);
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    // The length 7 is given because a string built from the bare literal would end at the NUL,
    // leaving just "a". That is also the file name a cut path would have written, hence the check
    // for it below.
    const json path = ask(p, {{"cmd", "screenshot"}, {"path", (dir / std::string("a\0b.png", 7)).string()}});
    EXPECT_EQ(path["ok"], false);
    EXPECT_EQ(path["error"], "field \"path\" must not contain a NUL character");
    EXPECT_FALSE(std::filesystem::exists(dir / "a")) << "nothing written under the cut name";
    const json command = ask(p, {{"cmd", std::string("time\0x", 6)}});
    EXPECT_EQ(command["error"], "unknown command \"time\\u0000x\"");
}

TEST_F(Control, AScreenshotTheDiskRefusesIsAnError) {
    // On Linux each write to this device fails as if the disk were full, which tests the error
    // without filling a real one. Systems that lack it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    fftest::Process p(args({"--offscreen"}), fftest::kRendersOffscreen);
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    const json answer = ask(p, {{"cmd", "screenshot"}, {"path", "/dev/full"}});
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find("is the disk full?"), std::string::npos) << answer.dump();
}

TEST_F(Control, AdvanceRunsNoMoreFramesThanAStepMay) {
    fftest::Process p(args({"--dt", "0.0001"}));
    // 1001 s at 0.0001 s a frame are 10,010,000 frames, just above the limit of 10,000,000 that
    // "step" has too.
    const json refused = ask(p, {{"cmd", "advance"}, {"seconds", 1001.0}});
    EXPECT_EQ(refused["ok"], false) << "10^7 frames at most, 1000 s at this delta";
    EXPECT_NE(refused.value("error", "").find("\"seconds\""), std::string::npos) << refused.dump();
    // 0.01 s are 100 frames at this delta. The count being exactly 100 also shows that the refused
    // advance ran none.
    EXPECT_EQ(ask(p, {{"cmd", "advance"}, {"seconds", 0.01}})["frame"], 100);
}

TEST_F(Control, StopSignalsEndTheRunCleanlyWhetherIdleOrInsideALongStep) {
    for (const int signal : {SIGTERM, SIGINT}) {
        {
            fftest::Process idle(args());
            // The signal's own number is the value stored, so in the second pass the check at the
            // end cannot be met by what the first pass left in the same save.
            ASSERT_EQ(ask(idle, {{"cmd", "save"}, {"key", "Idle"}, {"set", signal}})["ok"], true);
            idle.kill(signal);
            EXPECT_EQ(idle.wait(), 0) << "signal " << signal << " while waiting for a command";
        }
        {
            fftest::Process busy(args());
            ASSERT_EQ(ask(busy, {{"cmd", "save"}, {"key", "Busy"}, {"set", signal}})["ok"], true);
            // Written without waiting for the answer, unlike with ask, since the signal has to
            // arrive while the step is still running.
            busy.writeLine(json{{"cmd", "step"}, {"frames", 10'000'000}}.dump());
            // Real time, not game time: the process needs a moment to read the line and get into
            // the step before the signal is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            busy.kill(signal);
            // The interrupted step is still answered, with the frame it reached, before the
            // process ends.
            const json answer = json::parse(busy.readLine());
            EXPECT_LT(answer["frame"].get<long long>(), 10'000'000) << "the step stops at the frame in progress";
            EXPECT_EQ(busy.wait(), 0) << "signal " << signal << " inside a step";
        }
        // Opened by the test itself, which works only after both processes have ended and released
        // the save.
        const auto store = ff::SqliteKvStore::open(dir / "save.db");
        EXPECT_EQ(store->getInt("Idle"), signal) << "the save closed cleanly";
        EXPECT_EQ(store->getInt("Busy"), signal);
    }
}

TEST_F(Control, FrameLimitEndsTheRun) {
    fftest::Process p(args({"--frames", "5"}));
    // The limit cuts the step short: 100 frames are asked for, the answer names frame 5, and the
    // process then ends without a quit command.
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
        {FIVEFOLD_EXE, "--autoplay", "robot"},
        {FIVEFOLD_EXE, "--reaction-ms", "300", "--headless"},  // no player to give it to
        {FIVEFOLD_EXE, "--autoplay", "human", "--autoplay-games", "0"},
        {FIVEFOLD_EXE, "--autoplay", "human", "--reaction-ms", "-5"},
    };
    // The option at fault is c[1] in most of these lists, so it names the case when the status is
    // wrong. Exactly one line break in the output means one line of reason, with no usage text
    // after it.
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
    // The last two values slip past a plain test for zero or less: 1e999 is too large for a double
    // and may be read as infinity, and nan compares false with everything. Both need a check of
    // their own to be refused.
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
        // Status 2 marks a mistake in the options; the tests below expect 1 where the options are
        // well formed but the run cannot go on.
        EXPECT_EQ(f.status, 2) << c.option << " " << c.value;
        EXPECT_NE(f.stderrText.find(c.expected), std::string::npos) << f.stderrText;
    }
}

TEST(Runner, AWindowWithoutADisplayStopsAtOnceNamingTheRunsThatNeedNone) {
    fftest::TempDir dir;
    // The child inherits the test's environment, so the variables that could lead it to a display
    // are taken away here. The overrides are named objects because they must last until the run
    // below is over.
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

TEST(Runner, WithNowhereToKeepTheSaveItStopsWithOneLineNamingTheOption) {
    // Both variables must go: by the usual convention the data directory falls back to one under
    // HOME when XDG_DATA_HOME is not set. No --save is passed either, so no place is left.
    const fftest::EnvOverride home("HOME", std::nullopt), data("XDG_DATA_HOME", std::nullopt);
    const fftest::Finished f = fftest::runToEnd({FIVEFOLD_EXE, "--headless", "--frames", "2"});
    EXPECT_EQ(f.status, 1) << "not an abort";
    EXPECT_EQ(std::count(f.stderrText.begin(), f.stderrText.end(), '\n'), 1) << f.stderrText;
    EXPECT_NE(f.stderrText.find("--save PATH"), std::string::npos) << f.stderrText;
}

// A damaged shipped file ends a run nobody watches with status 1, naming the file once.
TEST(Runner, ADamagedDataFileStopsAHeadlessRunWithStatusOne) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;  // in the one error line about the file
    };
    // Three kinds of damage: an empty file, valid JSON with a text where a number belongs, and an
    // array that is never closed.
    const Case cases[] = {
        {"scenes/boot.json", "", "invalid JSON"},
        {"config/round1.json", R"({"aniCrossFadeFloat": "slow"})", "/aniCrossFadeFloat: expected a number"},
        {"templates/prisoner_ai.json", "[", "invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fftest::TempDir dir;
        const std::filesystem::path data = dir / "data";
        // The damage is done to a full copy, so the shipped data stays whole for the other tests
        // and the named file is the only thing wrong.
        std::filesystem::copy(FIVEFOLD_DATA_DIR, data, std::filesystem::copy_options::recursive);
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before the game starts.
        std::ofstream(data / c.file, std::ios::trunc) << c.text;
        // Autoplay takes the run on from boot into the first game, where more of the data is
        // needed. The 1200 frames, 20 s of game time, end the run should the damage go unnoticed.
        const fftest::Finished f = fftest::runToEnd(
            fftest::gameArgs(dir / "save.db", {"--autoplay", "--frames", "1200"}, data));
        EXPECT_EQ(f.status, 1) << f.stderrText;
        const std::string name = std::filesystem::path(c.file).filename().string();
        std::size_t mentions = 0;
        // Counts each place where the bare file name occurs, going on one character after the last
        // hit. A second error about the same file, or its name twice in one line, would make it 2.
        for (std::size_t at = f.stderrText.find(name); at != std::string::npos;
             at = f.stderrText.find(name, at + 1))
            ++mentions;
        EXPECT_EQ(mentions, 1u) << f.stderrText;
        EXPECT_NE(f.stderrText.find(c.says), std::string::npos) << f.stderrText;
        EXPECT_NE(f.stderrText.find("stopping: the game data cannot be loaded"), std::string::npos)
            << f.stderrText;
    }
}

// A round's table whose value cannot work is refused when it loads, naming the field.
TEST(Runner, ATuningValueThatCannotWorkStopsTheRunNamingItsField) {
    struct Case {
        const char* field;
        json value;
        const char* says;
    };
    // The cases sit at or just past each field's limit: zero is refused as a wait or a speed,
    // while a cross-fade may be zero and only fails below it. In a list the reason counts from 0,
    // so the bad second pose is named as /1.
    const Case cases[] = {
        {"waitForwardTime", 0, "/waitForwardTime: expected a wait above zero seconds, got 0"},
        {"aniCrossFadeFloat", -1, "/aniCrossFadeFloat: expected a time of zero seconds or more, got -1"},
        {"playerMoveSpeed", 0, "/playerMoveSpeed: expected a speed above zero, got 0"},
        {"prisonerAIRandomStopTime", json::array({-0.5, 1}),
         "/prisonerAIRandomStopTime: expected a range of values of zero or more, got -0.5"},
        {"animationsForStopPose", json::array({"Stop1", "NoSuchPose"}),
         "/animationsForStopPose/1: unknown state of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        fftest::TempDir dir;
        const std::filesystem::path data = dir / "data";
        std::filesystem::copy(FIVEFOLD_DATA_DIR, data, std::filesystem::copy_options::recursive);
        // The shipped table is read whole and one field replaced, so the other values stay valid
        // and the refusal can only be about that field.
        json table = json::parse(std::ifstream(data / "config/round1.json"));
        table[c.field] = c.value;
        std::ofstream(data / "config/round1.json", std::ios::trunc) << table.dump();
        const fftest::Finished f = fftest::runToEnd(
            fftest::gameArgs(dir / "save.db", {"--autoplay", "--frames", "1200"}, data));
        EXPECT_EQ(f.status, 1) << f.stderrText;
        // The file name and the field's path must stand together in one message, so a reader knows
        // which table to open.
        EXPECT_NE(f.stderrText.find(std::string("round1.json: ") + c.says), std::string::npos)
            << f.stderrText;
    }
}

TEST(Runner, HeadlessRunBootsAndExitsAfterItsFrames) {
    fftest::TempDir dir;
    const fftest::Finished f = fftest::runToEnd({FIVEFOLD_EXE, "--headless", "--frames", "10", "--save",
                                                 (dir / "s.db").string(), "--data", FIVEFOLD_DATA_DIR});
    EXPECT_EQ(f.status, 0) << f.stderrText;
    EXPECT_NE(f.stderrText.find("scene \"Boot\""), std::string::npos) << f.stderrText;
    EXPECT_NE(f.stderrText.find("ran 10 frames"), std::string::npos) << f.stderrText;
    // With no log path given, the log is created in the directory of the save.
    EXPECT_TRUE(std::filesystem::exists(dir / "fivefold.log"));
}

}  // namespace
