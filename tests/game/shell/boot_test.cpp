// The boot routine and the level loop over a small data directory of their own: first-run
// state, resuming a saved round, the four switches, missing game data, and the round advance.
#include "game/shell/config.h"
#include "game/shell/level_manager.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"

#include "engine/ui/graphics.h"
#include "tests/support/shell_world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using fivefold::IDC;
using fivefold::SaveManager;
using fivefold::UIManager;
using nlohmann::json;

// The boot scene: surviving managers, a canvas with the screens the shell uses, the GameIniter.
fftest::desc::Objects bootScene(const json& initerFields) {
    using namespace fftest::desc;
    // The labels are the texts the tests read back by name. The two popups and the main menu start
    // out in the scene like any other view, so it is the boot that has to close them.
    const json canvas = masterCanvas(
        {view("View - Loading", {label("Loading message")}),
         view("View - Main Menu", {label("Start title"), label("Main Menu message")}), view("View - Store"),
         popup("UIPopup - Victory", {label("Victory money"), label("RV CLAIM +MONEY"), label("Normal Claim +MONEY"),
                                     button("UIButton - Normal Claim")}),
         popup("UIPopup - Defeat", {label("Defeat money")})});
    // Only the fields passed in are set on the GameIniter. An empty object leaves the four
    // switches at their defaults, and the tests that pass one see the full boot: loads, registry
    // and scene switch.
    json initer = object("Boot");
    initer["components"] = json::array({{{"type", "GameIniter"}, {"fields", initerFields}}});
    return {managers({"SaveManager", "ResManager", "IDC", "LevelManager", "UIManager", "GameManager", "AdManager"}),
            canvas, initer};
}

// The order of calls matters: writeData() puts the files down, boot() opens the world on them, and
// a test then edits the save before it runs a frame. Values set in that gap are the ones the boot
// reads, so a saved game is set up after boot() and before the first steps() or advance().
class BootTest : public fftest::ShellWorld {
protected:
    // Rounds 1 to 3 told apart by their player speed; the last round from "GameMaxLevelSO".
    void writeData(const json& initerFields = json::object(), int maxLevel = 3) {
        writeScene("Boot", bootScene(initerFields));
        for (const char* scene : fivefold::kSceneCycle)
            writeScene(scene, {fftest::desc::object(std::string(scene) + " Ground")});
        // Round 2 gets a speed of 20 and round 3 one of 30, so a single number tells which table
        // was loaded.
        for (int round = 1; round <= 3; ++round)
            writeAsset(fivefold::RoundKey(round), "ConfigTableSO", "round" + std::to_string(round) + ".json",
                       json{{"playerMoveSpeed", round * 10.0}}.dump());
        writeAsset("Hats", "StoreItemListSO", "hats.json", R"({"storeItemHome": [{"storeItemList": []}]})");
        // The last round is independent of the tables above: with maxLevel 1 the tables of rounds
        // 2 and 3 still exist, so a game that stays on round 1 does so because of this asset.
        writeAsset("GameMaxLevelSO", "GameMaxLevelSO", "max.json", json{{"GameMaxLevel", maxLevel}}.dump());
    }

    void boot() {
        std::vector<std::string> scenes{"Boot"};
        scenes.insert(scenes.end(), fivefold::kSceneCycle.begin(), fivefold::kSceneCycle.end());
        open(fftest::WorldParts().scenes(scenes));
    }

    float tableSpeed() const {
        const auto& table = IDC::Instance(*world).configTableSO;
        // No table is written with a negative speed, so -1 can only mean that no table is loaded.
        return table ? table->playerMoveSpeed : -1.0f;
    }
    // Round 1 in the first game with the counters at their start; coins are left as they were.
    void expectStartingState() const {
        EXPECT_EQ(save->getInt("PlayingLevel"), 1);
        EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan");
        EXPECT_EQ(save->getInt("PlayerWins"), 0);
        EXPECT_EQ(save->getInt("CurrentLevelNumber"), 1);
        EXPECT_EQ(save->getInt("TotalNumberOfPlaygrounds"), 0);
    }
    // The boot's loads and its 4.4 s on the loading view, plus the frame the scene switches in.
    void throughBoot() { advance(4.4 + 0.2); }
};

TEST_F(BootTest, AnEmptySaveStartsRoundOneInTheFirstGameAfterTheLoadingView) {
    writeData();
    boot();
    // Three frames are enough for the data loads, yet far short of the 4.4 s wait, so the state is
    // seen with the loading view still up.
    steps(3);
    expectStartingState();
    // The key itself is checked, because the popup's label below shows 0 for a balance that was
    // never stored.
    EXPECT_FALSE(save->has("PlayerMoney")) << "coins have no starting value";
    EXPECT_EQ(tableSpeed(), 10.0f);
    EXPECT_TRUE(IDC::Instance(*world).storeItemListSO);
    // Only the loading view is up while the boot waits; the popups are closed.
    EXPECT_TRUE(active("View - Loading"));
    for (const char* closed : {"View - Main Menu", "View - Store", "UIPopup - Victory", "UIPopup - Defeat"})
        EXPECT_FALSE(active(closed)) << closed;
    EXPECT_EQ(text("Victory money"), "0");
    EXPECT_EQ(text("Normal Claim +MONEY"), "+0");

    // With the three frames before it this comes to about 4.05 s, still inside the wait.
    advance(4.0);
    EXPECT_EQ(scene(), "Boot") << "the loading view stays up for 4.4 s after the loads";
    EXPECT_TRUE(logged("开始跳场景").empty());
    throughBoot();
    EXPECT_EQ(scene(), "WoodenMan");
    EXPECT_EQ(logged("开始跳场景").size(), 1u);
    // The world has no ad service, so a banner request leaves this line in the log. Other tests
    // take its absence to mean that no banner was asked for.
    EXPECT_EQ(logged("Sdk Init fail!").size(), 1u) << "the banner request without an ad service";
    EXPECT_TRUE(active("View - Main Menu"));
    advance(0.5);  // the loading view's hide animation
    EXPECT_FALSE(active("View - Loading"));
    // The managers and the canvas outlived the boot scene.
    EXPECT_TRUE(SaveManager::Exists(*world));
    EXPECT_TRUE(UIManager::Exists(*world));
    EXPECT_NE(world->find("Canvas - MasterCanvas"), nullptr);
}

// Each case shows one sign of no progress while the other value looks like a running game: round 0
// with a scene saved, or round 2 with an empty scene name. Either one alone must trigger the
// reset.
struct NoProgress {
    int level;
    const char* scene;
};

class FirstRunTest : public BootTest, public ::testing::WithParamInterface<NoProgress> {};

TEST_P(FirstRunTest, EitherSignOfNoProgressResetsTheWholeStartingState) {
    writeData();
    boot();
    save->setInt("PlayingLevel", GetParam().level);
    save->setString("PlayingSceneName", GetParam().scene);
    // None of these counters is at its starting value, so a reset that left one of them out would
    // show in expectStartingState().
    save->setInt("PlayerWins", 9);
    save->setInt("CurrentLevelNumber", 30);
    save->setInt("TotalNumberOfPlaygrounds", 29);
    save->setInt("PlayerMoney", 1234);
    steps(3);
    expectStartingState();
    EXPECT_EQ(save->getInt("PlayerMoney"), 1234) << "coins are never reset";
}

INSTANTIATE_TEST_SUITE_P(RoundZeroOrNoScene, FirstRunTest,
                         ::testing::Values(NoProgress{0, "TugOfWar"}, NoProgress{2, ""}),
                         [](const auto& info) {
                             // The level is enough to name the case, as only one of the two has
                             // round 0. GoogleTest needs the names to be unique.
                             return info.param.level == 0 ? "RoundZero" : "NoScene";
                         });

TEST_F(BootTest, ASavedRoundResumesWithItsTableAndNothingReset) {
    writeData();
    boot();
    save->setInt("PlayingLevel", 3);
    save->setString("PlayingSceneName", "TugOfWar");
    save->setInt("PlayerWins", 5);
    save->setInt("CurrentLevelNumber", 12);
    save->setInt("TotalNumberOfPlaygrounds", 11);
    save->setInt("PlayerMoney", 700);
    steps(3);
    // 30 is the speed of round 3's table, so the saved round chose the table and not the starting
    // one.
    EXPECT_EQ(tableSpeed(), 30.0f);
    EXPECT_EQ(text("Victory money"), "700");
    // The rewarded amount follows the saved wins: 5 wins show +2500, while the normal claim
    // elsewhere shows +400 for 4 wins, or 100 a win. The video therefore pays five times the
    // normal 500.
    EXPECT_EQ(text("RV CLAIM +MONEY"), "+2500");
    advance(4.4 + 0.2);
    EXPECT_EQ(scene(), "TugOfWar");
    EXPECT_EQ(save->getInt("PlayingLevel"), 3);
    EXPECT_EQ(save->getInt("PlayerWins"), 5);
    EXPECT_EQ(save->getInt("CurrentLevelNumber"), 12);
    EXPECT_EQ(save->getInt("TotalNumberOfPlaygrounds"), 11);
    // logged() returns each line that contains the text, so "3" may match other lines too. The
    // search below wants a line that is exactly "3".
    const auto lines = logged("3");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3"), lines.end()) << "the round is logged";
}

TEST_F(BootTest, AClaimAnEarlierRunNeverPaidIsOfferedOverTheSavedScenesStartScreen) {
    writeData();
    boot();
    save->setInt("PlayingLevel", 2);
    save->setString("PlayingSceneName", "TugOfWar");
    save->setInt("PlayerWins", 4);
    save->setInt("PlayerMoney", 10);
    // The record carries what the claim needs after a restart: the scene it leads to, whether it
    // goes through the level loop, and the wins it is paid for.
    save->setString("#PendingClaim", R"({"next": "TugOfWar", "levelLoop": false, "wins": 4})");
    steps(3);
    EXPECT_FALSE(active("UIPopup - Victory")) << "not on the loading view";
    throughBoot();
    EXPECT_EQ(scene(), "TugOfWar");
    EXPECT_TRUE(active("View - Main Menu"));
    EXPECT_TRUE(active("UIPopup - Victory")) << "over the start screen";
    EXPECT_EQ(text("Normal Claim +MONEY"), "+400");
    EXPECT_EQ(text("Victory money"), "10");

    advance(0.5);  // the popup's show animation
    // The tap lands on the normal claim: the +400 for 4 wins is added to the balance of 10, giving
    // 410. The record goes with the payment, so a later boot has nothing left to offer.
    tap({540, 960});
    EXPECT_EQ(save->getInt("PlayerMoney"), 410);
    EXPECT_FALSE(save->has("#PendingClaim"));
    EXPECT_EQ(save->getInt("PlayerWins"), 4) << "the win was counted by the run that saw it";
    advance(1.0);
    EXPECT_EQ(scene(), "TugOfWar");
    EXPECT_FALSE(active("UIPopup - Victory"));
    EXPECT_TRUE(active("View - Main Menu")) << "the game's start screen, ready to start";
}

TEST_F(BootTest, AnUnreadablePendingClaimIsToldAndDroppedAndTheBootGoesOn) {
    struct Case {
        std::optional<std::string> text;  // none: an int under the key
        const char* problem;
    };
    // The cases go from the outside in: text that is not JSON, an object without "levelLoop", a
    // scene outside the cycle, a win count below 1, and a value of another type under the key. The
    // second string is a part of the report that names the fault.
    const Case cases[] = {
        {"not json", "expected {\"next\""},
        {R"({"next": "TugOfWar", "wins": 2})", "expected {\"next\""},
        {R"({"next": "Nowhere", "levelLoop": false, "wins": 2})", "\"Nowhere\" is not a scene of the mini-game cycle"},
        {R"({"next": "TugOfWar", "levelLoop": false, "wins": 0})", "win count 0"},
        {std::nullopt, "found an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // One report is expected for each case, so the log, the world and the data are set up anew
        // on each pass.
        fftest::quietLog();
        close();
        writeData();
        boot();
        // Round 1 with a scene name counts as progress. Without both, the boot would reset the
        // save and go to WoodenMan, and the check for TugOfWar could not show that the saved game
        // goes on.
        save->setInt("PlayingLevel", 1);
        save->setString("PlayingSceneName", "TugOfWar");
        if (c.text)
            save->setString("#PendingClaim", *c.text);
        else
            save->setInt("#PendingClaim", 7);
        throughBoot();
        EXPECT_EQ(scene(), "TugOfWar");
        EXPECT_FALSE(active("UIPopup - Victory"));
        EXPECT_FALSE(save->has("#PendingClaim"));
        const std::vector<std::string> reports = logged("pending victory claim");
        // An ASSERT, since the lines below index the first report and must not run on an empty
        // list.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\"#PendingClaim\""), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(c.problem), std::string::npos) << reports[0];
    }
}

TEST_F(BootTest, WithEverySwitchOffOnlyTheSavedStateIsWritten) {
    writeData({{"isNeedLoadDataRes", false}, {"isNeedInitUI", false}, {"isNeedLoadScene", false},
               {"isNeedInitPlayerData", false}});
    boot();
    advance(6.0);
    // The starting scene is saved even with isNeedInitPlayerData off, so that switch does not hold
    // back the first-run state.
    EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan");
    EXPECT_EQ(scene(), "Boot");
    EXPECT_FALSE(IDC::Instance(*world).configTableSO);
    EXPECT_TRUE(UIManager::Instance(*world).uIViewDic.empty());
    // The registry is filled by the UI step. With it off, the views stay as the scene file left
    // them, the main menu included.
    EXPECT_TRUE(active("View - Main Menu")) << "without the registry nothing was deactivated";
    EXPECT_TRUE(logged("Sdk Init fail!").empty());
}

TEST_F(BootTest, WithoutTheSceneSwitchTheLoadingViewStaysAndNoBannerIsAsked) {
    writeData({{"isNeedLoadScene", false}});
    boot();
    // 8 s is well past the 4.4 s after which the switch would have come. The table check below
    // shows that turning off one switch leaves the data loads running.
    advance(8.0);
    EXPECT_EQ(scene(), "Boot");
    EXPECT_TRUE(active("View - Loading"));
    EXPECT_TRUE(logged("Sdk Init fail!").empty());
    EXPECT_EQ(tableSpeed(), 10.0f);
}

TEST_F(BootTest, ARoundTableMissingFromTheDataIsReportedOnTheLoadingView) {
    writeData();
    // Only the file goes; the asset was still written into the data as "Round2". That is what
    // makes the message advise a reinstall, unlike a round the data never had, such as Round4 in
    // the next test.
    std::filesystem::remove(data() / "round2.json");
    boot();
    save->setInt("PlayingLevel", 2);
    save->setString("PlayingSceneName", "BuckleSugar");
    advance(8.0);
    EXPECT_EQ(scene(), "Boot");
    EXPECT_TRUE(active("View - Loading"));
    const auto reports = logged("the game stops on \"View - Loading\"");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"Round2\""), std::string::npos) << reports[0];
    EXPECT_NE(text("Loading message").find("\"Round2\" is missing"), std::string::npos) << text("Loading message");
    EXPECT_NE(text("Loading message").find("reinstall"), std::string::npos) << text("Loading message");
    // The hats file is intact, so an empty store list shows that the round's table is loaded first
    // and that nothing after it runs.
    EXPECT_FALSE(IDC::Instance(*world).storeItemListSO) << "the routine stops at the failed load";
}

// A save from a build with more rounds: the round is not in this build's data at all, which a
// reinstall would not change. The boot stops there as well; it does not lower the round.
TEST_F(BootTest, ASavedRoundThisBuildDoesNotHaveStopsTheBootSayingSo) {
    writeData();
    boot();
    // writeData() writes rounds 1 to 3, so 4 is the first round without an asset.
    save->setInt("PlayingLevel", 4);
    save->setString("PlayingSceneName", "BuckleSugar");
    advance(8.0);
    EXPECT_EQ(scene(), "Boot");
    EXPECT_TRUE(active("View - Loading"));
    const auto reports = logged("this build has no tuning table \"Round4\"");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("round 4"), std::string::npos) << reports[0];
    const std::string message = text("Loading message");
    EXPECT_NE(message.find("round 4"), std::string::npos) << message;
    EXPECT_NE(message.find("does not have"), std::string::npos) << message;
    EXPECT_EQ(message.find("reinstall"), std::string::npos) << message;
    // The saved round must survive the failed boot, so that a build which has round 4 can still
    // resume it.
    EXPECT_EQ(save->getInt("PlayingLevel"), 4);
    EXPECT_FALSE(IDC::Instance(*world).configTableSO);
}

class LevelLoopTest : public BootTest {
protected:
    // ASSERT_EQ returns from the function it stands in, which is why this helper must return void.
    // Each test using it begins in WoodenMan on round 1 with the wait already over.
    void bootInto(int maxLevel = 3) {
        writeData(json::object(), maxLevel);
        boot();
        throughBoot();
        ASSERT_EQ(scene(), "WoodenMan");
    }
    // GameLoop() needs frames for its data loads and the scene load. 0.2 s is 12 frames, enough
    // for the loop to finish or to report a failure.
    void gameLoop() {
        fivefold::LevelManager::Instance(*world).GameLoop();
        advance(0.2);
    }
};

TEST_F(LevelLoopTest, WonCyclesAdvanceTheRoundUpToTheLastAndReplayIt) {
    bootInto();
    save->setString("PlayingSceneName", "WoodenMan");  // as the last game's victory saves it
    // From round 1 with a last round of 3, the loops give 2, then 3, then 3 again: the last round
    // repeats instead of going on to 4 or back to 1. The table speeds follow as 20, 30 and 30.
    for (int expected : {2, 3, 3}) {
        // Leave the cycle's start so that the loop's own load is seen.
        fivefold::LevelManager::Instance(*world).LoadSceneByCatalog("SmashFangBao");
        advance(0.1);
        gameLoop();
        EXPECT_EQ(save->getInt("PlayingLevel"), expected);
        EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan");
        EXPECT_EQ(scene(), "WoodenMan");
        EXPECT_EQ(tableSpeed(), 10.0f * static_cast<float>(expected));
        EXPECT_TRUE(active("View - Main Menu"));
    }
}

TEST_F(LevelLoopTest, ARoundAboveTheLastComesBackToIt) {
    bootInto();
    // 5 is two above the last round. The loop must cut it down to 3, not count on to 6.
    save->setInt("PlayingLevel", 5);
    gameLoop();
    EXPECT_EQ(save->getInt("PlayingLevel"), 3);
}

TEST_F(LevelLoopTest, WithOneRoundTheGameStaysOnRoundOne) {
    bootInto(1);
    gameLoop();
    gameLoop();
    EXPECT_EQ(save->getInt("PlayingLevel"), 1);
    EXPECT_EQ(tableSpeed(), 10.0f);
}

TEST_F(LevelLoopTest, AMissingLastRoundAssetIsReportedOnTheLoadingScreen) {
    bootInto();
    // The file is removed after the boot has finished, and the loop still misses it: the last
    // round is loaded by the loop itself, not kept from the boot.
    std::filesystem::remove(data() / "max.json");
    fivefold::LevelManager::Instance(*world).LoadSceneByCatalog("SmashFangBao");
    advance(0.1);
    gameLoop();
    // The last round has to be known before the next one can be chosen, so a failure here leaves
    // both the saved round and the current scene as they were.
    EXPECT_EQ(save->getInt("PlayingLevel"), 1);
    EXPECT_EQ(scene(), "SmashFangBao");
    const auto reports = logged("the game stops on \"View - Loading\"");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\"GameMaxLevelSO\""), std::string::npos) << reports[0];
    EXPECT_TRUE(active("View - Loading"));
    EXPECT_NE(text("Loading message").find("GameMaxLevelSO"), std::string::npos);
}

// In a window the run goes on, so the player must be told why the game does not start.
TEST_F(LevelLoopTest, ASceneThatCannotBeLoadedKeepsTheStartScreenAndSaysSo) {
    bootInto();
    // The lone brace leaves a file that exists but does not parse. The stream is a temporary,
    // closed at the end of this statement, so the text is on disk before the load starts.
    std::ofstream(data() / "scenes/BuckleSugar.json", std::ios::trunc) << "{";
    fivefold::LevelManager::Instance(*world).LoadSceneByCatalog("BuckleSugar");
    advance(0.1);
    EXPECT_EQ(scene(), "WoodenMan");
    EXPECT_TRUE(active("View - Main Menu"));
    EXPECT_NE(text("Main Menu message").find("BuckleSugar"), std::string::npos);
    EXPECT_EQ(logged("BuckleSugar.json").size(), 1u) << "the fault is logged once";
}

TEST_F(LevelLoopTest, AMissingNextRoundTableKeepsTheSavedRoundAndSaysSo) {
    bootInto();
    std::filesystem::remove(data() / "round2.json");
    gameLoop();
    // The new round is saved before its table is loaded, so this failure leaves round 2 in the
    // save with round 1's table, speed 10, still in use. A missing last-round asset fails earlier
    // and changes neither.
    EXPECT_EQ(save->getInt("PlayingLevel"), 2) << "the steps before the failure stay saved";
    EXPECT_EQ(tableSpeed(), 10.0f);
    EXPECT_TRUE(active("View - Loading"));
    EXPECT_NE(text("Loading message").find("Round2"), std::string::npos);
}

}  // namespace
