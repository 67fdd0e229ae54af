// Timelines: reading the file, and the player that applies tracks on the frame step.
#include "engine/timeline/timeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/anim/animator.h"
#include "engine/assets/asset_store.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"

namespace ff {

// Decodes timeline JSON into a Timeline and plays one on a TimelinePlayer. Decoding reads the
// duration first, since the times in the tracks are checked against it, and reports a bad value
// through the FieldContext. In play, setTimeline() makes one target slot per track, play() runs
// what is due at time 0, and frameStep() passes the frame's ticks to advance(). From there fire()
// runs the cues and shots that the step passed over, and apply() then sets transforms and active
// states from the new time alone.
template <>
struct EnumNames<TimelineClock> {
    static constexpr std::pair<TimelineClock, const char*> names[] = {
        {TimelineClock::Scaled, "scaled"}, {TimelineClock::Unscaled, "unscaled"}};
};
// A new kind needs its word here, a case in readTrack() and handling in fire() or apply(), which
// do the playing.
template <>
struct EnumNames<TrackKind> {
    static constexpr std::pair<TrackKind, const char*> names[] = {
        {TrackKind::Transform, "transform"},
        {TrackKind::Activation, "activation"},
        {TrackKind::Animation, "animation"},
        {TrackKind::Camera, "camera"}};
};

namespace {

template <typename T>
void require(const nlohmann::json& object, const std::string& key, T& out, FieldContext& ctx) {
    // ctx.fail() must not return: callers go on to use out as a value that was read.
    if (!readMember(object, key, out, ctx)) ctx.fail("missing \"" + key + "\"");
}

// A time inside the timeline, read from object[key].
double readTime(const nlohmann::json& object, const std::string& key, double duration,
                FieldContext& ctx) {
    double t = 0.0;
    require(object, key, t, ctx);
    // NaN makes both comparisons false, so isfinite is what rejects it. Both ends are allowed: a
    // cue at 0 runs from play(), and one at the duration runs in the step that reaches the end.
    if (!std::isfinite(t) || t < 0.0 || t > duration) {
        auto scope = ctx.at(key);
        ctx.fail(fmt::format("expected a time from 0 to the duration {}, got {}", duration, t));
    }
    return t;
}

// Calls item(element) for each element of object[key], an array whose elements are objects
// with times (read by item) that do not go back. An empty list would make a track that does
// nothing, which is a mistake in the file.
template <typename Item>
void readList(const nlohmann::json& object, const std::string& key, FieldContext& ctx, Item item) {
    auto it = object.find(key);
    if (it == object.end()) ctx.fail("missing \"" + key + "\"");
    auto scope = ctx.at(key);
    if (!it->is_array()) ctx.expected("an array", *it);
    if (it->empty()) ctx.fail("expected at least one entry; a track without any does nothing");
    double last = 0.0;
    for (std::size_t i = 0; i < it->size(); ++i) {
        auto element = ctx.at(i);
        if (!(*it)[i].is_object()) ctx.expected("an object", (*it)[i]);
        const double t = item((*it)[i]);
        // Equal times pass, so 1, 1, 2 is accepted and 1, 0.5 fails. sampleKeys() depends on this
        // order, and fire() runs the cues of a track in it. Only the starts of ranges are
        // compared, so ranges may overlap.
        if (t < last)
            ctx.fail(fmt::format("time {} comes before the previous entry's {}", t, last));
        last = t;
    }
}

void readTransformKey(const nlohmann::json& j, double time, TimelineTrack& track,
                      FieldContext& ctx) {
    const std::pair<const char*, std::vector<VecKey>*> channels[] = {
        {"position", &track.position}, {"rotation", &track.rotation}, {"scale", &track.scale}};
    for (const auto& [name, keys] : channels) {
        glm::vec3 value(0.0f);
        // A channel gets a key only where the file gives a value, so the three lists can differ in
        // length and times. A key with only a position does not disturb the rotation curve around
        // it.
        if (readMember(j, name, value, ctx)) keys->push_back(VecKey{time, value});
    }
}

TimelineTrack readTrack(const nlohmann::json& j, double duration, FieldContext& ctx) {
    if (!j.is_object()) ctx.expected("a track object", j);
    TimelineTrack track;
    // The kind comes first because it decides which other members are allowed and whether a target
    // is required.
    require(j, "type", track.kind, ctx);
    if (track.kind == TrackKind::Camera) {
        ctx.checkKeys(j, {"type", "shots"});
    } else {
        ctx.checkKeys(j, {"type", "target", "keys", "ranges", "cues"});
        require(j, "target", track.target, ctx);
        if (track.target.empty()) {
            auto scope = ctx.at("target");
            ctx.fail("expected an object path, got an empty string");
        }
    }
    switch (track.kind) {
        case TrackKind::Transform:
            readList(j, "keys", ctx, [&](const nlohmann::json& k) {
                ctx.checkKeys(k, {"time", "position", "rotation", "scale"});
                const double t = readTime(k, "time", duration, ctx);
                readTransformKey(k, t, track, ctx);
                return t;
            });
            break;
        case TrackKind::Activation:
            readList(j, "ranges", ctx, [&](const nlohmann::json& r) {
                ctx.checkKeys(r, {"start", "end"});
                // Braces evaluate their initializers from left to right, so a bad start is
                // reported before a bad end.
                ActiveRange range{readTime(r, "start", duration, ctx),
                                  readTime(r, "end", duration, ctx)};
                // Equal start and end pass but never activate the target, as apply() tests time <
                // end.
                if (range.end < range.start) ctx.fail("expected end at or after start");
                track.ranges.push_back(range);
                return range.start;
            });
            break;
        case TrackKind::Animation:
            readList(j, "cues", ctx, [&](const nlohmann::json& c) {
                ctx.checkKeys(c, {"time", "state", "crossFade"});
                AnimationCue cue;
                cue.time = readTime(c, "time", duration, ctx);
                require(c, "state", cue.state, ctx);
                float fraction = 0.0f;
                if (readMember(c, "crossFade", fraction, ctx)) {
                    // Written as a negated comparison so that NaN fails too. Without the member,
                    // cue.crossFade stays empty, and applyCue() then calls play() instead of
                    // crossFade().
                    if (!(fraction >= 0.0f)) {
                        auto scope = ctx.at("crossFade");
                        ctx.fail("expected a fraction of at least 0");
                    }
                    cue.crossFade = fraction;
                }
                track.cues.push_back(cue);
                return cue.time;
            });
            break;
        case TrackKind::Camera:
            readList(j, "shots", ctx, [&](const nlohmann::json& s) {
                ctx.checkKeys(s, {"time", "camera"});
                CameraShot shot{readTime(s, "time", duration, ctx), {}};
                require(s, "camera", shot.camera, ctx);
                track.shots.push_back(shot);
                return shot.time;
            });
            break;
    }
    return track;
}

}  // namespace

std::shared_ptr<Timeline> decodeTimeline(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) ctx.expected("a timeline object", j);
    ctx.checkKeys(j, {"duration", "timeScale", "loop", "tracks"});
    auto timeline = std::make_shared<Timeline>();
    timeline->file = ctx.file();
    // Has to precede the tracks, because readTrack() uses the duration as the upper bound of each
    // time.
    require(j, "duration", timeline->duration, ctx);
    if (!std::isfinite(timeline->duration) || timeline->duration <= 0.0) {
        auto scope = ctx.at("duration");
        ctx.fail("expected a duration above 0 seconds");
    }
    // Both members are optional; without them the defaults of Timeline stay, the scaled clock and
    // no loop.
    readMember(j, "timeScale", timeline->clock, ctx);
    readMember(j, "loop", timeline->loop, ctx);
    auto tracks = j.find("tracks");
    if (tracks == j.end()) ctx.fail("missing \"tracks\"");
    auto scope = ctx.at("tracks");
    if (!tracks->is_array()) ctx.expected("an array of tracks", *tracks);
    // The index scope lasts for one pass, inside the "tracks" scope, so an error names the track
    // it came from. An empty array is accepted here, unlike the lists inside a track.
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        auto element = ctx.at(i);
        timeline->tracks.push_back(readTrack((*tracks)[i], timeline->duration, ctx));
    }
    return timeline;
}

// Keys must be sorted by time and not empty, since front() and back() are used unchecked. Two keys
// at one time make a jump: with values 0, 10, 20, 30 at times 0, 1, 1, 2, time 1 gives 10 from the
// first pair, while 1.5 lies between the last two and gives 25.
glm::vec3 sampleKeys(const std::vector<VecKey>& keys, double time) {
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const VecKey& a = keys[i - 1];
        const VecKey& b = keys[i];
        if (time <= b.time) {
            const double span = b.time - a.time;
            if (span <= 0.0) return b.value;
            // Times are subtracted as doubles and only the fraction is narrowed to float.
            // Rotations are mixed per component as plain numbers, so 350 to 10 degrees passes
            // through 180.
            return glm::mix(a.value, b.value, static_cast<float>((time - a.time) / span));
        }
    }
    return keys.back().value;
}

void TimelinePlayer::registerType(TypeRegistry& types) {
    registerComponent<TimelinePlayer>(types, "TimelinePlayer")
        .field("timeline", &TimelinePlayer::timeline)
        .field("playOnCreate", &TimelinePlayer::playOnCreate);
}

// Gives targets_ one empty Ref per track, which resolve() indexes without a check, and drops
// objects cached for the old timeline. Null is accepted and unloads; since playing_ is cleared
// here and play() refuses a null timeline, frameStep() can use loaded_ unchecked.
void TimelinePlayer::setTimeline(std::shared_ptr<const Timeline> next) {
    loaded_ = std::move(next);
    targets_.assign(loaded_ ? loaded_->tracks.size() : 0, Ref<GameObject>());
    playing_ = false;
    time_ = 0;
}

void TimelinePlayer::onCreate() {
    // A timeline already given through setTimeline() takes precedence over the field.
    if (timeline && !loaded_) {
        if (!world().hasService<AssetStore>())
            throw std::logic_error(
                fmt::format("timeline \"{}\" cannot be loaded: the world provides no asset store",
                            timeline.key()));
        setTimeline(world().service<AssetStore>().loadNow<Timeline>(timeline.key()));
    }
    if (playOnCreate) play();
}

void TimelinePlayer::play() {
    if (!loaded_) return;
    // Lets each play report its missing targets once more.
    missing_.clear();
    time_ = 0;
    playing_ = true;
    // The empty interval with its start included matches just the cues and shots at time 0. Later
    // steps leave out their start, so these do not run a second time.
    fire(0.0, 0.0, true);
    apply(0.0);
}

void TimelinePlayer::stop() {
    playing_ = false;
}

void TimelinePlayer::frameStep() {
    if (!playing_) return;
    const FrameTime& t = world().time();
    advance(loaded_->clock == TimelineClock::Scaled ? t.deltaTicks : t.unscaledDeltaTicks);
}

void TimelinePlayer::advance(Ticks dt) {
    // At least one tick, so that the remainder taken when looping never divides by zero.
    const Ticks duration = std::max<Ticks>(secondsToTicks(loaded_->duration), 1);
    const double from = ticksToSeconds(time_);
    Ticks next = time_ + dt;
    if (next < duration) {
        fire(from, ticksToSeconds(next), false);
    } else if (!loaded_->loop) {
        next = duration;
        // Passes the duration as the file gives it, not converted back from ticks, so rounding
        // cannot make a cue placed exactly at the end miss its step.
        fire(from, loaded_->duration, false);
        playing_ = false;
    } else {
        // Finishes the old lap before starting the new one. With a duration of 10 ticks, time 8
        // and a step of 5, next is 13: this fires from 8 to the end, next becomes 3, and the
        // second call fires from 0 to 3 with 0 included.
        fire(from, loaded_->duration, false);
        next = (next - duration) % duration;
        fire(0.0, ticksToSeconds(next), true);
    }
    time_ = next;
    apply(ticksToSeconds(next));
}

void TimelinePlayer::fire(double from, double to, bool fromIncluded) {
    // Successive steps share an endpoint, which belongs to the earlier one: with steps 0 to 0.5
    // and 0.5 to 1, a cue at 0.5 runs only in the first.
    auto due = [&](double t) { return (t > from || (fromIncluded && t == from)) && t <= to; };
    // Goes track by track, not by time across tracks. If one step passes several shots of a track,
    // they run in file order and the last one stays main.
    for (std::size_t i = 0; i < loaded_->tracks.size(); ++i) {
        const TimelineTrack& track = loaded_->tracks[i];
        for (const AnimationCue& cue : track.cues)
            if (due(cue.time)) applyCue(i, cue);
        for (const CameraShot& shot : track.shots)
            if (due(shot.time)) applyShot(track, shot);
    }
}

void TimelinePlayer::apply(double time) {
    for (std::size_t i = 0; i < loaded_->tracks.size(); ++i) {
        const TimelineTrack& track = loaded_->tracks[i];
        if (track.kind != TrackKind::Transform && track.kind != TrackKind::Activation) continue;
        GameObject* target = resolve(i, track.target);
        if (!target) continue;
        Transform& tf = target->transform();
        // A channel without keys is left alone, so the object keeps its own value; sampleKeys()
        // could not handle the empty list either.
        if (!track.position.empty()) tf.setLocalPosition(sampleKeys(track.position, time));
        if (!track.rotation.empty()) tf.setLocalEulerAngles(sampleKeys(track.rotation, time));
        if (!track.scale.empty()) tf.setLocalScale(sampleKeys(track.scale, time));
        if (track.kind == TrackKind::Activation) {
            bool active = false;
            // One matching range is enough, so overlapping ranges act as their union. With [0, 2)
            // and [2, 3) the target stays active across time 2.
            for (const ActiveRange& r : track.ranges) active |= r.start <= time && time < r.end;
            if (target->activeSelf() != active) target->setActive(active);
        }
    }
}

void TimelinePlayer::applyCue(std::size_t index, const AnimationCue& cue) {
    const TimelineTrack& track = loaded_->tracks[index];
    GameObject* target = resolve(index, track.target);
    Animator* animator = target ? target->getComponent<Animator>() : nullptr;
    if (!animator) {
        // A missing object was already reported by find(), so only a missing Animator is logged
        // here.
        if (target)
            log::warn("timeline: \"{}\" has no Animator for state \"{}\"", track.target, cue.state);
        return;
    }
    try {
        if (cue.crossFade)
            animator->crossFade(cue.state, *cue.crossFade);
        else
            animator->play(cue.state);
    } catch (const std::invalid_argument& e) {
        log::warn("timeline: \"{}\": {}", track.target, e.what());
    }
}

void TimelinePlayer::applyShot(const TimelineTrack& track, const CameraShot& shot) {
    // Takes the main flag from each camera this track names, so that one of them holds it
    // afterwards. They stay enabled, and cameras the track does not name are not touched.
    for (const CameraShot& other : track.shots) {
        GameObject* object = find(other.camera);
        if (Camera* camera = object ? object->getComponent<Camera>() : nullptr)
            camera->isMain = false;
    }
    GameObject* object = find(shot.camera);
    Camera* camera = object ? object->getComponent<Camera>() : nullptr;
    if (!camera) {
        if (object) log::warn("timeline: camera object \"{}\" has no Camera", shot.camera);
        return;
    }
    camera->setEnabled(true);
    camera->isMain = true;
}

GameObject* TimelinePlayer::resolve(std::size_t track, const std::string& path) {
    Ref<GameObject>& cached = targets_[track];
    // An empty slot is searched again on each use, so an object that appears later is picked up. A
    // found one is reused without walking the path again.
    if (!cached) cached = find(path);
    return cached.get();
}

GameObject* TimelinePlayer::find(const std::string& path) {
    // A path below the player's object first, then any object by that name.
    GameObject* at = &gameObject();
    std::istringstream parts(path);
    std::string part;
    while (at && std::getline(parts, part, '/')) at = at->findChild(part);
    // The fallback looks for an object whose name is the whole path, not its last part, and takes
    // the first of several.
    if (!at) {
        const std::vector<GameObject*> named = world().findAll(path, true);
        if (!named.empty()) at = named.front();
    }
    // insert() reports true only for a new path, which limits the warning to once per play even
    // though apply() retries each frame.
    if (!at && missing_.insert(path).second)
        log::warn("{}: the timeline on \"{}\" has a track for \"{}\", which is no object below it "
                  "or in the scene; the track is skipped",
                  loaded_ && !loaded_->file.empty() ? loaded_->file : std::string("a timeline"),
                  gameObject().name(), path);
    return at;
}

void registerTimelines(TypeRegistry& types) {
    registerAssetType<Timeline>(types, std::string(kTimelineAssetType), decodeTimeline);
    TimelinePlayer::registerType(types);
}

}  // namespace ff
