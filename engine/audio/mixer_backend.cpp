// The SDL2_mixer backend (a channel per audio source, chunks made from the clips' WAV bytes) and
// the factory that picks a backend for the run.
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace ff {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kChannelGrowth = 16;

// The open audio device. Chunks hold it too, so it closes after the last of them is freed,
// whichever of the backend and the loaded clips goes last.
class MixerDevice {
public:
    static std::shared_ptr<MixerDevice> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log::warn(
                "audio: no audio device could be opened ({}); the run continues without "
                "sound",
                SDL_GetError());
            return nullptr;
        }
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
            log::warn(
                "audio: no audio device could be opened on the \"{}\" driver ({}); the run "
                "continues without sound",
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        return std::shared_ptr<MixerDevice>(new MixerDevice());
    }
    ~MixerDevice() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

private:
    MixerDevice() = default;
};

struct MixerChunk final : ClipHandle {
    MixerChunk(Mix_Chunk* c, std::shared_ptr<MixerDevice> d) : chunk(c), device(std::move(d)) {}
    ~MixerChunk() override { Mix_FreeChunk(chunk); }  // halts the channels playing it
    MixerChunk(const MixerChunk&) = delete;
    MixerChunk& operator=(const MixerChunk&) = delete;

    Mix_Chunk* chunk;
    std::shared_ptr<MixerDevice> device;
};

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
public:
    explicit MixerBackend(std::shared_ptr<MixerDevice> device) : device_(std::move(device)) {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        log::info("audio: SDL2_mixer on the \"{}\" driver, {} Hz, {} channels",
                  SDL_GetCurrentAudioDriver(), frequency, channels);
    }
    ~MixerBackend() override { Mix_HaltChannel(-1); }

    std::string_view name() const override { return "SDL2_mixer"; }

    std::shared_ptr<const ClipHandle> prepare(std::string_view wavBytes,
                                              const std::string& shownAs) override {
        SDL_RWops* stream = SDL_RWFromConstMem(wavBytes.data(), static_cast<int>(wavBytes.size()));
        Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
        if (!chunk)
            throw DataError(
                fmt::format("{}: the mixer cannot load it: {}", shownAs, Mix_GetError()));
        return std::make_shared<MixerChunk>(chunk, device_);
    }

    Voice acquire() override {
        if (free_.empty()) {
            const int grown = Mix_AllocateChannels(allocated_ + kChannelGrowth);
            for (int channel = grown - 1; channel >= allocated_; --channel)
                free_.push_back(channel);
            allocated_ = grown;
        }
        const Voice voice = free_.back();
        free_.pop_back();
        return voice;
    }
    void release(Voice voice) override {
        Mix_HaltChannel(voice);
        free_.push_back(voice);
    }

    void play(Voice voice, const AudioClip& clip, bool loop, float volume) override {
        const auto* chunk = dynamic_cast<const MixerChunk*>(clip.handle.get());
        if (!chunk) {
            if (silentClips_.insert(clip.name).second)
                log::warn(
                    "audio: clip \"{}\" was loaded before the mixer was provided to the "
                    "world, so it plays silently",
                    clip.name);
            Mix_HaltChannel(voice);
            return;
        }
        Mix_Volume(voice, mixerVolume(volume));
        if (Mix_PlayChannel(voice, chunk->chunk, loop ? -1 : 0) < 0)
            log::warn("audio: clip \"{}\" cannot be played: {}", clip.name, Mix_GetError());
    }
    void pause(Voice voice) override {
        // The mixer records a pause as the tick count it happened at, and a count of 0 reads as
        // no pause: in the clock's first millisecond the channel would play on. Until the mixer
        // holds the channel, wait for the clock to move and pause again.
        Mix_Pause(voice);
        while (Mix_Playing(voice) && !Mix_Paused(voice)) {
            SDL_Delay(1);
            Mix_Pause(voice);
        }
    }
    void resume(Voice voice) override { Mix_Resume(voice); }
    void stop(Voice voice) override { Mix_HaltChannel(voice); }
    void setVolume(Voice voice, float volume) override { Mix_Volume(voice, mixerVolume(volume)); }
    void setMasterVolume(float volume) override {
        master_ = std::clamp(volume, 0.0f, 1.0f);
        Mix_MasterVolume(mixerVolume(master_));
    }
    float masterVolume() const override { return master_; }
    void setLoop(Voice voice, bool loop, double remainingSeconds) override {
        if (!Mix_Playing(voice)) return;
        // Expiry stops the channel's endless loop at the end of the pass; zero cancels it.
        const int ms =
            loop ? 0 : std::max(1, static_cast<int>(std::lround(remainingSeconds * 1000)));
        Mix_ExpireChannel(voice, ms);
    }

private:
    std::shared_ptr<MixerDevice> device_;
    int allocated_ = 0;  // channels 0..allocated_-1 belong to sources, taken or free
    std::vector<Voice> free_;
    std::set<std::string> silentClips_;  // warned about once each
    float master_ = 1.0f;
};

}  // namespace

std::shared_ptr<AudioBackend> makeAudioBackend(bool headless) {
    if (!headless)
        if (auto device = MixerDevice::open()) return std::make_shared<MixerBackend>(device);
    return std::make_shared<NullAudioBackend>();
}

}  // namespace ff
