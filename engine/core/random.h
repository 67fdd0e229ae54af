// The random generator: one seedable stream for every draw of a world, with draws defined here
// (not by the standard library's distributions) so a seed gives the same run everywhere.
#pragma once

#include <cstdint>
#include <random>

namespace ff {

struct Key128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    auto operator<=>(const Key128&) const = default;
};

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // a..b-1; a when b is not above a.
    int range(int a, int b);
    // a..b, both ends possible.
    float range(float a, float b);
    // 0..1, both ends possible.
    float value() { return range(0.0f, 1.0f); }
    Key128 key();
    std::uint64_t bits() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace ff
