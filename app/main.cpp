// The fivefold executable: defines the game (the engine's types, then the game's types, run
// set-up and subcommands) and hands it with the command line to the runner.
#include "engine/app/engine_types.h"
#include "engine/app/game_definition.h"
#include "engine/app/runner.h"
#include "game/game.h"

#include <memory>

int main(int argc, char** argv) {
    auto game = std::make_shared<ff::GameDefinition>();
    ff::registerEngineTypes(game->types);
    fivefold::registerGame(*game);
    return ff::runMain(argc, argv, std::move(game), FIVEFOLD_DEFAULT_DATA_DIR);
}
