// `fivefold --headless --autoplay` end to end on the game's own data: the agent boots into the
// first game and taps start, wins the red-light race, the candy carving, the tug of war and the
// glass bridge on nearly every seed, and a run ends with status 0 on the start screen of a game
// the agent cannot play.
#include "engine/save/kv_store.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

class AutoplayRun : public ::testing::Test {
protected:
    std::vector<std::string> args(std::vector<std::string> extra) const {
        std::vector<std::string> a{FIVEFOLD_EXE, "--headless", "--autoplay", "--save", save().string(),
                                   "--data", FIVEFOLD_DATA_DIR, "--log-level", "info"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::filesystem::path save() const { return dir / "save.db"; }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    fftest::TempDir dir;
};

TEST_F(AutoplayRun, AFreshSaveBootsIntoTheFirstGameAndTapsStart) {
    const fftest::Finished run = fftest::runToEnd(args({"--seed", "11", "--seconds", "8"}));
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "autoplay: on; playing by injected pointer input only"));
    EXPECT_TRUE(has(run.stderrText, "autoplay: scene \"WoodenMan\" is up")) << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "autoplay: start screen of \"WoodenMan\"; tapped \"UIButton - tap to start\""))
        << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "autoplay: released \"UIButton - tap to start\"")) << run.stderrText;
}

TEST_F(AutoplayRun, WithoutALimitItEndsWithStatusZeroOnAGameItCannotPlay) {
    {
        // A saved round that stands at the card flip.
        const auto store = ff::SqliteKvStore::open(save());
        store->set("PlayingLevel", 1);
        store->set("PlayingSceneName", std::string("SmashFangBao"));
    }
    // The limit only guards the test against a run that would not stop.
    const fftest::Finished run = fftest::runToEnd(args({"--seed", "4", "--seconds", "60"}));
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "autoplay: cannot play \"SmashFangBao\" yet; stopping")) << run.stderrText;
    std::smatch ran;
    ASSERT_TRUE(std::regex_search(run.stderrText, ran, std::regex(R"(ran (\d+) frames)"))) << run.stderrText;
    EXPECT_LT(std::stoi(ran[1]), 60 * 20) << "the run went on after the agent asked it to stop";
    EXPECT_FALSE(has(run.stderrText, "autoplay: start screen of")) << "it must not start a game it cannot play";
    EXPECT_TRUE(has(run.stderrText, "autoplay: the run is over: 0 games played (none started); 0 coins; "))
        << run.stderrText;
    EXPECT_TRUE(has(run.stderrText, "; stopped at \"SmashFangBao\", which it cannot play yet")) << run.stderrText;
}

// Round 1 from a fresh save: the race, the candy, the tug of war and the glass bridge, each won
// at the first try on nine seeds of ten, and the run stops at the card flip.
TEST_F(AutoplayRun, WinsTheFirstFourGamesOnNineSeedsOfTenAndStopsAtTheCardFlip) {
    struct Game {
        std::filesystem::path dir;
        std::unique_ptr<fftest::Process> process;
    };
    // Side by side, each on a fresh save; the console stays quiet, the log file keeps it all.
    // The limit only guards the test against a run that would not stop.
    std::vector<Game> games;
    for (int seed = 1; seed <= 10; ++seed) {
        const std::filesystem::path at = dir / ("seed" + std::to_string(seed));
        std::filesystem::create_directories(at);
        games.push_back({at, std::make_unique<fftest::Process>(std::vector<std::string>{
                                 "/bin/sh", "-c", "exec \"$@\" 2>/dev/null", "sh", FIVEFOLD_EXE,
                                 "--headless", "--autoplay", "--seed", std::to_string(seed),
                                 "--seconds", "400", "--save", (at / "save.db").string(), "--data",
                                 FIVEFOLD_DATA_DIR, "--log-level", "info", "--log-file",
                                 (at / "run.log").string()})});
    }
    int wins = 0;
    std::string report;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const int status = games[i].process->wait();
        const std::string log = fftest::readFile(games[i].dir / "run.log");
        const auto store = ff::SqliteKvStore::open(games[i].dir / "save.db");
        const std::string scene = store->getString("PlayingSceneName");
        const int playerWins = store->getInt("PlayerWins");
        const bool stopped = has(log, "autoplay: cannot play \"SmashFangBao\" yet; stopping");
        const bool wonAll = has(log, "autoplay: the run is over: 4 games played (WoodenMan won, BuckleSugar won, "
                                     "TugOfWar won, GlassBridge won); ");
        const bool won = status == 0 && scene == "SmashFangBao" && playerWins == 4 && stopped && wonAll;
        wins += won;
        report += "seed " + std::to_string(i + 1) + ": status " + std::to_string(status) + ", scene \"" +
                  scene + "\", wins " + std::to_string(playerWins) + (stopped ? ", stopped at the card flip" : "") +
                  (won ? "" : "  <- not won") + "\n";
    }
    EXPECT_GE(wins, 9) << report;
}

TEST_F(AutoplayRun, AfterADefeatItRetriesAndStartsTheRaceAgain) {
    using fftest::ask;
    using nlohmann::json;
    // The automation interface runs the frames and, playing a clumsy second finger, touches the
    // screen under the red light so that the runner is caught.
    fftest::Process p(fftest::gameArgs(save(), {"--control", "--autoplay", "--seed", "3"}));
    const auto redLit = [&] { return ask(p, {{"cmd", "ui"}, {"name", "Red Light"}})["color"][0].get<double>() > 0.5; };
    ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
    for (int i = 0; i < 900 && !redLit(); ++i) ask(p, {{"cmd", "step"}, {"frames", 1}});
    ASSERT_TRUE(redLit());
    ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", 100}, {"y", 300}});
    ask(p, {{"cmd", "advance"}, {"seconds", 2.0}});
    ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", 100}, {"y", 300}});
    ask(p, {{"cmd", "advance"}, {"seconds", 8.0}});

    const std::vector<std::string> lines = fftest::runLogged(p, "autoplay:");
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    const auto at = [&](const std::string& part, std::size_t from) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (has(lines[i], part)) return i;
        return lines.size();
    };
    const std::size_t retry = at("autoplay: \"UIPopup - Defeat\" is up; tapped \"UIButton - Retry\"", 0);
    ASSERT_LT(retry, lines.size()) << all;
    const std::size_t again = at("autoplay: scene \"WoodenMan\" is up", retry);
    ASSERT_LT(again, lines.size()) << all;
    EXPECT_LT(at("autoplay: start screen of \"WoodenMan\"; tapped \"UIButton - tap to start\"", again), lines.size())
        << all;
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "WoodenMan");
    EXPECT_TRUE(ask(p, {{"cmd", "ui"}, {"name", "View - WoodenMan"}})["shown"].get<bool>());
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(AutoplayRun, WithoutTheOptionNothingPlays) {
    const fftest::Finished run = fftest::runToEnd(
        {FIVEFOLD_EXE, "--headless", "--save", save().string(), "--data", FIVEFOLD_DATA_DIR, "--seconds", "7"});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_FALSE(has(run.stderrText, "autoplay:")) << run.stderrText;
}

}  // namespace
