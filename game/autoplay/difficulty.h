// How hard each round of each mini-game is, measured: the perfect agent and the human-like
// player play a game of a round over a set of seeds, each from a save that stands at that game
// and round, and the wins, the time used against the countdown and the commonest cause of
// defeat are summed up as a table and a chart (`fivefold difficulty`).
#pragma once

#include "engine/render/image.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ff {
class GameDefinition;
class TextEngine;
}  // namespace ff

namespace fivefold::difficulty {

// "perfect", or "human:MS" for the human-like player with that mean reaction time.
struct PlayerKind {
    bool human = false;
    double reactionMs = 0.0;

    // Throws std::invalid_argument naming the text when it is neither form.
    static PlayerKind parse(const std::string& text);
    std::string name() const;
    bool operator==(const PlayerKind&) const = default;
};

struct Trial {
    std::string scene;
    int round = 1;
    PlayerKind player;
    std::uint64_t seed = 1;
};

struct Outcome {
    Trial trial;
    bool won = false;
    double seconds = 0.0;          // game time from the start tap to the answered result
    std::optional<int> countdown;  // seconds the countdown showed at the start
    std::string cause;             // of a defeat
};

// Plays one trial headless on a fresh save under scratch, with the game's data in dataDir.
// Throws what starting the run throws; a run that ends without a result is a defeat whose cause
// says so.
Outcome play(const Trial& trial, std::shared_ptr<const ff::GameDefinition> game,
             const std::filesystem::path& dataDir, const std::filesystem::path& scratch);

nlohmann::json toJson(const Outcome& outcome);
// Throws nlohmann::json::exception naming the missing or mistyped field.
Outcome outcomeFromJson(const nlohmann::json& line);

// One game, round and player over its seeds.
struct Row {
    std::string scene;
    int round = 1;
    PlayerKind player;
    int trials = 0;
    int wins = 0;
    double medianSeconds = 0.0;
    std::optional<int> countdown;
    std::string commonCause;  // empty without defeats
    double winRate() const { return trials ? double(wins) / trials : 0.0; }
};

// Rows in the order games, rounds and players first appear among the outcomes.
std::vector<Row> summarize(const std::vector<Outcome>& outcomes);
std::string table(const std::vector<Row>& rows);
// Win rates as grouped bars, one group per game and round, one bar per player.
ff::Image chart(const std::vector<Row>& rows, ff::TextEngine& text);

// Adds `fivefold difficulty`.
void addDifficultySubcommand(ff::GameDefinition& game);

}  // namespace fivefold::difficulty
