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

struct ExitNow {
    int status;  // 0 after --help or --version, non-zero after a bad option
};

// Parses argv; prints help, the version or a one-line reason itself.
std::variant<RunOptions, ExitNow> parseOptions(int argc, char** argv,
                                               const std::filesystem::path& defaultDataDir);

}  // namespace ff
