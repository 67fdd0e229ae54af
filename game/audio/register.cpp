// Registers the audio module's types: the sound manager.
#include "game/registration.h"

#include "engine/scene/fields.h"
#include "game/audio/audio_manager.h"

namespace fivefold {

void registerAudio(ff::TypeRegistry& types) {
    // Managers are created before the components that use them in the same frame.
    ff::registerComponent<AudioManager>(types, "AudioManager").order(-100);
}

}  // namespace fivefold
