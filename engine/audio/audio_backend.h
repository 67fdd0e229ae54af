// The audio backend: the world service that makes the sound of audio sources. Sources keep their
// own playback state (playing, paused, position on the unscaled clock), so every backend reports
// the same state; the backend only turns it into sound. Windowed runs use SDL2_mixer, headless
// runs (and windowed runs without an audio device) the null backend, which is silent.
#pragma once

#include "engine/audio/audio_clip.h"

#include <memory>
#include <string>
#include <string_view>

namespace ff {

// A mixer channel, held by one source from its first play until it goes.
using Voice = int;
inline constexpr Voice kNoVoice = -1;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view name() const = 0;

    // The backend's form of a clip, made from its WAV file's bytes while the clip loads; nothing
    // for a backend that makes no sound. Throws DataError naming shownAs.
    virtual std::shared_ptr<const ClipHandle> prepare(std::string_view wavBytes,
                                                      const std::string& shownAs) = 0;

    virtual Voice acquire() = 0;
    virtual void release(Voice voice) = 0;

    // Plays clip on voice from its start, replacing whatever the voice was playing.
    virtual void play(Voice voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void pause(Voice voice) = 0;
    virtual void resume(Voice voice) = 0;
    virtual void stop(Voice voice) = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    // A change while the voice plays: turning looping off lets the current pass finish
    // (remainingSeconds of it are left); turning it on takes effect from the next play.
    virtual void setLoop(Voice voice, bool loop, double remainingSeconds) = 0;
    // Scales every voice (0 silences the game, 1 is as the voices ask), whatever they set later.
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
};

// Headless runs: no SDL audio at all.
class NullAudioBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "null"; }
    std::shared_ptr<const ClipHandle> prepare(std::string_view, const std::string&) override {
        return nullptr;
    }
    Voice acquire() override { return 0; }
    void release(Voice) override {}
    void play(Voice, const AudioClip&, bool, float) override {}
    void pause(Voice) override {}
    void resume(Voice) override {}
    void stop(Voice) override {}
    void setVolume(Voice, float) override {}
    void setLoop(Voice, bool, double) override {}
    void setMasterVolume(float volume) override { master_ = volume; }
    float masterVolume() const override { return master_; }

private:
    float master_ = 1.0f;
};

// The null backend when headless; otherwise SDL2_mixer at 44100 Hz stereo, or, when no audio
// device can be opened, the null backend after a log line saying why the run is silent.
std::shared_ptr<AudioBackend> makeAudioBackend(bool headless);

}  // namespace ff
