// WAV decoding with SDL, which parses the file without opening an audio device.
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_backend.h"
#include "engine/scene/fields.h"

#include <SDL.h>
#include <fmt/format.h>

#include <climits>
#include <cstring>

namespace ff {
namespace {

// Turns WAV bytes into an AudioClip. SDL parses the file into a buffer of its own, and
// decodeAudioClip copies the samples out, frees that buffer and only then rejects formats it does
// not take, naming the format through formatName. What passes is brought to the machine's byte
// order and measured, and last the backend, if given, prepares its own form from the same bytes.
std::string formatName(SDL_AudioFormat format) {
    const char* kind = SDL_AUDIO_ISFLOAT(format) ? "float" : "PCM";
    return fmt::format("{}-bit {}", SDL_AUDIO_BITSIZE(format), kind);
}

}  // namespace

std::shared_ptr<const AudioClip> decodeAudioClip(std::string_view wavBytes, std::string name,
                                                 const std::string& shownAs,
                                                 AudioBackend* backend) {
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (wavBytes.size() > static_cast<std::size_t>(INT_MAX))
        throw DataError(
            fmt::format("{}: {} bytes is too large for a sound", shownAs, wavBytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* stream = SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
    // The 1 makes SDL close the stream itself, on failure too.
    if (!SDL_LoadWAV_RW(stream, 1, &wav, &buffer, &length))
        throw DataError(fmt::format("{}: not a readable WAV file: {}", shownAs, SDL_GetError()));

    auto clip = std::make_shared<AudioClip>();
    const bool pcm16 = wav.format == AUDIO_S16LSB || wav.format == AUDIO_S16MSB;
    if (pcm16 && wav.channels > 0 && wav.freq > 0) {
        // Whole samples only: a length of 5 bytes gives 2 samples.
        clip->samples.resize(length / sizeof(std::int16_t));
        std::memcpy(clip->samples.data(), buffer, clip->samples.size() * sizeof(std::int16_t));
    }
    // Freed before the checks below, since their throws would otherwise leak it.
    SDL_FreeWAV(buffer);
    if (!pcm16)
        throw DataError(fmt::format("{}: expected 16-bit PCM samples, the file has {}", shownAs,
                                    formatName(wav.format)));
    if (wav.channels == 0 || wav.freq <= 0)
        throw DataError(fmt::format("{}: the WAV header gives {} channels at {} Hz", shownAs,
                                    wav.channels, wav.freq));
    if (wav.format != AUDIO_S16SYS)
        for (std::int16_t& s : clip->samples) s = static_cast<std::int16_t>(SDL_Swap16(s));

    clip->name = std::move(name);
    clip->sampleRate = wav.freq;
    clip->channels = wav.channels;
    // Frames, not samples: 88200 stereo samples are 44100 frames, 2 seconds at 22050 Hz.
    clip->duration = static_cast<double>(clip->frameCount()) / wav.freq;
    if (backend) clip->handle = backend->prepare(wavBytes, shownAs);
    return clip;
}

}  // namespace ff
