// The game's only sound maker: a looping background-music channel and a single effect channel,
// each an audio source on the manager's own object, playing clips loaded by sound name.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/routine/task.h"
#include "engine/scene/handle.h"
#include "game/shell/singleton.h"

#include <string>

namespace ff {
class World;
}

namespace fivefold {

class AudioManager : public Singleton<AudioManager> {
public:
    ff::Ref<ff::AudioSource> backgroundMusicAudioSource;
    ff::Ref<ff::AudioSource> effectAudioSource;

    // Both return at once; the clip plays once its load completes. A name the asset store
    // cannot resolve makes no sound and is reported only in the log.
    // The background channel keeps the first clip it is ever given and restarts it, looping.
    void PlayBackgroundMusic(const std::string& audioName);
    // Replaces whatever effect is playing and plays the new one once.
    void PlayEffectAudio(const std::string& audioName);

    // Each does nothing while its channel has no clip.
    void PauseBackgroundMusic();
    void UnPauseBackgroundMusic();
    void StopBackgroundMusic();
    void PauseEffectAudio();
    void UnPauseEffectAudio();
    void StopEffectAudio();

protected:
    void CreationHook() override;

private:
    ff::Task<void> PlayBackgroundMusicRoutine(std::string audioName);
    ff::Task<void> PlayEffectAudioRoutine(std::string audioName);
};

// The sound requests of the mini-games: a world without the sound manager (a game scene tested
// on its own) stays silent instead of failing.
void PlayEffect(const ff::World& world, const std::string& audioName);
void StopEffect(const ff::World& world);
void PlayMusic(const ff::World& world, const std::string& audioName);
void StopMusic(const ff::World& world);

}  // namespace fivefold
