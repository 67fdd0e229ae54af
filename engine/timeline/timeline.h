// Timelines: a "timeline" asset of tracks that move, show and hide objects, request animator
// states and switch cameras at set times, and the TimelinePlayer component that plays one on
// game time (scaled or unscaled) in the frame step.
//
// File: {"duration": s, "timeScale": "scaled"|"unscaled", "loop": bool, "tracks": [
//   {"type": "transform", "target": path, "keys": [{"time", "position"?, "rotation"?, "scale"?}]},
//   {"type": "activation", "target": path, "ranges": [{"start", "end"}]},
//   {"type": "animation", "target": path, "cues": [{"time", "state", "crossFade"?}]},
//   {"type": "camera", "shots": [{"time", "camera": object name}]}]}
// A target path names a descendant of the player's object ("Arm/Hand") or, failing that, any
// object by name. Rotations are Euler degrees; each channel interpolates linearly between the
// keys that have it. Objects are active inside a range's [start, end). A cue without crossFade
// plays its state at once.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/handle.h"

namespace ff {

inline constexpr std::string_view kTimelineAssetType = "timeline";

enum class TrackKind { Transform, Activation, Animation, Camera };
enum class TimelineClock { Scaled, Unscaled };

struct VecKey {
    double time = 0.0;
    glm::vec3 value{0.0f};
};
struct ActiveRange {
    double start = 0.0;
    double end = 0.0;
};
struct AnimationCue {
    double time = 0.0;
    std::string state;
    std::optional<float> crossFade;  // a fraction; none plays the state at once
};
struct CameraShot {
    double time = 0.0;
    std::string camera;
};

struct TimelineTrack {
    TrackKind kind = TrackKind::Transform;
    std::string target;  // none for camera tracks
    std::vector<VecKey> position, rotation, scale;
    std::vector<ActiveRange> ranges;
    std::vector<AnimationCue> cues;
    std::vector<CameraShot> shots;
};

struct Timeline {
    std::string file;       // as messages show it
    double duration = 0.0;  // seconds, above 0
    TimelineClock clock = TimelineClock::Scaled;
    bool loop = false;
    std::vector<TimelineTrack> tracks;
};

// Reads a timeline file, failing through the context with the JSON path of the bad value.
std::shared_ptr<Timeline> decodeTimeline(const nlohmann::json& j, FieldContext& ctx);

// The value of a channel (at least one key) at time: linear between keys, held before the
// first and after the last.
glm::vec3 sampleKeys(const std::vector<VecKey>& keys, double time);

class TimelinePlayer : public Component {
public:
    // Registers the component as "TimelinePlayer" with its fields timeline and playOnCreate.
    static void registerType(TypeRegistry& types);

    AssetRef<Timeline> timeline;
    bool playOnCreate = true;

    // Replaces the timeline (stopping the one playing).
    void setTimeline(std::shared_ptr<const Timeline> timeline);
    const std::shared_ptr<const Timeline>& loaded() const { return loaded_; }

    // From the start: the first frame applies at once. Does nothing without a timeline.
    void play();
    // Leaves everything as the last applied frame left it.
    void stop();
    // A timeline that does not loop stops at its end, holding its last frame.
    bool isPlaying() const { return playing_; }
    // Seconds into the timeline.
    double time() const { return ticksToSeconds(time_); }

protected:
    void onCreate() override;
    void frameStep() override;

private:
    void advance(Ticks dt);
    // Cues and shots with from < time <= to (from <= time when fromIncluded).
    void fire(double from, double to, bool fromIncluded);
    void apply(double time);
    void applyCue(std::size_t track, const AnimationCue& cue);
    void applyShot(const TimelineTrack& track, const CameraShot& shot);
    GameObject* resolve(std::size_t track, const std::string& path);
    GameObject* find(const std::string& path);

    std::shared_ptr<const Timeline> loaded_;
    std::vector<Ref<GameObject>> targets_;  // by track
    std::set<std::string> missing_;         // targets already reported in this play
    Ticks time_ = 0;  // exact, so times in the file fall on the frames they name
    bool playing_ = false;
};

// The "timeline" asset type and the "TimelinePlayer" component type.
void registerTimelines(TypeRegistry& types);

}  // namespace ff
