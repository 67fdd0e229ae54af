// The building blocks the game's sounds are made of: seeded noise, band-limited oscillators,
// envelopes, biquad filters and buffer mixing, all on mono float samples at 44100 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

std::size_t frames(double seconds);
double secondsAt(std::size_t frame);
// Equal temperament, A4 = MIDI 69 = 440 Hz.
double noteHz(double midi);

// xorshift64*: the same numbers on every platform, so every build makes the same sounds.
class Noise {
public:
    explicit Noise(std::uint64_t seed);
    float white();  // uniform in [-1, 1)
    double uniform(double lo, double hi);
    int below(int n);  // uniform in 0..n-1

private:
    std::uint64_t next();
    std::uint64_t state_;
};

// Filters from the usual audio cookbook formulas; the band-pass peaks at 0 dB.
class Biquad {
public:
    static Biquad lowpass(double hz, double q = 0.707);
    static Biquad highpass(double hz, double q = 0.707);
    static Biquad bandpass(double hz, double q);
    // Retunes in place (for sweeps), keeping the filter's memory.
    void setLowpass(double hz, double q = 0.707);
    void setBandpass(double hz, double q);
    float process(float x);

private:
    void set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// A phase accumulator with band-limited saw and square (polynomial band-limited steps), so high
// notes do not alias.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    // Each returns the current sample and advances by one sample at hz.
    float sine(double hz);
    float saw(double hz);
    float square(double hz);
    float triangle(double hz);

private:
    double advance(double hz);  // returns the phase increment
    double phase_;              // in cycles, 0..1
};

// A linear rise over attack seconds, then an exponential fall with time constant decay; one
// sample per call.
class AttackDecay {
public:
    AttackDecay(double attack, double decay);
    float next();

private:
    double rise_;  // per sample
    double fall_;  // factor per sample
    double level_ = 0.0;
    bool rising_ = true;
};
// Linear ramps: fades in over the first fadeIn and out over the last fadeOut seconds.
void fadeEdges(Samples& s, double fadeIn, double fadeOut);
// Adds src * gain into dst from frame at; past the end it wraps to the start when circular
// (for loops, so tails flow over the seam) or is dropped.
void mixInto(Samples& dst, const Samples& src, std::size_t at, float gain, bool circular);
// Scales so that the largest magnitude is peak.
void normalize(Samples& s, float peak);
// tanh saturation: louder transients without hard clipping.
void saturate(Samples& s, float drive);

}  // namespace synth
