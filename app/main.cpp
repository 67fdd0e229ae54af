// The fivefold executable: adds the game's subcommands and hands the command line to the runner.
#include "engine/app/runner.h"
#include "game/game.h"

int main(int argc, char** argv) {
    fivefold::registerCommandLine();
    return ff::runMain(argc, argv, fivefold::registerGame, FIVEFOLD_DEFAULT_DATA_DIR);
}
