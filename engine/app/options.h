// The runner's command-line options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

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
};

// How a run shows itself.
enum class Presentation {
    Headless,   // no window, no GPU, no sound device
    Offscreen,  // renders each frame to an offscreen surface; no sound device
    Window,     // a window, the wall clock, sound
};
Presentation presentationOf(const RunOptions& options);

struct ExitNow {
    int status;  // 0 after --help or --version, non-zero after a bad option
};

// Parses argv; prints help, the version or a one-line reason itself.
std::variant<RunOptions, ExitNow> parseOptions(int argc, char** argv,
                                               const std::filesystem::path& defaultDataDir);

}  // namespace ff
