// Registration of everything the game adds to the engine.
#include "game/game.h"

#include "game/monetize/event_commands.h"
#include "game/registration.h"

namespace fivefold {

void registerGame() {
    registerPresentation();
    registerShell();
    registerUi();
    registerAudio();
    registerStore();
    registerMonetize();
    registerRedLight();
    registerAutoplay();
}

void registerCommandLine() { addEventsSubcommand(); }

}  // namespace fivefold
