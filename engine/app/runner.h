// The fivefold runner: command line, logging, save store, asset store and the frame loop,
// headless or with the automation interface.
#pragma once

#include <filesystem>
#include <memory>

namespace ff {

class GameDefinition;

// Parses the command line (with the game's subcommands) and runs the game; returns the process
// exit status. dataDir is the data directory unless --data or the FIVEFOLD_DATA environment
// variable names another.
int runMain(int argc, char** argv, std::shared_ptr<const GameDefinition> game,
            const std::filesystem::path& dataDir);

}  // namespace ff
