// Choosing the audio backend: headless runs never touch SDL audio, a run without a usable
// audio device falls back to the null backend and says so, and the mixer backend drives SDL2_mixer
// channels (checked on SDL's dummy driver, which opens no real device).
#include "engine/audio/audio_backend.h"
#include "engine/scene/fields.h"
#include "tests/engine/audio/audio_support.h"
#include "tests/support/env_override.h"
#include "tests/support/quiet_log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

// A second of a square wave, long enough to be still playing when checked.
std::string secondOfTone() {
    std::vector<int> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 50) % 2 ? 8000 : -8000;
    return fftest::wavBytes(tone, 44100, 1);
}

TEST(AudioBackendChoice, HeadlessRunsGetTheNullBackendWithoutSdlAudio) {
    fftest::quietLog();
    const auto backend = ff::makeAudioBackend(true);
    EXPECT_EQ(backend->name(), "null");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioBackendChoice, NoAudioDeviceFallsBackToTheNullBackendAndSaysWhy) {
    fftest::quietLog();
    fftest::EnvOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    const auto backend = ff::makeAudioBackend(false);
    EXPECT_EQ(backend->name(), "null");
    EXPECT_FALSE(fftest::logged("no audio device could be opened", ff::log::Level::Warning).empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioMixerBackend, PlaysPausesResumesAndStopsOnTheSourcesChannel) {
    fftest::quietLog();
    fftest::EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    const auto backend = ff::makeAudioBackend(false);
    ASSERT_EQ(backend->name(), "SDL2_mixer");
    const auto clip =
        ff::decodeAudioClip(secondOfTone(), "Tone", "data/audio/tone.wav", backend.get());
    ASSERT_NE(clip->handle, nullptr);

    const ff::Voice first = backend->acquire();
    const ff::Voice second = backend->acquire();
    EXPECT_NE(first, second);
    backend->play(first, *clip, false, 0.5f);
    EXPECT_EQ(Mix_Playing(first), 1);
    EXPECT_EQ(Mix_Playing(second), 0);
    EXPECT_EQ(Mix_Volume(first, -1), MIX_MAX_VOLUME / 2);
    backend->pause(first);
    EXPECT_EQ(Mix_Paused(first), 1);
    backend->resume(first);
    EXPECT_EQ(Mix_Paused(first), 0);
    backend->stop(first);
    EXPECT_EQ(Mix_Playing(first), 0);
    backend->release(first);
    backend->release(second);
}

// The mixer stamps a pause with SDL's tick count, and a stamp of 0 reads as no pause at all: a
// pause in the clock's first millisecond would leave the channel playing. SDL starts its clock
// again when it is started after SDL_Quit, so here the pause comes within about a millisecond
// of the clock's start (inside its first one on a fast machine).
TEST(AudioMixerBackend, APauseJustAfterTheClockStartsHoldsTheChannel) {
    fftest::quietLog();
    fftest::EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    const std::string tone = secondOfTone();
    SDL_Quit();
    const auto backend = ff::makeAudioBackend(false);
    ASSERT_EQ(backend->name(), "SDL2_mixer");
    const auto clip = ff::decodeAudioClip(tone, "Tone", "data/audio/tone.wav", backend.get());
    const ff::Voice voice = backend->acquire();
    backend->play(voice, *clip, false, 1.0f);
    backend->pause(voice);
    EXPECT_EQ(Mix_Paused(voice), 1);
    backend->resume(voice);
    EXPECT_EQ(Mix_Paused(voice), 0);
    EXPECT_EQ(Mix_Playing(voice), 1);
    backend->release(voice);
}

TEST(AudioMixerBackend, AClipItCannotReadFailsNamingTheFile) {
    fftest::quietLog();
    fftest::EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    const auto backend = ff::makeAudioBackend(false);
    ASSERT_EQ(backend->name(), "SDL2_mixer");
    try {
        backend->prepare("not a wav file", "data/audio/bad.wav");
        FAIL() << "prepared";
    } catch (const ff::DataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("data/audio/bad.wav: the mixer cannot load it", 0),
                  0u)
            << e.what();
    }
}

}  // namespace
