// Time on an exact clock: integer ticks, so patterns of fixed steps and waits repeat exactly.
// Clocks are injectable: windowed runs read the wall clock, headless runs and tests a virtual
// clock that advances by a fixed delta per frame.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace ff {

using Ticks = std::int64_t;
// Divisible by 60, 50, 1000, 120, 144 and 240, so the usual frame deltas, the 0.02 s fixed
// step and whole milliseconds are exact.
inline constexpr Ticks kTicksPerSecond = 7'200'000;
inline constexpr Ticks kFixedStepTicks = kTicksPerSecond / 50;
inline constexpr Ticks kMaxFrameDeltaTicks = kTicksPerSecond / 3;

inline Ticks secondsToTicks(double seconds) {
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double ticksToSeconds(Ticks t) {
    return static_cast<double>(t) / static_cast<double>(kTicksPerSecond);
}

// Read once at the start of every frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Ticks frameStart() = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Ticks frameDelta = kTicksPerSecond / 60) : delta_(frameDelta) {}
    Ticks frameStart() override { return now_ += delta_; }
    Ticks frameDelta() const { return delta_; }

private:
    Ticks delta_;
    Ticks now_ = 0;
};

class WallClock final : public Clock {
public:
    Ticks frameStart() override {
        const auto elapsed = std::chrono::steady_clock::now() - origin_;
        return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() *
               kTicksPerSecond / 1'000'000'000;
    }

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// What game code reads about the current frame.
struct FrameTime {
    std::uint64_t frameCount = 0;  // 1 during the first frame
    Ticks realTime = 0;            // real clock at this frame's start (uncapped)
    Ticks scaledTime = 0;          // sum of scaled deltas up to this frame
    Ticks unscaledTime = 0;        // sum of capped real deltas up to this frame
    Ticks deltaTicks = 0;          // scaled
    Ticks unscaledDeltaTicks = 0;  // capped real delta
    float timeScale = 1.0f;        // the scale in force for this frame

    float deltaTime() const { return static_cast<float>(ticksToSeconds(deltaTicks)); }
    float unscaledDeltaTime() const { return static_cast<float>(ticksToSeconds(unscaledDeltaTicks)); }
    float time() const { return static_cast<float>(ticksToSeconds(scaledTime)); }
    float fixedDeltaTime() const { return static_cast<float>(ticksToSeconds(kFixedStepTicks)); }
};

}  // namespace ff
