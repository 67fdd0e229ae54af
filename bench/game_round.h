// One headless round of a mini-game as a benchmark: the game's own data booted in this process
// as `fivefold --headless --autoplay` boots it, the saved round and scene set before the first
// frame, the autoplay agent playing by injected pointer input. One iteration is one run from
// the App's construction (boot, loading, start screen) to the frame the result popup comes up;
// the round is its part from the start tap (the frame the main menu goes) to that popup.
// Counters: frames_per_s over the round (wall clock, one core), game_per_wall (the round's game
// seconds on the run's virtual clock per wall second), round_frames, boot_ms (the wall time
// before the start tap: the loading delay is game time, which the virtual clock does not wait
// for, so this is the boot's own work) and won (the share of rounds won).
#pragma once

#include "bench/bench_support.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

namespace fivefold {
class UIManager;
}

namespace ffbench {

// Info lines to a log file, as a player's run writes them; the console stays quiet.
struct RunLog {
    RunLog();
    fftest::TempDir dir;
};

// Whether the victory or the defeat popup is up.
bool resultShown(const fivefold::UIManager& ui);

// The round whose tables field nineteen AI runners in the race: the crowd of the peer figure.
constexpr int kBenchRound = 3;

struct RoundFigures {
    double wallSeconds = 0.0;       // construction to the result popup
    double bootWallSeconds = 0.0;   // construction to the start tap
    std::uint64_t roundFrames = 0;  // start tap to the result popup
    double roundGameSeconds = 0.0;  // the run's clock over the round
    double roundWallSeconds = 0.0;
    int won = 0;
};

// Plays `scene` at `round` once, saving under `dir`; throws when the round never reaches its
// result popup within ten minutes of game time.
RoundFigures playRound(const std::filesystem::path& dir, const char* scene, int round);

// The benchmark body: five runs of `scene`'s round, their figures summed into the counters.
void headlessRounds(benchmark::State& state, const char* scene);

}  // namespace ffbench
