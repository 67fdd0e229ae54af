// The "audio" asset type.
#include "engine/audio/audio_assets.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/fields.h"

namespace ff {

// Registers sound files as a binary asset type, whose decoder also gets the world's audio backend,
// and then the audio source type.
void registerAudio(TypeRegistry& types) {
    registerBinaryAssetType<AudioClip>(
        types,        std::string(kAudioAssetType),
        [](std::string_view bytes, const std::string& key, FieldContext& ctx) {
            // Stays null without a store or an audio service; decoding is still attempted.
            AudioBackend* backend = nullptr;
            if (AssetStore* store = ctx.assets(); store && store->world().hasService<AudioBackend>())
                backend = &store->world().service<AudioBackend>();
            return decodeAudioClip(bytes, key, ctx.file(), backend);
        });
    AudioSource::registerType(types);
}

}  // namespace ff
