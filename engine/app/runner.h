// The fivefold runner: command line, logging, save store, asset store and the frame loop,
// headless or with the automation interface.
#pragma once

#include <filesystem>

namespace ff {

// Parses the command line and runs the game; returns the process exit status. dataDir is the
// data directory unless --data or the FIVEFOLD_DATA environment variable names another.
int runMain(int argc, char** argv, void (*registerGame)(), const std::filesystem::path& dataDir);

}  // namespace ff
