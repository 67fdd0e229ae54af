// The automation commands "events" and "analytics" and the `fivefold events` subcommand: in a
// run of the app in this process (where the test sends events itself) and end to end through
// the fivefold executable.
#include "game/monetize/event_commands.h"
#include "game/monetize/tracking_proxy.h"

#include "engine/app/app.h"
#include "engine/app/control.h"
#include "engine/app/engine_types.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/registration.h"
#include "tests/support/game_run.h"
#include "tests/support/own_data.h"
#include "tests/support/quiet_log.h"
#include "tests/support/scene_desc.h"

namespace {

using fivefold::TrackingProxy;
using nlohmann::json;

class EventCommands : public ::testing::Test, protected fftest::OwnData {
protected:
    EventCommands() { fftest::quietLog(); }

    // data/: one scene "Boot" whose object "Analytics" holds an AnalyticsManager.
    std::filesystem::path analyticsData() const {
        // Runs again for each startApp() or gameArgs() call and writes the same content, so
        // several runs in one test see the same project.
        writeProject({"Boot"});
        writeScene("Boot", {fftest::desc::object("Analytics", {"AnalyticsManager"})});
        return data();
    }
    // A headless run over the one-scene data, its save at dir/save.db, with the monetize
    // module's types and commands.
    std::unique_ptr<ff::App> startApp() const {
        ff::RunOptions o;
        o.headless = true;
        o.control = true;
        o.seed = 1;
        o.savePath = dir / "save.db";
        o.dataDir = analyticsData();
        // Built by the first call and shared by later apps, each of which gets the same const
        // definition. It knows the engine's types and the monetize module's, so a scene written
        // here can use components from these two sources only.
        static const std::shared_ptr<const ff::GameDefinition> monetizeOnly = [] {
            auto game = std::make_shared<ff::GameDefinition>();
            ff::registerEngineTypes(game->types);
            fivefold::registerMonetize(*game);
            return game;
        }();
        return std::make_unique<ff::App>(o, monetizeOnly);
    }
    // Command and answer pass through as JSON text, and parse() throws if the answer is not one
    // valid document.
    static json ask(ff::ControlInterface& control, const json& command) {
        return json::parse(control.handle(command.dump()));
    }
    // The fivefold executable over the one-scene data.
    std::vector<std::string> gameArgs(std::vector<std::string> extra) const {
        // The log level is off, yet the run still answers its log lines on request: the end-to-end
        // test that calls fftest::runLog() expects to find the error there.
        std::vector<std::string> a{FIVEFOLD_EXE, "--headless", "--control", "--save", (dir / "save.db").string(),
                                   "--data", analyticsData().string(), "--log-level", "off"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    // Standard output of `fivefold events --save dir/save.db`, line by line, and its status.
    std::pair<std::vector<json>, int> eventsSubcommand() const {
        fftest::Process p({FIVEFOLD_EXE, "events", "--save", (dir / "save.db").string()});
        std::vector<json> lines;
        // An empty line ends the loop, so this relies on the subcommand printing no blank line
        // between records. The output is read before wait(), so a child with much to print is not
        // left blocked on a full pipe.
        for (std::string line = p.readLine(); !line.empty(); line = p.readLine())
            lines.push_back(json::parse(line));
        return {lines, p.wait()};
    }
};

TEST_F(EventCommands, EventsAnswerOneEntryPerRecordFromTheGivenIndex) {
    auto app = startApp();
    // Declared after app and so destroyed before it: the interface must not outlive the App it was
    // made from.
    ff::ControlInterface control(*app);
    EXPECT_EQ(ask(control, {{"cmd", "events"}, {"since", 0}}),
              (json{{"ok", true}, {"events", json::array()}, {"next", 0}}));
    // The step brings in the scene and its analytics start-up, which adds no record of its own:
    // the events tracked next still begin at index 0.
    ask(control, {{"cmd", "step"}, {"frames", 1}});
    TrackingProxy::Track(app->world(), "Level Start", "1,0");
    TrackingProxy::Track(app->world(), "Level_Achieved_0", std::nullopt);

    const json all = ask(control, {{"cmd", "events"}, {"since", 0}});
    // Two Track calls, each recorded once per SDK, make the records 0 to 3. "next" is the index to
    // pass as "since" to get only what comes later.
    EXPECT_EQ(all["next"], 4);
    EXPECT_EQ(all["events"], (json::array({
                                 {{"i", 0}, {"sdk", "attribution"}, {"name", "Level Start"}, {"value", "1,0"}},
                                 {{"i", 1}, {"sdk", "analytics"}, {"name", "Level Start"}, {"value", "1,0"}},
                                 {{"i", 2}, {"sdk", "attribution"}, {"name", "Level_Achieved_0"}, {"value", nullptr}},
                                 {{"i", 3}, {"sdk", "analytics"}, {"name", "Level_Achieved_0"}, {"value", nullptr}},
                             })));
    const json later = ask(control, {{"cmd", "events"}, {"since", 3}});
    ASSERT_EQ(later["events"].size(), 1u);
    EXPECT_EQ(later["events"][0]["i"], 3);
    // A "since" beyond the end is not an error: the list is empty and "next" is the real end, 4,
    // and not the 9 that was asked for.
    EXPECT_EQ(ask(control, {{"cmd", "events"}, {"since", 9}}),
              (json{{"ok", true}, {"events", json::array()}, {"next", 4}}));
    EXPECT_EQ(ask(control, {{"cmd", "events"}})["events"].size(), 4u) << "since defaults to 0";

    // One command each for a negative index, an index given as text, an unknown word and a value
    // of the wrong type. All four must answer "ok": false with an error, and the check after the
    // loop makes sure that none of them touched the dependency report.
    for (const json& bad : {json{{"cmd", "events"}, {"since", -1}}, json{{"cmd", "events"}, {"since", "0"}},
                            json{{"cmd", "analytics"}, {"dependencies", "broken"}},
                            json{{"cmd", "analytics"}, {"dependencies", true}}}) {
        const json answer = ask(control, bad);
        EXPECT_EQ(answer["ok"], false) << bad.dump();
        EXPECT_TRUE(answer.contains("error")) << bad.dump();
    }
    EXPECT_EQ(fivefold::Sdks(app->world()).analytics.dependencyReport(), sdk::analytics::DependencyStatus::Available)
        << "a rejected command changes nothing";
}

TEST_F(EventCommands, AnalyticsSetsWhatTheCheckOfTheNextStartUpReports) {
    {
        auto app = startApp();
        ff::ControlInterface control(*app);
        // Sent before the first step, because the check runs when the scene's AnalyticsManager
        // arrives and must find "missing" by then. "started" is false here only because nothing
        // has been checked yet.
        EXPECT_EQ(ask(control, {{"cmd", "analytics"}, {"dependencies", "missing"}}),
                  (json{{"ok", true}, {"dependencies", "missing"}, {"started", false}}));
        ask(control, {{"cmd", "step"}, {"frames", 1}});  // the scene, and its check, arrive
        EXPECT_EQ(ask(control, {{"cmd", "analytics"}}),
                  (json{{"ok", true}, {"dependencies", "missing"}, {"started", false}}));
        EXPECT_EQ(fftest::logged("Not all analytics dependencies could be resolved: Missing").size(), 1u);
    }
    {
        // A second run over the same save path, with nothing set, starts its SDK: the "missing" of
        // the first run is not carried over. The first app is already gone, destroyed at the end
        // of its block.
        auto app = startApp();
        ff::ControlInterface control(*app);
        ask(control, {{"cmd", "step"}, {"frames", 1}});
        EXPECT_EQ(ask(control, {{"cmd", "analytics"}})["started"], true);
    }
}

TEST_F(EventCommands, TheEventsSubcommandPrintsTheRecordsOfEveryRunBesideTheSave) {
    // Each pass is a whole run: the App is destroyed at the end of the pass, before the next one
    // opens the same save and before the subcommand reads the records.
    for (const char* name : {"Level Start", "Level_Achieved_0"}) {
        auto app = startApp();
        ff::ControlInterface control(*app);
        ask(control, {{"cmd", "step"}, {"frames", 1}});
        TrackingProxy::Track(app->world(), name, std::string(name) == "Level Start" ? std::optional<std::string>("1,0")
                                                                     : std::nullopt);
    }
    const auto [lines, status] = eventsSubcommand();
    EXPECT_EQ(status, 0);
    // The indexes go on across runs: the first leaves 0 and 1 and the second adds 2 and 3, so a
    // new run must append to the records and not start them over.
    EXPECT_EQ(lines, (std::vector<json>{
                         {{"i", 0}, {"sdk", "attribution"}, {"name", "Level Start"}, {"value", "1,0"}},
                         {{"i", 1}, {"sdk", "analytics"}, {"name", "Level Start"}, {"value", "1,0"}},
                         {{"i", 2}, {"sdk", "attribution"}, {"name", "Level_Achieved_0"}, {"value", nullptr}},
                         {{"i", 3}, {"sdk", "analytics"}, {"name", "Level_Achieved_0"}, {"value", nullptr}},
                     }));
}

TEST_F(EventCommands, EndToEndTheDependencyReportDecidesWhetherTheSdkStarts) {
    for (const char* dependencies : {"missing", "available"}) {
        fftest::Process p(gameArgs({"--seed", "1"}));
        const bool available = std::string(dependencies) == "available";
        // Even with "available" the SDK is not started at this point, since no frame has run and
        // the scene has not arrived.
        EXPECT_EQ(fftest::ask(p, {{"cmd", "analytics"}, {"dependencies", dependencies}}),
                  (json{{"ok", true}, {"dependencies", dependencies}, {"started", false}}));
        fftest::ask(p, {{"cmd", "step"}, {"frames", 2}});
        EXPECT_EQ(fftest::ask(p, {{"cmd", "analytics"}})["started"], available) << dependencies;
        bool logged = false;
        // The flag gathers over the whole log, so the place of the line does not matter; text and
        // level must match on the same line.
        for (const json& line : fftest::runLog(p))
            logged |= line["text"] == "Not all analytics dependencies could be resolved: Missing" &&
                      line["level"] == "error";
        EXPECT_EQ(logged, !available) << dependencies;
        EXPECT_EQ(fftest::ask(p, {{"cmd", "events"}, {"since", 0}}),
                  (json{{"ok", true}, {"events", json::array()}, {"next", 0}}));
        EXPECT_EQ(fftest::ask(p, {{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(p.wait(), 0);
    }
}

TEST_F(EventCommands, EndToEndTheEnvironmentSettingMakesTheDependenciesMissing) {
    // The variable is given to the child at its start, so the report is "missing" before the first
    // frame without a command to set it.
    fftest::Process p(gameArgs({"--seed", "1"}), {"FIVEFOLD_ANALYTICS_DEPENDENCIES=missing"});
    fftest::ask(p, {{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(fftest::ask(p, {{"cmd", "analytics"}}),
              (json{{"ok", true}, {"dependencies", "missing"}, {"started", false}}));
    EXPECT_EQ(fftest::ask(p, {{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(EventCommands, EndToEndTheEventsSubcommandWithoutAFileOrWithABadLine) {
    // No run has come before in this test, so there is no events file to read: the subcommand
    // prints nothing and still succeeds.
    auto [none, status] = eventsSubcommand();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(status, 0) << "no events recorded yet is not a failure";

    fftest::writeFile(dir / "events.jsonl", "{\"sdk\":\"analytics\",\"name\":\"Level Win\",\"value\":\"1,1\"}\nnot json\n");
    // Run this way because the error text is needed; eventsSubcommand() gives back only the parsed
    // standard output and the status.
    const fftest::Finished finished = fftest::runToEnd({FIVEFOLD_EXE, "events", "--save", (dir / "save.db").string()});
    EXPECT_EQ(finished.status, 1);
    EXPECT_NE(finished.stderrText.find("events.jsonl:2: "), std::string::npos) << finished.stderrText;
}

}  // namespace
