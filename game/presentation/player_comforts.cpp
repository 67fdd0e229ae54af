// The background pause and the mute key (see the header).
#include "game/presentation/player_comforts.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/platform/window_mode.h"
#include "engine/scene/world.h"
#include "game/shell/save_manager.h"

namespace fivefold {

namespace {
constexpr const char* kMuteKey = "M";
}  // namespace

void PlayerComforts::frameStep() {
    const bool away = !world().input().focused();
    if (away != world().paused()) PauseWhileAway(away);
    if (world().input().keyDown(kMuteKey)) ToggleMute();
    RememberWindowMode();
}

void PlayerComforts::PauseWhileAway(bool away) {
    world().setPaused(away);
    if (away) {
        for (ff::AudioSource* source : world().findObjectsOfType<ff::AudioSource>())
            if (source->isPlaying()) {
                source->pause();
                pausedSources_.emplace_back(source);
            }
    } else {
        for (const ff::Ref<ff::AudioSource>& source : pausedSources_)
            if (source) source->resume();
        pausedSources_.clear();
    }
    ff::log::info("{}", away ? "the window lost its focus: the game pauses" : "the window has its focus again: the game goes on");
}

// The last run's sound and window choices, when the run has a save.
void PlayerComforts::start() {
    if (!SaveManager::Exists(world())) return;
    const SaveManager& save = SaveManager::Instance(world());
    fullscreen_ = save.GetFullscreen();
    ff::WindowMode* window = world().findService<ff::WindowMode>();
    if (window && fullscreen_ != window->fullscreen) window->requested = fullscreen_;
    if (!save.GetMuted()) return;
    muted_ = true;
    ApplyMute();
}

// The player changes the window with F11, which the platform carries out: the save follows
// what the window became, once any wish of ours has been taken up.
void PlayerComforts::RememberWindowMode() {
    const ff::WindowMode* window = world().findService<ff::WindowMode>();
    if (!window || window->requested || window->fullscreen == fullscreen_) return;
    fullscreen_ = window->fullscreen;
    if (SaveManager::Exists(world())) SaveManager::Instance(world()).SetFullscreen(fullscreen_);
    ff::log::info("{}", fullscreen_ ? "the window fills the screen (F11 to leave)" : "the window is a window again");
}

void PlayerComforts::ToggleMute() {
    muted_ = !muted_;
    ApplyMute();
    if (SaveManager::Exists(world())) SaveManager::Instance(world()).SetMuted(muted_);
    ff::log::info("{}", muted_ ? "sound muted (M to unmute)" : "sound on");
}

void PlayerComforts::ApplyMute() {
    if (ff::AudioBackend* backend = world().findService<ff::AudioBackend>()) backend->setMasterVolume(muted_ ? 0.0f : 1.0f);
}

}  // namespace fivefold
