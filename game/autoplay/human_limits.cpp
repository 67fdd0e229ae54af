// The human-like player's draws: normal spreads by the Box-Muller transform over the engine's
// portable uniform draws, so a seed gives the same player on every platform.
#include "game/autoplay/human_limits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fivefold {
namespace {

// Keeps the player's stream apart from the game's, which the same run seed starts.
constexpr std::uint64_t kStreamOfItsOwn = 0x9e3779b97f4a7c15ull;

}  // namespace

HumanLimits::HumanLimits(std::uint64_t runSeed, double reactionMs, double spreadMs)
    : random_(runSeed ^ kStreamOfItsOwn), meanSeconds_(reactionMs / 1000.0), spreadSeconds_(spreadMs / 1000.0) {}

double HumanLimits::reaction() {
    return std::max(kQuickestSeconds, double(normal(float(meanSeconds_), float(spreadSeconds_))));
}

float HumanLimits::normal(float mean, float deviation) {
    // 1 - u keeps the logarithm's argument above zero.
    const float u = 1.0f - random_.range(0.0f, 0.999999f);
    const float v = random_.value();
    const float z = std::sqrt(-2.0f * std::log(u)) * std::cos(2.0f * std::numbers::pi_v<float> * v);
    return mean + deviation * z;
}

}  // namespace fivefold
