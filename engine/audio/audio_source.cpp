// Audio source playback: the state machine on the unscaled clock, and what it asks of the backend.
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_assets.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace ff {

// Plays one clip per component by keeping a small state machine on the world's unscaled clock and
// passing each change on to the backend if there is one. While playing, only the start time is
// stored; position and end are worked out from it on demand, so no per-frame update is needed. A
// clip comes from setClip or from the asynchronous load begun in onCreate. The voice is acquired
// at the first play that finds a backend and kept until onDestroy.
std::string FieldText<AudioVolume>::show(const AudioVolume& value) {
    return detail::showNumber(value.value);
}

void FieldCodec<AudioVolume>::read(const nlohmann::json& j, AudioVolume& out, FieldContext& ctx) {
    float value = 0.0f;
    FieldCodec<float>::read(j, value, ctx);
    // Negating the whole range test makes NaN fail too, as it compares false with both bounds.
    if (!(value >= 0.0f && value <= 1.0f))
        ctx.fail(fmt::format("expected a volume from 0 to 1, got {}", value));
    out.value = value;
}

void AudioSource::registerType(TypeRegistry& types) {
    registerComponent<AudioSource>(types, "AudioSource")
        .field("clip", &AudioSource::clipAsset_)
        .field("loop", &AudioSource::loop_)
        .field("playOnCreate", &AudioSource::playOnCreate_)
        .field("volume", &AudioSource::volume_);
}

// --- state -------------------------------------------------------------------------------

Ticks AudioSource::now() const {
    return world().time().unscaledTime;
}

Ticks AudioSource::length() const {
    return clip_ ? secondsToTicks(clip_->duration) : 0;
}

Ticks AudioSource::elapsed() const {
    return now() - startedAt_;
}

// Derived from the clock: state_ still says Playing after the clip has run out, until settle() or
// another change corrects it.
bool AudioSource::finished() const {
    return state_ == State::Playing && !loop_ && elapsed() >= length();
}

// A looping 2-second clip 5 seconds after its start is at 1 second. The test for pass > 0 avoids a
// modulo by zero.
Ticks AudioSource::position() const {
    const Ticks pass = length();
    return loop_ && pass > 0 ? elapsed() % pass : elapsed();
}

// Turns a clip that has run out into a stopped one, so that the control methods don't act on a
// stale Playing.
void AudioSource::settle() {
    if (finished()) state_ = State::Stopped;
}

bool AudioSource::isPlaying() const {
    return state_ == State::Playing && !finished();
}

bool AudioSource::isPaused() const {
    return state_ == State::Paused;
}

double AudioSource::time() const {
    if (state_ == State::Paused) return ticksToSeconds(pausedAt_);
    return isPlaying() ? ticksToSeconds(position()) : 0.0;
}

AudioBackend* AudioSource::backend() const {
    return world().hasService<AudioBackend>() ? &world().service<AudioBackend>() : nullptr;
}

AudioBackend* AudioSource::voiceBackend() const {
    return voice_ != kNoVoice ? backend() : nullptr;
}

// --- control -----------------------------------------------------------------------------

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
    clipChosen_ = true;
}

void AudioSource::play() {
    if (!clip_) {
        log::warn("AudioSource on '{}': play() without a clip{}", gameObject().name(),
                  clipAsset_ && !clipChosen_ ? " (\"" + clipAsset_.key() + "\" is still loading)"
                                             : std::string());
        return;
    }
    if (!isActiveAndEnabled()) {
        log::warn("AudioSource on '{}': play() while disabled or inactive does nothing",
                  gameObject().name());
        return;
    }
    state_ = State::Playing;
    startedAt_ = now();
    pausedAt_ = 0;
    if (AudioBackend* b = backend()) {
        // Later plays reuse the voice, so a restart replaces the source's own sound.
        if (voice_ == kNoVoice) voice_ = b->acquire();
        b->play(voice_, *clip_, loop_, volume_.value);
    }
}

void AudioSource::pause() {
    // Without this, a clip past its end could be paused at a position beyond its length.
    settle();
    if (state_ != State::Playing) return;
    pausedAt_ = position();
    state_ = State::Paused;
    if (AudioBackend* b = voiceBackend()) b->pause(voice_);
}

void AudioSource::resume() {
    if (state_ != State::Paused) return;
    // Moves the start forward by the time spent paused: paused at 3 s and resumed at clock 10 s,
    // the start becomes 7 s and elapsed() is again 3 s.
    startedAt_ = now() - pausedAt_;
    state_ = State::Playing;
    if (AudioBackend* b = voiceBackend()) b->resume(voice_);
}

void AudioSource::stop() {
    settle();
    if (state_ == State::Stopped) return;
    state_ = State::Stopped;
    pausedAt_ = 0;
    if (AudioBackend* b = voiceBackend()) b->stop(voice_);
}

void AudioSource::setLoop(bool loop) {
    // Must come before loop_ changes: finished() is false for a looping source, so turning looping
    // on would revive a clip that had already ended.
    settle();
    if (loop_ == loop) return;
    // Leaving a loop keeps the position inside the current pass.
    if (state_ == State::Playing) startedAt_ = now() - position();
    loop_ = loop;
    if (state_ != State::Playing) return;
    // A 3-second loop left 7.5 s after its start is at 1.5 s. The start was moved to 1.5 s ago, so
    // position() still gives 1.5 without wrapping and 1.5 s remain.
    if (AudioBackend* b = voiceBackend())
        b->setLoop(voice_, loop_, ticksToSeconds(length() - position()));
}

void AudioSource::setVolume(float volume) {
    volume_.value = std::clamp(volume, 0.0f, 1.0f);
    // Without a voice the value is just kept, and the next play() passes it on.
    if (AudioBackend* b = voiceBackend()) b->setVolume(voice_, volume_.value);
}

// --- lifecycle ---------------------------------------------------------------------------

Task<void> AudioSource::loadClip(std::string key) {
    std::shared_ptr<const AudioClip> loaded = co_await world().service<AssetStore>().load<AudioClip>(key);
    // setClip during the load wins, even if it set no clip.
    if (clipChosen_) co_return;
    clip_ = std::move(loaded);
    // If the source is disabled by now, onEnable starts the clip later.
    if (playOnCreate_ && isActiveAndEnabled()) play();
}

void AudioSource::onCreate() {
    if (clipAsset_ && !clip_) (void)loadClip(clipAsset_.key());
}

void AudioSource::onEnable() {
    // While the clip is still loading this does nothing, and loadClip starts it on arrival.
    if (playOnCreate_ && clip_) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (AudioBackend* b = voiceBackend()) b->release(voice_);
    // With no voice, voiceBackend() gives null, so later calls cannot reach a voice that another
    // source may hold.
    voice_ = kNoVoice;
}

}  // namespace ff
