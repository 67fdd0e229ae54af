// The fivefold runner: command line, logging, save store, asset store and the frame loop,
// headless or with the automation interface.
#pragma once

namespace ff {

// Parses the command line and runs the game; returns the process exit status.
int runMain(int argc, char** argv, void (*registerGame)());

}  // namespace ff
