// The game definition of the test binary.
#include "tests/support/game_types.h"

#include "engine/app/engine_types.h"
#include "game/game.h"

namespace fftest {

// Builds the game definition on first use and shares that one object with every caller, engine
// types registered before the game's.
std::shared_ptr<const ff::GameDefinition> gameDefinition() {
    static const std::shared_ptr<const ff::GameDefinition> game = [] {
        auto made = std::make_shared<ff::GameDefinition>();
        ff::registerEngineTypes(made->types);
        fivefold::registerGame(*made);
        return made;
    }();
    return game;
}

std::shared_ptr<const ff::TypeRegistry> gameTypes() {
    std::shared_ptr<const ff::GameDefinition> game = gameDefinition();
    // Points at the registry but shares ownership of the whole definition.
    return {game, &game->types};
}

}  // namespace fftest
