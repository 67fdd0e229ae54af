// The runner's command-line options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace CLI {
class App;
}

namespace ff {

struct RunOptions {
    bool headless = false;
    bool control = false;
    bool offscreen = false;                      // render to an offscreen surface (no display needed)
    std::optional<std::filesystem::path> screenshot;  // write a PNG of the last frame at the end
    std::optional<std::uint64_t> seed;  // a fresh seed, logged, when absent
    std::filesystem::path savePath;     // the default save location when empty
    std::filesystem::path dataDir;
    double frameDelta = 1.0 / 60.0;     // the virtual clock's step
    int width = 540;
    int height = 960;
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::string logLevel = "info";
    std::optional<std::filesystem::path> logFile;
    bool dev = false;  // a development run: debug aids such as the scene reload key work
    // The game plays itself by injected input: "perfect" (the autoplay agent at its best) or
    // "human" (the agent with a person's reaction time and aim); empty for a person's run.
    std::string autoplay;
    double reactionMs = 250.0;       // the human player's mean reaction time
    double reactionSpreadMs = 80.0;  // and its standard deviation
    std::optional<std::uint64_t> autoplayGames;  // the agent ends the run after this many games
    bool antiAliasing = true;  // smoothed edges on the 3D scene (off: --no-anti-aliasing)
    std::optional<std::filesystem::path> record;  // write the run's input and final state here
    std::optional<std::filesystem::path> replay;  // play this recording back and compare its end
};

// How a run shows itself.
enum class Presentation {
    Headless,   // no window, no GPU, no sound device
    Offscreen,  // renders each frame to an offscreen surface; no sound device
    Window,     // a window, the wall clock, sound
};
Presentation presentationOf(const RunOptions& options);

struct ExitNow {
    int status;  // 0 after --help or --version, non-zero after a bad option; a subcommand's own
};

// A command of code the engine does not know (the game's): `fivefold NAME ...` parses the
// options that define adds to NAME and exits with the status of the action define returns,
// instead of running the game.
struct Subcommand {
    std::string name;
    std::string description;
    std::function<std::function<int()>(CLI::App& command)> define;
};

// Parses argv, offering the subcommands (by name); prints help, the version or a one-line
// reason itself. A subcommand runs here and its status comes back as ExitNow.
std::variant<RunOptions, ExitNow> parseOptions(
    int argc, char** argv, const std::filesystem::path& defaultDataDir,
    const std::map<std::string, Subcommand>& subcommands);

}  // namespace ff
