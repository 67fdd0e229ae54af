// Draws of the random generator.
#include "engine/core/random.h"

namespace ff {

int Random::range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do x = engine_();
    while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(x % span));
}

float Random::range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
    const double u = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

Key128 Random::key() {
    Key128 k;
    k.high = engine_();
    k.low = engine_();
    return k;
}

}  // namespace ff
