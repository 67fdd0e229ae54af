// The difficulty measurement: the players it names, the rows, table and chart its outcomes sum
// up to, and, through the real engine on the shipped game, that the human-like player's slower
// reactions never win the red-light race more often.
#include "game/autoplay/difficulty.h"

#include "engine/app/engine_types.h"
#include "engine/app/game_definition.h"
#include "engine/render/text.h"
#include "game/game.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace difficulty = fivefold::difficulty;
using difficulty::Outcome;
using difficulty::PlayerKind;

TEST(DifficultyPlayers, AreThePerfectAgentOrAHumanWithAReactionTime) {
    EXPECT_EQ(PlayerKind::parse("perfect"), PlayerKind{});
    EXPECT_EQ(PlayerKind::parse("human:250"), (PlayerKind{true, 250}));
    EXPECT_EQ(PlayerKind::parse("human:87.5").name(), "human:87.5");
    for (const char* bad : {"", "human", "human:", "human:fast", "human:250ms", "human:-5", "robot"}) {
        try {
            PlayerKind::parse(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("got \"") + bad + "\""), std::string::npos) << e.what();
        }
    }
}

Outcome outcome(const std::string& game, int round, const std::string& player, bool won, double seconds,
                const std::string& cause = "") {
    Outcome o;
    o.trial = {game, round, PlayerKind::parse(player), 1};
    o.won = won;
    o.seconds = seconds;
    o.countdown = 90;
    o.cause = cause;
    return o;
}

TEST(DifficultySummary, RowsFollowTheCycleThenRoundsThenPlayersAsTheyCome) {
    const std::vector<Outcome> outcomes{
        outcome("TugOfWar", 1, "human:250", true, 12), outcome("WoodenMan", 2, "perfect", true, 50),
        outcome("WoodenMan", 1, "human:250", false, 19, "caught running"),
        outcome("WoodenMan", 1, "perfect", true, 45), outcome("WoodenMan", 1, "human:250", true, 45),
        outcome("WoodenMan", 1, "human:250", false, 34, "caught running"),
        outcome("WoodenMan", 1, "human:250", false, 90, "time ran out")};
    const std::vector<difficulty::Row> rows = difficulty::summarize(outcomes);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].scene + std::to_string(rows[0].round) + rows[0].player.name(), "WoodenMan1human:250");
    EXPECT_EQ(rows[1].scene + std::to_string(rows[1].round) + rows[1].player.name(), "WoodenMan1perfect");
    EXPECT_EQ(rows[2].scene + std::to_string(rows[2].round), "WoodenMan2");
    EXPECT_EQ(rows[3].scene, "TugOfWar");
    EXPECT_EQ(rows[0].trials, 4);
    EXPECT_EQ(rows[0].wins, 1);
    EXPECT_DOUBLE_EQ(rows[0].medianSeconds, (34.0 + 45.0) / 2);
    EXPECT_EQ(rows[0].commonCause, "caught running");
    EXPECT_EQ(rows[1].commonCause, "") << "no defeats, no cause";

    const std::string text = difficulty::table(rows);
    EXPECT_NE(text.find("WoodenMan         1  human:250      1/4  25%    39.5 s of 90 s  caught running"),
              std::string::npos)
        << text;
}

TEST(DifficultyOutcomes, GoThroughJsonLinesAndAMissingFieldIsNamed) {
    const Outcome o = outcome("GlassBridge", 3, "human:350", false, 60, "time ran out");
    const nlohmann::json line = difficulty::toJson(o);
    const Outcome back = difficulty::outcomeFromJson(line);
    EXPECT_EQ(difficulty::toJson(back), line);
    nlohmann::json broken = line;
    broken.erase("won");
    try {
        difficulty::outcomeFromJson(broken);
        ADD_FAILURE() << "a line without \"won\" was read";
    } catch (const nlohmann::json::exception& e) {
        EXPECT_NE(std::string(e.what()).find("won"), std::string::npos) << e.what();
    }
}

// The chart's bars stand as tall as their win rates: a round won half as often draws half the
// bar.
TEST(DifficultyChart, BarsStandAsTallAsTheirWinRates) {
    const auto text = ff::TextEngine::create();
    const auto barPixels = [&](int wins) {
        std::vector<Outcome> outcomes;
        for (int i = 0; i < 4; ++i) outcomes.push_back(outcome("WoodenMan", 1, "perfect", i < wins, 45));
        const ff::Image image = difficulty::chart(difficulty::summarize(outcomes), *text);
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                n += p[0] == 52 && p[1] == 96 && p[2] == 170;  // the first player's colour
            }
        return n;
    };
    const int full = barPixels(4), half = barPixels(2), none = barPixels(0);
    const int legend = none;  // its swatch has the colour too
    EXPECT_GT(full - legend, 1000);
    EXPECT_NEAR(double(half - legend) / (full - legend), 0.5, 0.02);
}

// The shipped race at its hardest round, one fixed set of seeds: each seed is one person (the
// same spreads about each mean), so the slower the same people react, the fewer races they win.
TEST(DifficultyRedLight, ASlowerReactionNeverWinsTheRaceMoreOften) {
    auto game = std::make_shared<ff::GameDefinition>();
    ff::registerEngineTypes(game->types);
    fivefold::registerGame(*game);
    fftest::TempDir scratch;
    const auto wins = [&](const std::string& player) {
        int won = 0;
        for (std::uint64_t seed = 1; seed <= 3; ++seed)
            won += difficulty::play({"WoodenMan", 3, PlayerKind::parse(player), seed}, game, FIVEFOLD_DATA_DIR,
                                    scratch.path() / "trial")
                       .won;
        return won;
    };
    const int quick = wins("human:200"), usual = wins("human:250"), slow = wins("human:350");
    // One win of tolerance between neighbours, and a real difference from end to end.
    EXPECT_LE(usual, quick + 1);
    EXPECT_LE(slow, usual + 1);
    EXPECT_LT(slow, quick) << "the reaction time makes no difference";
}

}  // namespace
