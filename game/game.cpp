// Registration of everything the game adds to the engine.
#include "game/game.h"

namespace fivefold {

void registerGame() {}

}  // namespace fivefold
