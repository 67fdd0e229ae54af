// Frame pacing: at most a given number of frames a second, on a steady grid of frame
// boundaries, for displays whose vsync runs faster (or not at all).
#pragma once

#include <chrono>
#include <optional>

namespace ff {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // 0 or less: no limit.
    explicit FramePacer(double maxFramesPerSecond);

    // Called when a frame has been shown: the time to wait for before the next one. A frame
    // that ran late restarts the grid from now instead of hurrying to catch up.
    Clock::time_point next(Clock::time_point now);

private:
    Clock::duration period_{0};
    std::optional<Clock::time_point> boundary_;
};

}  // namespace ff
