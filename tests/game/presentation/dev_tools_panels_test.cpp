// The game's inspector panels on a world of the test's own: the tuning in use (the fields every
// mini-game shares and the current one's own, all of them outside the cycle) and the newest
// events the SDK stand-ins received, newest first and capped.
#include "game/presentation/dev_tools_panels.h"

#include "engine/devtools/dev_tools.h"
#include "engine/devtools/dev_tools_model.h"
#include "game/shell/save_manager.h"
#include "tests/support/shell_world.h"

#include <map>

namespace {

using Rows = std::map<std::string, std::string>;

// Makes rows easy to look up by name, at the price of their order; a repeated name keeps its first
// value. Checks on order therefore go to panel.rows directly.
Rows rowsOf(const ff::InspectorPanel& panel) {
    Rows rows;
    for (const ff::InspectorRow& row : panel.rows) rows.emplace(row.name, row.value);
    return rows;
}

class InspectorPanelsTest : public fftest::ShellWorld {
protected:
    // Scenes and the asset are written before open, so they are in place when the world starts.
    // The table mixes shared fields with fields of several mini-games, which lets a test see which
    // ones the panel picks. The playing level 2 is what the "round" row shows.
    InspectorPanelsTest() {
        writeScene("TugOfWar", {});
        writeScene("Elsewhere", {});
        writeAsset("Round2", "ConfigTableSO", "round2.json", R"({"aniCrossFadeFloat": 0.2,
            "playerMoveSpeed": 3, "prisonerAIMoveSpeed": [1, 2.5], "initLifeOfNum": 0.4,
            "glassNum": 6, "smashFangBaoPointerRotateSpeed": 2})");
        open(fftest::WorldParts().scenes({"TugOfWar"}).managers({"SaveManager", "IDC"}));
        awaitScene("TugOfWar");
        fivefold::SaveManager::Instance(*world).SetPlayingLevel(2);
    }
};

// Looks at the panel in three states: no table loaded, a table inside a mini-game's scene, and the
// same table in a scene that belongs to no mini-game.
TEST_F(InspectorPanelsTest, TheTuningShowsTheSharedFieldsAndTheCurrentMiniGamesOwn) {
    const ff::InspectorPanel before = fivefold::TuningPanel(*world);
    EXPECT_EQ(rowsOf(before).at("table"), "none loaded");

    useTable("Round2");
    const ff::InspectorPanel panel = fivefold::TuningPanel(*world);
    EXPECT_EQ(panel.title, "Tuning");
    ASSERT_GE(panel.rows.size(), 2u);
    EXPECT_EQ(panel.rows[0].name, "mini-game");
    EXPECT_EQ(panel.rows[0].value, "TugOfWar");
    EXPECT_EQ(panel.rows[1].name, "round");
    EXPECT_EQ(panel.rows[1].value, "2");
    const Rows rows = rowsOf(panel);
    EXPECT_EQ(rows.at("aniCrossFadeFloat"), "0.2") << "every game's";
    EXPECT_EQ(rows.at("initLifeOfNum"), "0.4");
    // The fixture's round2.json does not mention this field, so the row shows the value in use and
    // not just what the file spelled out.
    EXPECT_EQ(rows.at("forceForTeamLose"), "1") << "a field the file left at its default";
    EXPECT_EQ(rows.count("tugOfWarStartGameTextValue"), 1u);
    for (const char* other : {"playerMoveSpeed", "glassNum", "smashFangBaoPointerRotateSpeed",
                              "buckleSugarStartGameTextValue"})
        EXPECT_EQ(rows.count(other), 0u) << other << " belongs to another mini-game";

    // With no current mini-game to filter by, the fields hidden a moment ago appear. The
    // two-number speed is printed as a bracketed list.
    enter("Elsewhere");
    const Rows all = rowsOf(fivefold::TuningPanel(*world));
    EXPECT_EQ(all.at("playerMoveSpeed"), "3");
    EXPECT_EQ(all.at("prisonerAIMoveSpeed"), "[1, 2.5]");
    EXPECT_EQ(all.at("glassNum"), "6");
    EXPECT_EQ(all.at("smashFangBaoPointerRotateSpeed"), "2");
}

// The expected texts imply a cap of 100: 105 analytics events take numbers 0 to 104 and the
// install takes 105. A hundred rows counted down from 105 end at 6, so the oldest six are cut.
TEST_F(InspectorPanelsTest, TheEventsShowTheNewestFirstUpToTheCap) {
    for (std::size_t i = 0; i < fivefold::kInspectorEvents + 5; ++i)
        journal().add({"analytics", "event" + std::to_string(i), std::to_string(i * 10)});
    journal().add({"attribution", "install", std::nullopt});

    const ff::InspectorPanel panel = fivefold::EventsPanel(*world);
    EXPECT_EQ(panel.title, "Events");
    ASSERT_EQ(panel.rows.size(), fivefold::kInspectorEvents);
    const std::string last = std::to_string(fivefold::kInspectorEvents + 5);
    EXPECT_EQ(panel.rows[0].name, "#" + last + " attribution");
    // Without a value the row shows the bare name; with one it reads name = value, as in the next
    // row.
    EXPECT_EQ(panel.rows[0].value, "install") << "an event without a value";
    EXPECT_EQ(panel.rows[1].value, "event104 = 1040");
    EXPECT_EQ(panel.rows.back().name, "#6 analytics");
}

TEST_F(InspectorPanelsTest, TheRunsInspectorGetsBothPanelsAfterTheEnginesObjects) {
    ff::Inspector& inspector = ff::installInspector(*world);
    fivefold::AddInspectorPanels(inspector);
    journal().add({"analytics", "Level Start", "1"});
    const ff::InspectorModel model = ff::gatherInspector(*world, inspector);
    // The game's tabs land between Objects and the closing Save and Log. The panels list does not
    // include Objects, which makes index 1 Events and not Tuning.
    EXPECT_EQ(ff::inspectorTabs(model),
              (std::vector<std::string>{"Objects", "Tuning", "Events", "Save", "Log"}));
    EXPECT_EQ(model.panels[1].rows.at(0).value, "Level Start = 1");
}

}  // namespace
