// End to end: `fivefold --record FILE` and `fivefold --replay FILE`. An autoplay run across the
// whole cycle of five games replays to the same final state; recordings that were tampered
// with, or come from another build or other data, are reported as not matching and say why.
#include "engine/save/kv_store.h"
#include "tests/support/game_run.h"
#include "tests/support/json_lines.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds the command line of a replay, with extra options last. At the default "warning" level
// stderr stays short enough for a test to count its lines; the five-game test passes "info"
// because it looks for the "matched:" line and for the absence of "autoplay: on".
std::vector<std::string> replayArgs(const std::filesystem::path& file, std::vector<std::string> extra = {},
                                    const char* logLevel = "warning") {
    std::vector<std::string> a{FIVEFOLD_EXE, "--replay", file.string(), "--data", FIVEFOLD_DATA_DIR,
                               "--log-level", logLevel};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// Records a headless autoplay run; the recording's lines.
std::vector<json> record(const fftest::TempDir& dir, const std::string& name, std::vector<std::string> extra) {
    const std::filesystem::path file = dir / name;
    extra.insert(extra.end(), {"--autoplay", "--record", file.string()});
    // The save's path is derived from the recording's name, so two recordings made in one
    // directory don't share a save.
    const fftest::Finished run = fftest::runToEnd(fftest::gameArgs(dir / (name + ".save/save.db"), extra));
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, so they don't
    // compile in a function that returns one. After a failed run the file is therefore still read.
    EXPECT_EQ(run.status, 0) << run.stderrText;
    return fftest::jsonFileLines(file);
}

// Writes one compact JSON value per line, so the entry at index i lands on line i + 1 of the file.
// The cut-short test relies on this when it expects a line number in the error.
void write(const std::filesystem::path& file, const std::vector<json>& lines) {
    std::string text;
    for (const json& line : lines) text += line.dump() + "\n";
    fftest::writeFile(file, text);
}

TEST(Replay, AnAutoplayRunAcrossAllFiveGamesReplaysToTheSameState) {
    fftest::TempDir dir;
    const std::vector<json> lines = record(dir, "cycle.jsonl", {"--seed", "11", "--autoplay-games", "5"});
    // The first line holds the settings, the last the final state, and events lie between them.
    // Stopping here also keeps front() and back() off an empty vector.
    ASSERT_GE(lines.size(), 3u);
    const json& settings = lines.front();
    EXPECT_EQ(settings["seed"], 11);
    EXPECT_EQ(settings["autoplay"], "perfect");
    const json& saved = lines.back()["state"]["save"];
    // Every game of the cycle was played and won, so the events cover all five.
    EXPECT_EQ(saved["PlayerWins"], 5) << saved;
    EXPECT_EQ(saved["TotalNumberOfPlaygrounds"], 5) << saved;
    EXPECT_EQ(saved["PlayingLevel"], 2) << "the cycle led into round 2";

    const std::filesystem::path replayed = dir / "replayed/save.db";
    const fftest::Finished replay =
        fftest::runToEnd(replayArgs(dir / "cycle.jsonl", {"--save", replayed.string()}, "info"));
    EXPECT_EQ(replay.status, 0) << replay.stderrText;
    EXPECT_TRUE(has(replay.stderrText, "matched: " + lines.back()["frames"].dump() + " frames")) << replay.stderrText;
    EXPECT_FALSE(has(replay.stderrText, "autoplay: on")) << "the agent's moves are in the recording; it must not play";
    // The replay played the games itself: its save holds what the recording's did.
    const auto store = ff::SqliteKvStore::open(replayed);
    // The default of -1 makes a missing key fail the comparison instead of passing for an empty
    // purse.
    EXPECT_EQ(store->getInt("PlayerMoney", -1), saved["PlayerMoney"].get<int>());

    // The same command again, now that the first replay has left its save at that path. The
    // refusal exits with 1, apart from the 3 of a replay that ran and differed.
    const fftest::Finished again = fftest::runToEnd(replayArgs(dir / "cycle.jsonl", {"--save", replayed.string()}));
    EXPECT_EQ(again.status, 1) << "a replay needs a fresh save";
    EXPECT_TRUE(has(again.stderrText, "a replay starts from a fresh save, and " + replayed.string() + " already exists"))
        << again.stderrText;
}

// An event is stamped with the frame about to run: after 300 steps the focus loss belongs to frame
// 301, and after 30 more the focus gain belongs to 331. Any change to the step counts below shifts
// the expected frames and the total.
TEST(Replay, AControlledRunsFocusKeysAndClicksAreRecordedAtTheirFramesAndReplay) {
    fftest::TempDir dir;
    const std::filesystem::path file = dir / "control.jsonl";
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "2", "--record", file.string()}));
    using fftest::ask;
    ask(p, {{"cmd", "step"}, {"frames", 300}});
    ask(p, {{"cmd", "focus"}, {"focused", false}});
    ask(p, {{"cmd", "step"}, {"frames", 30}});
    ask(p, {{"cmd", "focus"}, {"focused", true}});
    // No step separates this from the focus gain, so both carry frame 331 and must keep the order
    // they were sent in. The key goes down as "m" and up as "M"; the recording is expected to
    // write "M" for both.
    ask(p, {{"cmd", "key"}, {"key", "m"}, {"action", "down"}});
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    ask(p, {{"cmd", "key"}, {"key", "M"}, {"action", "up"}});
    EXPECT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 120}});
    ask(p, {{"cmd", "quit"}});
    ASSERT_EQ(p.wait(), 0);

    const std::vector<json> lines = fftest::jsonFileLines(file);
    // The settings line plus the six events; with fewer lines the iterator range below would run
    // past the end.
    ASSERT_GE(lines.size(), 7u);
    const std::vector<json> events(lines.begin() + 1, lines.begin() + 7);
    const std::vector<json> expected{{{"frame", 301}, {"focus", false}},
                                     {{"frame", 331}, {"focus", true}},
                                     {{"frame", 331}, {"key", "M"}, {"down", true}},
                                     {{"frame", 333}, {"key", "M"}, {"down", false}},
                                     {{"frame", 333}, {"pointer", "down"}},
                                     {{"frame", 334}, {"pointer", "up"}}};
    // Only the fields listed in expected are compared, so an event may carry others.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(events[i][key], value) << events[i];
    // The step commands add up to 300 + 30 + 2 + 120 = 452 frames. The other two come from the
    // remaining commands: the click alone spans frames 333 and 334, its press and its release.
    EXPECT_EQ(lines.back()["frames"], 454);
    EXPECT_TRUE(lines.back()["state"]["save"].contains("#Muted")) << "the key reached the game";

    const fftest::Finished replay = fftest::runToEnd(replayArgs(file));
    EXPECT_EQ(replay.status, 0) << replay.stderrText;
}

// A short recording (the boot, the start tap and the start of the race) changed one way each.
class TamperedReplay : public ::testing::Test {
protected:
    // Runs once for the whole suite, since making the recording means running the game. The
    // directory has to exist before record() writes into it, and the tests share the result
    // through the static pointers.
    static void SetUpTestSuite() {
        dir_ = new fftest::TempDir;
        lines_ = new std::vector<json>(record(*dir_, "short.jsonl", {"--seed", "3", "--frames", "600"}));
    }
    static void TearDownTestSuite() {
        delete lines_;
        delete dir_;
    }
    // Replays the recording as change leaves it.
    static fftest::Finished replay(const std::function<void(std::vector<json>&)>& change) {
        // Works on a copy, so one test's change can't reach the next through the shared lines.
        std::vector<json> lines = *lines_;
        change(lines);
        // Each call overwrites this file; short.jsonl stays as it was recorded.
        const std::filesystem::path file = *dir_ / "tampered.jsonl";
        write(file, lines);
        return fftest::runToEnd(replayArgs(file));
    }
    // The version of the build under test, taken from the header that build wrote.
    static std::string version() { return lines_->front()["version"]; }
    // Moves the first release in the race 20 frames later: the runner runs on for them.
    static void moveAnEvent(std::vector<json>& lines) {
        // Lines without a "pointer" field yield "" and are passed over before "frame" is read,
        // which covers the settings and the final state. The bound of 300 leaves out the start
        // tap's release.
        for (json& line : lines)
            if (line.value("pointer", "") == "up" && line["frame"] > 300) {
                line["frame"] = line["frame"].get<int>() + 20;
                return;
            }
        // Without this, an unchanged recording would replay as matching and the caller's failure
        // would not show the cause.
        ADD_FAILURE() << "the recording has no release to move";
    }
    // Returns a reference into the caller's lines, so the changes below edit the recording in
    // place.
    static json& state(std::vector<json>& lines) { return lines.back()["state"]; }

    static fftest::TempDir* dir_;
    static std::vector<json>* lines_;
};
fftest::TempDir* TamperedReplay::dir_ = nullptr;
std::vector<json>* TamperedReplay::lines_ = nullptr;

// The control for the tests below: reading the lines and writing them back unchanged still
// matches, so a mismatch there comes from the change itself.
TEST_F(TamperedReplay, AsRecordedItMatches) {
    ASSERT_GE(lines_->size(), 4u) << "presses to tamper with";
    const fftest::Finished run = replay([](std::vector<json>&) {});
    EXPECT_EQ(run.status, 0) << run.stderrText;
}

TEST_F(TamperedReplay, EachChangeIsNamedAsThePartThatDiffers) {
    struct Case {
        const char* what;
        std::function<void(std::vector<json>&)> change;
        // A part of the expected stderr text; some entries stop before details that depend on the
        // run, such as the index of the object that differs.
        std::string message;
    };
    const Case cases[] = {
        {"an event moved", moveAnEvent, "object positions: entry "},
        {"a saved value", [](std::vector<json>& l) { state(l)["save"]["PlayerWins"] = 7; },
         "saved values: \"PlayerWins\" was recorded as 7 and replays as 0"},
        {"a saved key too many", [](std::vector<json>& l) { state(l)["save"]["Extra"] = "x"; },
         "saved values: the recording has \"Extra\" = \"x\", which the replay has not"},
        {"an analytics event dropped", [](std::vector<json>& l) { state(l)["events"].erase(0); },
         "analytics events: "},
        {"the ad network's key", [](std::vector<json>& l) { state(l)["ads"]["keySet"] = true; },
         "the ad network: \"keySet\" was recorded as true and replays as false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fftest::Finished run = replay(c.change);
        // Status 3 means the replay ran to its end and its state differed, as against 1 for a
        // replay that could not start and 2 for refused options.
        EXPECT_EQ(run.status, 3) << run.stderrText;
        EXPECT_TRUE(has(run.stderrText, "does not match the recording:")) << run.stderrText;
        EXPECT_TRUE(has(run.stderrText, c.message)) << run.stderrText;
        // The header is untouched in these cases, so the report must not blame another version.
        EXPECT_FALSE(has(run.stderrText, "build")) << "the same build: " << run.stderrText;
    }
}

// A changed header alone does not fail a replay, so the first three cases also move an event to
// force a mismatch and then check which cause is named. The wording depends on how the versions
// compare: this build's must lie above 0.0.1 and below 99.0.0.
TEST_F(TamperedReplay, AnotherBuildOrOtherDataIsNamedWhenItNoLongerMatches) {
    const fftest::Finished older = replay([](std::vector<json>& l) {
        l.front()["version"] = "0.0.1";
        moveAnEvent(l);
    });
    EXPECT_EQ(older.status, 3) << older.stderrText;
    EXPECT_TRUE(has(older.stderrText, "was recorded by an older build (version 0.0.1, this is " + version() +
                                          ") and no longer matches"))
        << older.stderrText;
    EXPECT_TRUE(has(older.stderrText, "object positions: entry ")) << "and what differs: " << older.stderrText;

    const fftest::Finished newer = replay([](std::vector<json>& l) {
        l.front()["version"] = "99.0.0";
        moveAnEvent(l);
    });
    EXPECT_TRUE(has(newer.stderrText, "was recorded by a newer build (version 99.0.0")) << newer.stderrText;

    // The version stays as recorded, which leaves the data as the only header difference to name.
    const fftest::Finished data = replay([](std::vector<json>& l) {
        l.front()["data"] = "fnv1a64:0000000000000000";
        moveAnEvent(l);
    });
    EXPECT_EQ(data.status, 3) << data.stderrText;
    EXPECT_TRUE(has(data.stderrText, "was recorded on other game data (data fnv1a64:0000000000000000"))
        << data.stderrText;

    // No event is moved here, so the state agrees and the status is 0, yet the version difference
    // is still reported.
    const fftest::Finished stillSame = replay([](std::vector<json>& l) { l.front()["version"] = "0.0.1"; });
    EXPECT_EQ(stillSame.status, 0) << "only the state decides: " << stillSame.stderrText;
    EXPECT_TRUE(has(stillSame.stderrText, "was recorded by an older build (version 0.0.1, this is " + version() +
                                              "); it still matches"))
        << stillSame.stderrText;
}

TEST_F(TamperedReplay, ARecordingCutShortIsNamedByFileAndLineAndNothingRuns) {
    const fftest::Finished run = replay([](std::vector<json>& l) { l.pop_back(); });
    const std::string file = (*dir_ / "tampered.jsonl").string();
    EXPECT_EQ(run.status, 1) << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "cannot replay: " + file + ":" + std::to_string(lines_->size() - 1) +
                                        ": the recording stops here, before the run's final state"))
        << run.stderrText;
    // Exactly one line on stderr: the error, with nothing logged by a game after it.
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
}

TEST(Replay, OptionsThatCannotGoWithARecordingOrAReplayAreRefused) {
    fftest::TempDir dir;
    // An empty object has none of a recording's settings. The cases still expect the complaint
    // about the options, so those must be checked before the recording's content.
    fftest::writeFile(dir / "run.jsonl", "{}\n");
    const std::string file = (dir / "run.jsonl").string();
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Each reason is a part of the message. The last case has no conflicting option: a recording
    // that doesn't exist is expected to give status 2 as well, with the file named.
    const Case cases[] = {
        {{"--replay", file, "--seed", "4"}, "--replay takes the run's settings from the recording; --seed cannot"},
        {{"--replay", file, "--autoplay"}, "--autoplay cannot be given with it"},
        {{"--replay", file, "--control"}, "--control cannot be given with it"},
        {{"--replay", file, "--record", file}, "--record cannot be given with it"},
        {{"--record", file, "--frames", "3"}, "--record needs the virtual clock"},
        {{"--replay", (dir / "absent.jsonl").string()}, "absent.jsonl"},
    };
    for (const Case& c : cases) {
        // Only the executable is put in front, without the data directory or log level that
        // replayArgs adds, so the refusal must not depend on them.
        std::vector<std::string> args{FIVEFOLD_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fftest::Finished run = fftest::runToEnd(args);
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_TRUE(has(run.stderrText, c.reason)) << run.stderrText;
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
    }
}

}  // namespace
