// The game's entry into the engine: registers Fivefold's component and asset types.
#pragma once

namespace fivefold {

// Called once by the runner before any scene loads. The mini-games and the shell add their
// component types here as they are built.
void registerGame();

// Adds the game's own subcommands to the command line (`fivefold events`). Called once by main,
// before the runner parses the command line.
void registerCommandLine();

}  // namespace fivefold
