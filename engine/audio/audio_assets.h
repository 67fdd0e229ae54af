// Audio as assets: the "audio" asset type (16-bit PCM WAV files listed in the catalogue) and the
// registration of everything audio adds to the engine.
#pragma once

#include "engine/assets/asset_store.h"
#include "engine/audio/audio_clip.h"

#include <string_view>

namespace ff {

inline constexpr std::string_view kAudioAssetType = "audio";

// Registers the "audio" asset type and the AudioSource component: a world whose catalogue lists
// sounds needs them in its registry. A clip decoded while the world has an AudioBackend
// service is prepared for it, so provide the backend before the first sound loads.
void registerAudio(TypeRegistry& types);

}  // namespace ff
