// Registers the autoplay agent: every run started with --autoplay gets one.
#include "engine/app/game_definition.h"
#include "game/autoplay/autoplay_agent.h"
#include "game/registration.h"

namespace fivefold {

void registerAutoplay(ff::GameDefinition& game) {
    game.addRunInstaller("autoplay", [](ff::World& world, const ff::RunOptions& options) {
        if (!options.autoplay.empty()) AutoplayAgent::install(world);
    });
}

}  // namespace fivefold
