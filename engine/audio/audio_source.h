// The audio source component: plays one clip at a time on its own voice. Its playback state
// (stopped, playing, paused, position) is kept here on the world's unscaled clock, so it reads
// the same whichever backend makes the sound and keeps running while the time scale is 0.
//
// Scene data: {"type": "AudioSource", "fields": {"clip": {"asset": "Shoot"}, "loop": false,
//              "playOnCreate": true, "volume": 0.8}}
#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"
#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <memory>
#include <string>

namespace ff {

// A loudness from 0 (silent) to 1 (as recorded); data outside that range is an error.
struct AudioVolume {
    float value = 1.0f;
};

template <>
struct FieldCodec<AudioVolume> {
    static void read(const nlohmann::json& j, AudioVolume& out, FieldContext& ctx);
};
template <>
struct FieldText<AudioVolume> {
    static std::string show(const AudioVolume& value);
};

class AudioSource : public Component {
public:
    // Registers the component as "AudioSource" with its fields clip, loop, playOnCreate and
    // volume.
    static void registerType(TypeRegistry& types);

    // Stops what was playing. A clip named by the clip field and still loading is then ignored.
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    // From the clip's start, also while already playing; nothing without a clip or while the
    // source is disabled or its object inactive (disabling stops it).
    void play();
    void pause();
    // Only a paused source resumes; a stopped or finished one stays stopped.
    void resume();
    void stop();

    // A clip that does not loop stops playing once its duration has passed.
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip (within the current pass when looping); 0 when stopped.
    double time() const;

    bool loop() const { return loop_; }
    void setLoop(bool loop);
    float volume() const { return volume_.value; }
    // Clamped to 0..1.
    void setVolume(float volume);
    bool playOnCreate() const { return playOnCreate_; }
    void setPlayOnCreate(bool playOnCreate) { playOnCreate_ = playOnCreate; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };

    Ticks now() const;
    Ticks length() const;
    Ticks elapsed() const;  // since the start while playing, unwrapped
    bool finished() const;
    Ticks position() const;
    void settle();
    AudioBackend* backend() const;
    AudioBackend* voiceBackend() const;  // only once this source holds a voice
    Task<void> loadClip(std::string key);

    AssetRef<AudioClip> clipAsset_;
    bool loop_ = false;
    bool playOnCreate_ = true;
    AudioVolume volume_;

    std::shared_ptr<const AudioClip> clip_;
    bool clipChosen_ = false;  // setClip was called: a clip still loading is not wanted
    State state_ = State::Stopped;
    Ticks startedAt_ = 0;  // unscaled time at which the clip's start played
    Ticks pausedAt_ = 0;   // position when paused
    Voice voice_ = kNoVoice;
};

}  // namespace ff
