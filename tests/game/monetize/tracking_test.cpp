// Sending events: one call of Track hands the event to both SDK stand-ins in their own forms,
// an absent value stays absent, and the records land in the events file beside the run's save,
// appended run after run.
#include "game/monetize/event_commands.h"
#include "game/monetize/tracking_proxy.h"

#include "engine/app/options.h"
#include "engine/scene/world.h"
#include "tests/game/monetize/monetize_test_support.h"
#include "tests/support/json_lines.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

using fivefold::TrackingProxy;
using nlohmann::json;

// Fixture with two sources of journals: the inherited world, whose journal() the first test reads,
// and worlds built by runWorld, which carry a save path and so have a place for an events file on
// disk.
class Tracking : public fftest::MonetizeTest {
protected:
    // A world of a run whose save is savePath (dir/save.db by default), as the app provides it.
    std::unique_ptr<ff::World> runWorld(std::filesystem::path savePath = {}) const {
        // RunOptions go in before installMonetize runs, so the save path is already in the world
        // whenever the monetize set-up looks for it. An empty savePath stands for dir/save.db.
        auto run = std::make_unique<ff::World>();
        auto options = std::make_shared<ff::RunOptions>();
        options->savePath = savePath.empty() ? dir / "save.db" : savePath;
        run->provide<ff::RunOptions>(options);
        fivefold::installMonetize(*run);
        return run;
    }
    // Matches runWorld's default save: dir/save.db puts the events at dir/events.jsonl. A run with
    // a save elsewhere writes beside that save instead.
    std::filesystem::path eventsFile() const { return dir / "events.jsonl"; }
    // What a world's SDK stand-ins received, in memory.
    static std::vector<sdk::EventRecord> recorded(const ff::World& run) {
        // since(0) asks from the very first record of this world's journal. The vector is returned
        // by value, so it is a snapshot that later Track calls do not change.
        return fivefold::Sdks(run).journal.since(0).records;
    }
};

TEST_F(Tracking, OneEventReachesEachSdkOnceInItsOwnForm) {
    struct Case {
        std::string name;
        std::optional<std::string> value;
    };
    const std::vector<Case> cases = {
        {"Level Start", "3,12"},
        {"Rv Button", "3,12,BONUSBONUS"},
        {"Level_Achieved_0", std::nullopt},
    };
    for (const Case& c : cases) {
        // The number the next record will get serves as a bookmark. The journal keeps growing
        // across the loop, so starting from empty the three cases begin at 0, 2 and 4, and
        // since(before) yields just the current case's records.
        const std::uint64_t before = journal().since(0).next;
        TrackingProxy::Track(*world, c.name, c.value);
        const std::vector<sdk::EventRecord> got = journal().since(before).records;
        // A fatal check, because got[0] and got[1] are indexed below and would be out of range on
        // a shorter result.
        ASSERT_EQ(got.size(), 2u) << c.name << ": exactly one record per SDK";

        EXPECT_EQ(got[0].sdk, "attribution");
        EXPECT_EQ(got[0].name, c.name);
        EXPECT_EQ(got[0].value, c.value);
        // For the attribution form an absent value is an explicit null under the event's name, so
        // the map has its one entry either way.
        const json value = c.value ? json(*c.value) : json(nullptr);
        // The doubled inner braces make a JSON object of one pair; single ones would make a
        // two-element array. The parentheses around the json keep the macro from splitting it at
        // its commas.
        EXPECT_EQ(got[0].form, (json{{"values", {{c.name, value}}}})) << "a map of exactly one entry";

        EXPECT_EQ(got[1].sdk, "analytics");
        EXPECT_EQ(got[1].name, c.name);
        EXPECT_EQ(got[1].value, c.value);
        json parameter{{"name", c.name}};  // the parameter is named like the event
        // Unlike the attribution map, the analytics parameter leaves the key out altogether when
        // there is no value, so a null here would fail the comparison.
        if (c.value) parameter["value"] = *c.value;
        EXPECT_EQ(got[1].form, (json{{"parameter", parameter}})) << "no value when it is absent";
    }
}

TEST_F(Tracking, EventsAreWrittenBesideTheSaveWithAbsentValuesAsNull) {
    auto run = runWorld();
    TrackingProxy::Track(*run, "Level Win", "7,6");
    TrackingProxy::Track(*run, "Level_Achieved_2", std::nullopt);

    // The run is still alive here, so its records must have reached the file by the time Track
    // returns, not when the world is torn down.
    const std::vector<json> lines = fftest::jsonFileLines(eventsFile());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (json{{"sdk", "attribution"}, {"name", "Level Win"}, {"value", "7,6"},
                              {"values", {{"Level Win", "7,6"}}}}));
    EXPECT_EQ(lines[1], (json{{"sdk", "analytics"}, {"name", "Level Win"}, {"value", "7,6"},
                              {"parameter", {{"name", "Level Win"}, {"value", "7,6"}}}}));
    EXPECT_EQ(lines[2], (json{{"sdk", "attribution"}, {"name", "Level_Achieved_2"}, {"value", nullptr},
                              {"values", {{"Level_Achieved_2", nullptr}}}}));
    // Both rules for absence meet in this line: the common "value" field is null, while the nested
    // parameter has no "value" key at all.
    EXPECT_EQ(lines[3], (json{{"sdk", "analytics"}, {"name", "Level_Achieved_2"}, {"value", nullptr},
                              {"parameter", {{"name", "Level_Achieved_2"}}}}));

    // Read back, the file gives the records as they were handed over, absent value included.
    const sdk::FileEvents read = sdk::readEventsFile(eventsFile());
    EXPECT_TRUE(read.problems.empty());
    ASSERT_EQ(read.records.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.records[i].sdk, recorded(*run)[i].sdk);
        EXPECT_EQ(read.records[i].name, recorded(*run)[i].name);
        EXPECT_EQ(read.records[i].value, recorded(*run)[i].value);
        EXPECT_EQ(read.records[i].form, recorded(*run)[i].form);
    }
}

// Needs no world, only a bare journal, since the limit on records held in memory belongs to the
// journal itself.
TEST(EventJournalWindow, MemoryKeepsTheNewestRecordsAndSaysWhenOlderOnesWereAskedFor) {
    sdk::EventJournal journal;
    // Going 904 past the limit pushes out records 0 to 903. Because the names carry the loop
    // index, the oldest one left must be "Event 904".
    const std::uint64_t total = sdk::EventJournal::kKept + 904;
    for (std::uint64_t i = 0; i < total; ++i) journal.add({"analytics", "Event " + std::to_string(i), {}, {}});
    // Record 0 is gone by now, so the answer starts at the oldest record still held and sets
    // dropped, telling the caller there is a gap.
    const sdk::RecordsSince all = journal.since(0);
    EXPECT_TRUE(all.dropped);
    EXPECT_EQ(all.first, 904u);
    EXPECT_EQ(all.next, total);
    ASSERT_EQ(all.records.size(), sdk::EventJournal::kKept) << "a long run's memory stays flat";
    EXPECT_EQ(all.records.front().name, "Event 904");
    EXPECT_EQ(all.records.back().name, "Event " + std::to_string(total - 1));
    // This start lies inside the window, so nothing is missing: records total - 2 and total - 1
    // come back and dropped stays false.
    const sdk::RecordsSince recent = journal.since(total - 2);
    EXPECT_FALSE(recent.dropped);
    EXPECT_EQ(recent.first, total - 2);
    EXPECT_EQ(recent.records.size(), 2u);
}

TEST_F(Tracking, TheFileIsAppendedRunAfterRunWhileMemoryHoldsThisRunOnly) {
    {
        // The inner scope destroys the first world before the second is built, standing in for one
        // process ending before the next begins.
        auto first = runWorld();
        TrackingProxy::Track(*first, "Level Start", "1,0");
    }
    auto second = runWorld();  // the next process starts with nothing in memory
    TrackingProxy::Track(*second, "Level Lose", "1,1");
    std::vector<std::string> names;
    // Names appear in pairs because one Track call writes a line per SDK. The first run's pair
    // coming first shows that the second run appended and did not truncate.
    for (const json& line : fftest::jsonFileLines(eventsFile())) names.push_back(line["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Level Start", "Level Start", "Level Lose", "Level Lose"}));
    ASSERT_EQ(recorded(*second).size(), 2u);
    EXPECT_EQ(recorded(*second)[0].name, "Level Lose");
}

TEST_F(Tracking, AHalfLineLeftByAKilledRunStaysApartFromTheNextRunsRecords) {
    // The second line stops in the middle of a string and has no newline after it, as when a
    // process dies while writing.
    fftest::writeFile(eventsFile(),
                      R"({"sdk":"attribution","name":"Level Start","value":"1,0","values":{"Level Start":"1,0"}})"
                      "\n"
                      R"({"sdk":"analytics","name":"Lev)");
    auto run = runWorld();
    TrackingProxy::Track(*run, "Level Win", "1,1");
    const sdk::FileEvents read = sdk::readEventsFile(eventsFile());
    // One whole line from the old run plus two from the new one. Had the new run written straight
    // after the fragment, its first record would have been fused with it and lost.
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[1].name, "Level Win");
    EXPECT_EQ(read.records[2].name, "Level Win");
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find("events.jsonl:2: "), std::string::npos) << read.problems[0];
}

TEST_F(Tracking, HostileLinesAreNamedAndTheGoodOnesAroundThemStillRead) {
    const std::string good = R"({"sdk":"analytics","name":"Level Win","value":null,"parameter":{"name":"Level Win"}})";
    // Four lines: a good one, a deeply nested one, one holding just a carriage return, and a good
    // one ending in CRLF. The 200,000 brackets are balanced, so the second is well-formed JSON and
    // is refused for its depth alone.
    fftest::writeFile(eventsFile(), good + "\n" + std::string(200'000, '[') + std::string(200'000, ']') +
                                        "\n\r\n" + good + "\r\n");
    const sdk::FileEvents read = sdk::readEventsFile(eventsFile());
    ASSERT_EQ(read.records.size(), 2u) << "a line ended the other system's way reads too";
    ASSERT_EQ(read.problems.size(), 1u) << "a blank line is skipped however it ends";
    EXPECT_NE(read.problems[0].find("events.jsonl:2: nested deeper than"), std::string::npos) << read.problems[0];

    // A directory bearing the events file's name exists but cannot be read as one, so it has to be
    // reported and not pass for a run without events.
    std::filesystem::create_directories(dir / "folder" / "events.jsonl");
    const sdk::FileEvents folder = sdk::readEventsFile(dir / "folder" / "events.jsonl");
    ASSERT_EQ(folder.problems.size(), 1u) << "a directory is not an empty events file";
    EXPECT_NE(folder.problems[0].find("is a directory"), std::string::npos) << folder.problems[0];
}

TEST_F(Tracking, AnEventsFileThatCannotBeOpenedIsReportedOnceAndEventsStayInMemory) {
    // With a plain file in the place of a directory, no path below it can be opened, whatever
    // rights the test runs with.
    fftest::writeFile(dir / "blocked", "a plain file where the save's directory should be");
    auto run = runWorld(dir / "blocked" / "save.db");
    TrackingProxy::Track(*run, "Level Start", "1,0");
    TrackingProxy::Track(*run, "Level Win", "1,1");
    const std::vector<std::string> errors = logged("cannot be opened for appending");
    // Two Track calls make four records but a single message, so the failure is not logged again
    // per event or per record.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir / "blocked" / "events.jsonl").string()), std::string::npos) << errors[0];
    EXPECT_EQ(recorded(*run).size(), 4u);
}

TEST_F(Tracking, PrintingEventsGivesOneEntryLinePerRecordAndNamesBadLines) {
    auto run = runWorld();
    TrackingProxy::Track(*run, "Show Ad Int", "2,5");
    TrackingProxy::Track(*run, "Level_Achieved_1", std::nullopt);
    std::ostringstream out, err;
    // printEvents is given the save's path, not the events file's, and finds the events beside it.
    EXPECT_EQ(fivefold::printEvents(dir / "save.db", out, err), 0);
    EXPECT_EQ(err.str(), "");
    std::istringstream lines(out.str());
    const std::vector<json> entries = fftest::jsonLines(lines);
    ASSERT_EQ(entries.size(), 4u);
    // The index counts from 0 over both SDKs together. The whole-object comparison also shows that
    // the SDK's own form, here "parameter", is left out of the printed entry.
    EXPECT_EQ(entries[1], (json{{"i", 1}, {"sdk", "analytics"}, {"name", "Show Ad Int"}, {"value", "2,5"}}));
    EXPECT_EQ(entries[2], (json{{"i", 2}, {"sdk", "attribution"}, {"name", "Level_Achieved_1"}, {"value", nullptr}}));

    // Adds a fifth line that is valid JSON with a number for a name. The temporary stream closes
    // at the end of the statement, so the line is on disk before the next read.
    std::ofstream(eventsFile(), std::ios::app) << R"({"sdk":"analytics","name":7,"value":null})" << '\n';
    std::ostringstream out2, err2;
    // One bad line turns the result to 1 without holding back the four good entries; the complaint
    // goes to the error stream.
    EXPECT_EQ(fivefold::printEvents(dir / "save.db", out2, err2), 1);
    const std::string printed = out2.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4) << "good lines still print";
    EXPECT_NE(err2.str().find("events.jsonl:5: field \"name\" must be a string"), std::string::npos)
        << err2.str();
}

// A missing file counts as a run without events, not as a failure: the result is 0, and the note
// goes to the error stream so the output stays empty for whoever parses it.
TEST_F(Tracking, PrintingWithoutAnEventsFilePrintsNothingAndSucceeds) {
    std::ostringstream out, err;
    EXPECT_EQ(fivefold::printEvents(dir / "save.db", out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no events recorded"), std::string::npos) << err.str();
}

}  // namespace
