// Cut-scene timelines: bytes decoded as the asset store decodes a timeline file, and every
// channel of a loaded one sampled across its length as a player samples it.
#include "fuzz/fuzz_game.h"

#include "engine/scene/field_types.h"
#include "engine/timeline/timeline.h"

#include <cmath>

namespace fuzz::timeline {

void sampleAcross(const std::vector<ff::VecKey>& keys, double duration) {
    if (keys.empty()) return;
    for (double t : {-1.0, 0.0, duration / 2, duration, duration * 2}) {
        const glm::vec3 v = ff::sampleKeys(keys, t);
        require(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z),
                "a channel samples to finite values");
    }
}

void run(const std::uint8_t* data, std::size_t size) {
    try {
        const auto timeline = std::static_pointer_cast<const ff::Timeline>(
            decodeAsset("timeline", text(data, size), "data/timelines/fuzz.json"));
        require(timeline->duration > 0.0 && std::isfinite(timeline->duration),
                "a timeline lasts a while");
        for (const ff::TimelineTrack& track : timeline->tracks)
            for (const auto* keys : {&track.position, &track.rotation, &track.scale})
                sampleAcross(*keys, timeline->duration);
    } catch (const ff::DataError&) {
    }
}

const Target target("timeline", run);

}  // namespace fuzz::timeline
