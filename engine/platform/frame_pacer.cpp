// Frame pacing.
#include "engine/platform/frame_pacer.h"

namespace ff {

// Spaces deadlines one period after the previous deadline, not after now, so small delays do not
// add up.
FramePacer::FramePacer(double maxFramesPerSecond) {
    if (maxFramesPerSecond > 0.0)
        period_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / maxFramesPerSecond));
}

FramePacer::Clock::time_point FramePacer::next(Clock::time_point now) {
    if (period_ == Clock::duration::zero()) return now;
    boundary_ = boundary_ ? *boundary_ + period_ : now + period_;
    // Due at 30 ms but called at 45: returns 45, no wait.
    if (*boundary_ < now) boundary_ = now;
    return *boundary_;
}

}  // namespace ff
