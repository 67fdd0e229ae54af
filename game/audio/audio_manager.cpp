// The two sound channels: clips come from the asset store by sound name on every request, and
// the last load to complete is what the effect channel plays.
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/scene/game_object.h"
#include "game/shell/res_manager.h"

#include <utility>

namespace fivefold {

void PlayEffect(const ff::World& world, const std::string& audioName) {
    if (AudioManager::Exists(world)) AudioManager::Instance(world).PlayEffectAudio(audioName);
}

void StopEffect(const ff::World& world) {
    if (AudioManager::Exists(world)) AudioManager::Instance(world).StopEffectAudio();
}

void PlayMusic(const ff::World& world, const std::string& audioName) {
    if (AudioManager::Exists(world)) AudioManager::Instance(world).PlayBackgroundMusic(audioName);
}

void StopMusic(const ff::World& world) {
    if (AudioManager::Exists(world)) AudioManager::Instance(world).StopBackgroundMusic();
}

void AudioManager::CreationHook() {
    backgroundMusicAudioSource = gameObject().addComponent<ff::AudioSource>();
    effectAudioSource = gameObject().addComponent<ff::AudioSource>();
    effectAudioSource->setPlayOnCreate(false);
}

// Fire and forget: the request lives as long as this manager, and a failed load ends only it.
void AudioManager::PlayBackgroundMusic(const std::string& audioName) {
    (void)PlayBackgroundMusicRoutine(audioName);
}

void AudioManager::PlayEffectAudio(const std::string& audioName) {
    (void)PlayEffectAudioRoutine(audioName);
}

ff::Task<void> AudioManager::PlayBackgroundMusicRoutine(std::string audioName) {
    std::shared_ptr<const ff::AudioClip> clip =
        co_await ResManager::Instance(world()).LoadAssetByCatalog<ff::AudioClip>(std::move(audioName));
    // The first clip stays for the manager's whole life; later requests only restart it.
    if (!backgroundMusicAudioSource->clip()) backgroundMusicAudioSource->setClip(std::move(clip));
    backgroundMusicAudioSource->setLoop(true);
    backgroundMusicAudioSource->play();
}

ff::Task<void> AudioManager::PlayEffectAudioRoutine(std::string audioName) {
    std::shared_ptr<const ff::AudioClip> clip =
        co_await ResManager::Instance(world()).LoadAssetByCatalog<ff::AudioClip>(std::move(audioName));
    effectAudioSource->setClip(std::move(clip));  // cuts off the effect still sounding
    effectAudioSource->play();
}

void AudioManager::PauseBackgroundMusic() {
    if (backgroundMusicAudioSource->clip() && backgroundMusicAudioSource->isPlaying())
        backgroundMusicAudioSource->pause();
}

void AudioManager::UnPauseBackgroundMusic() {
    if (backgroundMusicAudioSource->clip() && !backgroundMusicAudioSource->isPlaying())
        backgroundMusicAudioSource->resume();
}

void AudioManager::StopBackgroundMusic() {
    if (backgroundMusicAudioSource->clip()) backgroundMusicAudioSource->stop();
}

void AudioManager::PauseEffectAudio() {
    if (effectAudioSource->clip() && effectAudioSource->isPlaying()) effectAudioSource->pause();
}

void AudioManager::UnPauseEffectAudio() {
    if (effectAudioSource->clip() && !effectAudioSource->isPlaying()) effectAudioSource->resume();
}

void AudioManager::StopEffectAudio() {
    if (effectAudioSource->clip()) effectAudioSource->stop();
}

}  // namespace fivefold
