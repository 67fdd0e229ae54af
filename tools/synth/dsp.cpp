// Noise, oscillators, filters, envelopes and mixing for the sound synthesiser.
#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Rounds to the nearest frame, so 0.006 s, which is 264.6 frames, gives 265 and not 264. Seconds
// must not be negative, as the result is unsigned.
std::size_t frames(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

double secondsAt(std::size_t frame) {
    return static_cast<double>(frame) / kSampleRate;
}

double noteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// --- noise -------------------------------------------------------------------------------

Noise::Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

std::uint64_t Noise::next() {
    // The shifts turn a zero state into zero again for good; the constructor's + 1 keeps seed 0
    // out of that trap.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Noise::uniform(double lo, double hi) {
    // The top 53 bits are as many as a double holds exactly, so unit can reach 0 but stays below
    // 1.
    const double unit = static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
    return lo + (hi - lo) * unit;
}

float Noise::white() {
    return static_cast<float>(uniform(-1.0, 1.0));
}

int Noise::below(int n) {
    // n must be at least 1, since % n with zero is undefined.
    return static_cast<int>(uniform(0.0, n)) % n;
}

// --- filters -----------------------------------------------------------------------------

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing through by a0 spares process() a division per sample. z1_ and z2_ are left alone,
    // which lets a sweep retune in mid-sound without a click from lost memory.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::setLowpass(double hz, double q) {
    // The cap, 19845 Hz, keeps w below pi; beyond it sin(w) and with it alpha turn negative, and
    // the filter would blow up.
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(double hz, double q) {
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

Biquad Biquad::lowpass(double hz, double q) {
    Biquad f;
    f.setLowpass(hz, q);
    return f;
}

Biquad Biquad::highpass(double hz, double q) {
    Biquad f;
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kSampleRate) / kSampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    f.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::bandpass(double hz, double q) {
    Biquad f;
    f.setBandpass(hz, q);
    return f;
}

float Biquad::process(float x) {
    // Transposed direct form II.
    const double y = b0_ * x + z1_;
    // Must run before z2_ is overwritten, as it needs the value from the previous sample.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

// --- oscillators -------------------------------------------------------------------------

namespace {

// The correction that rounds off a step at phase 0 over one sample either side.
double blep(double t, double dt) {
    // Just after the step the correction climbs from -1 to 0, and just before it from 0 to 1. With
    // dt 0.1, t = 0.05 gives -0.25 and t = 0.95 gives 0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Oscillator::advance(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
    phase_ += dt;
    // Keeps only the fraction of a cycle, which blep() and the waveforms rely on.
    phase_ -= std::floor(phase_);
    return dt;
}

float Oscillator::sine(double hz) {
    const float out = static_cast<float>(std::sin(2.0 * kPi * phase_));
    advance(hz);
    return out;
}

float Oscillator::saw(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 1e-9, 0.5);
    // The ramp drops from 1 to -1 at the wrap, hence the minus: at phase 0 this gives -1 + 1 = 0,
    // the middle of the jump.
    const double out = 2.0 * phase_ - 1.0 - blep(phase_, dt);
    advance(hz);
    return static_cast<float>(out);
}

float Oscillator::square(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 1e-9, 0.5);
    double out = phase_ < 0.5 ? 1.0 : -1.0;
    out += blep(phase_, dt);
    // The falling edge sits at half a cycle, so the phase is shifted to bring that edge to 0 and
    // the sign is reversed.
    out -= blep(std::fmod(phase_ + 0.5, 1.0), dt);
    advance(hz);
    return static_cast<float>(out);
}

float Oscillator::triangle(double hz) {
    // Runs from -1 at phase 0 to 1 at 0.5 and back; the value never jumps, so no blep() is
    // applied.
    const double out = 1.0 - 4.0 * std::abs(phase_ - 0.5);
    advance(hz);
    return static_cast<float>(out);
}

// --- envelopes and buffers ---------------------------------------------------------------

AttackDecay::AttackDecay(double attack, double decay)
    : rise_(attack > 0.0 ? 1.0 / (attack * kSampleRate) : 1.0),
      fall_(std::exp(-1.0 / (decay * kSampleRate))) {}

float AttackDecay::next() {
    // Taken before the step, so the first sample is 0 even when attack is 0, and the peak of 1
    // comes out one call later.
    const double out = level_;
    if (rising_) {
        level_ += rise_;
        if (level_ >= 1.0) {
            level_ = 1.0;
            rising_ = false;
        }
    } else {
        level_ *= fall_;
    }
    return static_cast<float>(out);
}

void fadeEdges(Samples& s, double fadeIn, double fadeOut) {
    // A fade longer than the buffer is cut to its length. Where both fades overlap their gains
    // multiply.
    const std::size_t in = std::min(frames(fadeIn), s.size());
    const std::size_t out = std::min(frames(fadeOut), s.size());
    for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
}

void mixInto(Samples& dst, const Samples& src, std::size_t at, float gain, bool circular) {
    if (dst.empty()) return;
    for (std::size_t i = 0; i < src.size(); ++i) {
        std::size_t j = at + i;
        if (j >= dst.size()) {
            // j only grows, so the rest of src would miss too.
            if (!circular) return;
            // The remainder also handles a src that laps dst several times: with 100 frames, 205
            // lands on 5.
            j %= dst.size();
        }
        dst[j] += src[i] * gain;
    }
}

void normalize(Samples& s, float peak) {
    float largest = 0.0f;
    for (float x : s) largest = std::max(largest, std::abs(x));
    // Silence stays silent instead of being divided by zero.
    if (largest == 0.0f) return;
    const float scale = peak / largest;
    for (float& x : s) x *= scale;
}

void saturate(Samples& s, float drive) {
    // Quiet samples grow by about drive while loud ones level off towards 1, so the result depends
    // on the level of the mix before this call.
    for (float& x : s) x = std::tanh(x * drive);
}

}  // namespace synth
