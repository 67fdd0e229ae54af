// Registration of everything the game adds to the engine, and the services of its worlds.
#include "game/game.h"

#include "engine/app/game_definition.h"
#include "engine/render/image.h"
#include "engine/scene/world.h"
#include "game/autoplay/difficulty.h"
#include "game/monetize/event_commands.h"
#include "game/monetize/sdk_stand_ins.h"
#include "game/registration.h"

#include <memory>

namespace fivefold {

// Fills the engine's definition in one pass, then equips single worlds. Parts that add only
// component and asset types get the type registry; the others take the whole definition, as
// autoplay does to hook into each run.
void registerGame(ff::GameDefinition& game) {
    registerPresentation(game);
    registerShell(game.types);
    registerUi(game.types);
    registerAudio(game.types);
    registerStore(game.types);
    registerMonetize(game);
    registerRedLight(game.types);
    registerCandy(game.types);
    registerTugOfWar(game.types);
    registerGlassBridge(game.types);
    registerCardFlip(game.types);
    registerAutoplay(game);
    addEventsSubcommand(game);
    difficulty::addDifficultySubcommand(game);
}

void installGameServices(ff::World& world, const ff::SpriteLibrary& sprites) {
    installMonetize(world);
    // The world shares ownership of its own copy, so the caller's library may go away before the
    // world does.
    world.provide<ff::SpriteLibrary>(std::make_shared<ff::SpriteLibrary>(sprites));
}

}  // namespace fivefold
