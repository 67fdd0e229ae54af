// `fivefold --headless --autoplay` end to end on the game's own data: the agent boots into the
// first game and taps start, wins the whole cycle of five on nearly every seed and goes on into
// the next round, says how each game went as it ends and sums the run up when it stops.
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

TEST_F(AutoplayRun, FromTheCardFlipItWinsTheDuelLoopsIntoTheNextRoundAndSumsUpAtTheLimit) {
    {
        // A saved round that stands at the card flip.
        const auto store = ff::SqliteKvStore::open(save());
        store->set("PlayingLevel", 1);
        store->set("PlayingSceneName", std::string("SmashFangBao"));
    }
    const fftest::Finished run = fftest::runToEnd(args({"--seed", "4", "--seconds", "30"}));
    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_TRUE(std::regex_search(run.stderrText, std::regex(R"(autoplay: SmashFangBao won; 100 coins; \d+\.\d s)")))
        << run.stderrText;
    const std::size_t won = run.stderrText.find("autoplay: SmashFangBao won");
    EXPECT_NE(run.stderrText.find("autoplay: start screen of \"WoodenMan\"", won), std::string::npos)
        << "the next round's first game was not started";
    EXPECT_TRUE(has(run.stderrText, "autoplay: the run is over: 2 games played (SmashFangBao won, WoodenMan "
                                    "unfinished); 100 coins; "))
        << run.stderrText;
    const auto store = ff::SqliteKvStore::open(save());
    EXPECT_EQ(store->getInt("PlayingLevel"), 2);
    EXPECT_EQ(store->getString("PlayingSceneName"), "WoodenMan");
}

// Round 1 from a fresh save: the race, the candy, the tug of war, the glass bridge and the card
// flip, each won at the first try on nine seeds of ten, each with its line as it ends (the claims
// pay 100 coins per win so far), and the level loop brings up round 2's first game.
TEST_F(AutoplayRun, WinsAWholeCycleOnNineSeedsOfTenAndGoesOnIntoRoundTwo) {
    using fftest::ask;
    struct Game {
        std::unique_ptr<fftest::Process> process;
        int since = 0;  // the next log line to read
        std::string log;
        bool over = false;
    };
    // Side by side, each on a fresh save, run ten seconds at a time until round 2's first game is
    // up, a game is lost or the guard of 600 seconds is reached.
    std::vector<Game> games;
    for (int seed = 1; seed <= 10; ++seed) {
        const std::filesystem::path at = dir / ("seed" + std::to_string(seed));
        std::filesystem::create_directories(at);
        games.emplace_back().process = std::make_unique<fftest::Process>(
            fftest::gameArgs(at / "save.db", {"--control", "--autoplay", "--seed", std::to_string(seed)}));
    }
    const auto inRoundTwo = [](const Game& g) {
        const std::size_t duel = g.log.find("autoplay: SmashFangBao won");
        return duel != std::string::npos &&
               g.log.find("autoplay: scene \"WoodenMan\" is up", duel) != std::string::npos;
    };
    for (int tenSeconds = 0; tenSeconds < 60; ++tenSeconds) {
        for (Game& g : games)
            if (!g.over) g.process->writeLine(R"({"cmd":"advance","seconds":10})");
        for (Game& g : games) {
            if (g.over) continue;
            EXPECT_FALSE(g.process->readLine().empty()) << "no answer to an advance";
            const nlohmann::json answer = ask(*g.process, {{"cmd", "log"}, {"since", g.since}});
            g.since = answer.value("next", g.since);
            for (const nlohmann::json& line : answer["lines"]) g.log += line.value("text", "") + "\n";
            g.over = inRoundTwo(g) || has(g.log, " lost; ");
        }
    }
    const std::regex ended(R"(autoplay: (\w+) (won|lost); (\d+) coins; \d+\.\d s)");
    const std::vector<std::string> cycle{"WoodenMan won 100", "BuckleSugar won 300", "TugOfWar won 600",
                                         "GlassBridge won 1000", "SmashFangBao won 1500"};
    int wins = 0;
    std::string report;
    for (std::size_t i = 0; i < games.size(); ++i) {
        Game& g = games[i];
        const nlohmann::json level =
            ask(*g.process, {{"cmd", "save"}, {"key", "PlayingLevel"}}).value("value", nlohmann::json());
        std::vector<std::string> lines;
        for (auto m = std::sregex_iterator(g.log.begin(), g.log.end(), ended); m != std::sregex_iterator(); ++m)
            lines.push_back((*m)[1].str() + " " + (*m)[2].str() + " " + (*m)[3].str());
        const bool won = lines == cycle && level == 2 && inRoundTwo(g);
        wins += won;
        report += "seed " + std::to_string(i + 1) + ": PlayingLevel " + level.dump() + ";";
        for (const std::string& l : lines) report += " " + l + ";";
        report += won ? "\n" : "  <- not won\n";
        ask(*g.process, {{"cmd", "quit"}});
        EXPECT_EQ(g.process->wait(), 0);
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
