// The fivefold executable: hands the command line to the runner.
#include "engine/app/runner.h"
#include "game/game.h"

int main(int argc, char** argv) {
    return ff::runMain(argc, argv, fivefold::registerGame, FIVEFOLD_DEFAULT_DATA_DIR);
}
