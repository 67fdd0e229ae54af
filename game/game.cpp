// Registration of everything the game adds to the engine.
#include "game/game.h"

#include "engine/audio/audio_source.h"
#include "engine/ui/actions.h"
#include "game/presentation/sprites.h"

namespace fivefold {

void registerGame() {
    registerSprites();
    // Buttons in data can play sounds.
    ff::registerUiAction<ff::AudioSource>("play", &ff::AudioSource::play);
}

}  // namespace fivefold
