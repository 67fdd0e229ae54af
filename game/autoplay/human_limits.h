// What sets a person apart from the perfect autoplay agent: a reaction time drawn anew for each
// thing seen, and the noise of a finger and an eye. Every draw comes from a generator of its
// own, seeded from the run's seed, so one seed gives the same player every time while the
// game's own draws stay the same whichever player plays.
#pragma once

#include "engine/core/random.h"

#include <cstdint>

namespace fivefold {

class HumanLimits {
public:
    // reactionMs and spreadMs: the mean and standard deviation of the reaction times.
    HumanLimits(std::uint64_t runSeed, double reactionMs, double spreadMs);

    // Seconds from seeing something to the finger acting on it: normally spread about the mean,
    // never quicker than the quickest a person can be.
    double reaction();
    // A draw of a normal spread.
    float normal(float mean, float deviation);
    // a..b.
    float uniform(float a, float b) { return random_.range(a, b); }
    // True with probability p.
    bool chance(float p) { return random_.value() < p; }

    double meanReaction() const { return meanSeconds_; }

    // The quickest reaction to a sight a person makes.
    static constexpr double kQuickestSeconds = 0.1;

private:
    ff::Random random_;
    double meanSeconds_;
    double spreadSeconds_;
};

}  // namespace fivefold
