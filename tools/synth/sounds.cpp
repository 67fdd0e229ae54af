// The recipes of the game's ten sounds. Every random choice comes from a seeded Noise, so a
// build always writes the same files. Loops (footsteps, the tug-of-war music) are mixed
// circularly: tails that run past the end continue at the start, so the seam is inaudible.
#include "tools/synth/sounds.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// --- shared pieces -----------------------------------------------------------------------

enum class Wave { Sine, Triangle, Saw, Square, SawSquare };

struct Timbre {
    Wave wave = Wave::Square;
    double attack = 0.005;
    double decay = 0.2;     // time constant of the fall from the attack peak to sustain
    double sustain = 0.0;   // level held while the gate is open
    double release = 0.03;  // time constant after the gate closes
    double cutoff = 4000;   // low-pass, plus cutoffSweep times the envelope
    double cutoffSweep = 0;
    double detuneCents = 0;  // a second oscillator this far above, for width
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    double vibratoDelay = 0;  // seconds before the vibrato fades in
    double bendTo = 1.0;      // frequency ratio reached by the end of the gate
};

struct Note {
    double start;  // seconds
    double gate;   // seconds the note is held
    double midi;
    float gain;
};

float waveSample(Wave wave, Oscillator& osc, double hz) {
    switch (wave) {
        case Wave::Sine:
            return osc.sine(hz);
        case Wave::Triangle:
            return osc.triangle(hz);
        case Wave::Saw:
            return osc.saw(hz);
        case Wave::Square:
            return osc.square(hz);
        case Wave::SawSquare: {
            Oscillator copy = osc;
            const float square = copy.square(hz);
            return 0.5f * (osc.saw(hz) + square);
        }
    }
    return 0.0f;
}

// One note, from its attack to the end of its release tail.
Samples renderNote(const Timbre& t, double hz, double gate) {
    const double tail = 6.0 * t.release;
    Samples out(frames(gate + tail));
    Oscillator a;
    Oscillator b(0.37);
    Biquad filter = Biquad::lowpass(t.cutoff);
    const double detune = std::pow(2.0, t.detuneCents / 1200.0);
    double level = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double time = secondsAt(i);
        if (time < t.attack)
            level = time / t.attack;
        else if (time < gate)
            level = t.sustain + (1.0 - t.sustain) * std::exp(-(time - t.attack) / t.decay);
        else
            level *= std::exp(-1.0 / (t.release * kSampleRate));
        const double bend = t.bendTo == 1.0 ? 1.0 : std::pow(t.bendTo, std::min(time, gate) / gate);
        const double vibratoIn = std::clamp((time - t.vibratoDelay) / 0.15, 0.0, 1.0);
        const double vibrato =
            1.0 + t.vibratoDepth * vibratoIn * std::sin(2.0 * kPi * t.vibratoHz * time);
        const double f = hz * bend * vibrato;
        float x = waveSample(t.wave, a, f);
        if (t.detuneCents != 0) x = 0.5f * (x + waveSample(t.wave, b, f * detune));
        if (i % 8 == 0) filter.setLowpass(t.cutoff + t.cutoffSweep * level);
        out[i] = filter.process(x) * static_cast<float>(level);
    }
    fadeEdges(out, 0.0, std::min(0.01, tail));
    return out;
}

void playNotes(Samples& out, const Timbre& t, const std::vector<Note>& notes, bool circular) {
    for (const Note& n : notes)
        mixInto(out, renderNote(t, noteHz(n.midi), n.gate), frames(n.start), n.gain, circular);
}

// Filtered white noise shaped by an attack-decay envelope.
Samples noiseHit(Noise& noise, Biquad filter, double attack, double decay) {
    Samples out(frames(attack + 7.0 * decay));
    AttackDecay env(attack, decay);
    for (float& x : out) x = filter.process(noise.white()) * env.next();
    fadeEdges(out, 0.0, std::min(0.005, 2.0 * decay));
    return out;
}

// A decaying sine whose pitch falls from hz * (1 + drop) towards hz: drums and thumps.
Samples thump(double hz, double drop, double dropTime, double attack, double decay) {
    Samples out(frames(attack + 7.0 * decay));
    Oscillator osc;
    AttackDecay env(attack, decay);
    const double settle = std::exp(-1.0 / (dropTime * kSampleRate));
    double excess = drop;
    for (float& x : out) {
        x = osc.sine(hz * (1.0 + excess)) * env.next();
        excess *= settle;
    }
    fadeEdges(out, 0.0, 0.005);
    return out;
}

// A struck high partial: the ring of glass or of a crisp snap. The sine comes from the
// two-term recurrence, as there are hundreds of these.
Samples ping(double hz, double decay) {
    Samples out(frames(7.0 * decay));
    const double w = 2.0 * kPi * hz / kSampleRate;
    const double k = 2.0 * std::cos(w);
    double previous = -std::sin(w);
    double current = 0.0;
    AttackDecay env(0.0005, decay);
    for (float& x : out) {
        x = static_cast<float>(current) * env.next();
        const double next = k * current - previous;
        previous = current;
        current = next;
    }
    fadeEdges(out, 0.0, 0.003);
    return out;
}

// Bursts of grit: many tiny noise grains, thinning out over length seconds.
Samples grit(Noise& noise, double length, int grains, double lowHz, double highHz) {
    Samples out(frames(length + 0.02));
    for (int g = 0; g < grains; ++g) {
        const double at = length * std::pow(noise.uniform(0.0, 1.0), 1.6);
        const double hz = noise.uniform(lowHz, highHz);
        const float gain = static_cast<float>(noise.uniform(0.2, 1.0) * std::exp(-at / length));
        mixInto(out,
                noiseHit(noise, Biquad::bandpass(hz, 2.0), 0.0003, noise.uniform(0.001, 0.003)),
                frames(at), gain, false);
    }
    return out;
}

// A voice through three formant band-passes: its vowel.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kVowels[] = {
    {800, 1200, 2500}, {500, 1800, 2500}, {520, 900, 2400}, {350, 800, 2300}};

class Formants {
public:
    explicit Formants(const Vowel& v, double q = 6.0)
        : f1_(Biquad::bandpass(v.f1, q)),
          f2_(Biquad::bandpass(v.f2, q * 1.2)),
          f3_(Biquad::bandpass(v.f3, q * 1.5)) {}
    float process(float x) {
        return f1_.process(x) + 0.6f * f2_.process(x) + 0.3f * f3_.process(x);
    }

private:
    Biquad f1_, f2_, f3_;
};

Samples finish(Samples s, float peak, double fadeIn, double fadeOut) {
    fadeEdges(s, fadeIn, fadeOut);
    normalize(s, peak);
    return s;
}

// --- the sounds --------------------------------------------------------------------------

// Four soft footfalls on dirt at a jogging cadence: a heel thump, a dull toe roll and the crunch
// of the ground under them. Loops.
Samples footSteps() {
    constexpr double kLength = 1.5;
    constexpr int kSteps = 4;
    Noise noise(11);
    Samples out(frames(kLength));
    for (int step = 0; step < kSteps; ++step) {
        const double at = step * kLength / kSteps + noise.uniform(0.0, 0.012);
        const float weight = static_cast<float>((step % 2 ? 0.82 : 1.0) * noise.uniform(0.9, 1.0));
        Samples fall(frames(0.3));
        mixInto(fall, noiseHit(noise, Biquad::lowpass(noise.uniform(180, 260)), 0.004, 0.035), 0,
                1.0f, false);
        mixInto(fall, thump(noise.uniform(62, 75), 0.5, 0.02, 0.003, 0.045), 0, 0.5f, false);
        mixInto(fall, noiseHit(noise, Biquad::lowpass(320), 0.003, 0.025), frames(0.07), 0.45f,
                false);
        mixInto(fall, grit(noise, 0.09, 40, 1200, 3200), frames(0.012), 0.35f, false);
        mixInto(out, fall, frames(at), weight, true);
    }
    normalize(out, 0.55f);
    return out;
}

// A sharp shot: a crack of high noise, a noisy body, a falling low thump and a short room tail.
Samples shoot() {
    Noise noise(23);
    Samples out(frames(0.6));
    mixInto(out, noiseHit(noise, Biquad::highpass(1500), 0.0005, 0.012), 0, 1.0f, false);
    mixInto(out, noiseHit(noise, Biquad::lowpass(2500), 0.001, 0.06), 0, 0.8f, false);
    mixInto(out, thump(40, 2.5, 0.04, 0.001, 0.09), 0, 0.9f, false);
    mixInto(out, noiseHit(noise, Biquad::lowpass(900), 0.01, 0.16), frames(0.01), 0.25f, false);
    saturate(out, 1.6f);
    return finish(std::move(out), 0.89f, 0.0, 0.03);
}

// A bright rising major arpeggio of plucked squares that lands on a ringing C major chord.
Samples victory() {
    Samples out(frames(2.0));
    Timbre pluck;
    pluck.attack = 0.004;
    pluck.decay = 0.12;
    pluck.sustain = 0.25;
    pluck.release = 0.05;
    pluck.cutoff = 1800;
    pluck.cutoffSweep = 5000;
    playNotes(out, pluck,
              {{0.00, 0.11, 67, 0.7f},
               {0.11, 0.11, 72, 0.7f},
               {0.22, 0.11, 76, 0.7f},
               {0.33, 0.11, 79, 0.7f},
               {0.44, 0.18, 84, 0.8f}},
              false);
    Timbre chord = pluck;
    chord.decay = 0.5;
    chord.sustain = 0.35;
    chord.release = 0.25;
    chord.detuneCents = 6;
    chord.vibratoHz = 5.5;
    chord.vibratoDepth = 0.004;
    chord.vibratoDelay = 0.3;
    playNotes(out, chord,
              {{0.66, 0.9, 60, 0.45f},
               {0.66, 0.9, 72, 0.5f},
               {0.66, 0.9, 76, 0.5f},
               {0.66, 0.9, 79, 0.5f},
               {0.66, 0.9, 84, 0.45f}},
              false);
    Timbre sparkle;
    sparkle.wave = Wave::Sine;
    sparkle.decay = 0.25;
    sparkle.release = 0.1;
    sparkle.cutoff = 12000;
    playNotes(out, sparkle,
              {{0.66, 0.3, 96, 0.15f}, {0.76, 0.3, 100, 0.12f}, {0.86, 0.3, 103, 0.1f}}, false);
    return finish(std::move(out), 0.85f, 0.0, 0.15);
}

// A descending C minor sting of muted brass: G, E flat, C, then a low minor chord that sags.
Samples defeat() {
    Samples out(frames(1.5));
    Timbre brass;
    brass.wave = Wave::Saw;
    brass.attack = 0.03;
    brass.decay = 0.3;
    brass.sustain = 0.7;
    brass.release = 0.06;
    brass.cutoff = 700;
    brass.cutoffSweep = 900;
    brass.vibratoHz = 5;
    brass.vibratoDepth = 0.006;
    brass.vibratoDelay = 0.1;
    playNotes(out, brass, {{0.0, 0.22, 67, 0.6f}, {0.25, 0.22, 63, 0.6f}, {0.5, 0.22, 60, 0.6f}},
              false);
    Timbre sag = brass;
    sag.decay = 0.6;
    sag.sustain = 0.4;
    sag.release = 0.12;
    sag.bendTo = std::pow(2.0, -0.4 / 12.0);
    sag.vibratoDepth = 0.01;
    sag.vibratoDelay = 0.2;
    playNotes(out, sag,
              {{0.75, 0.6, 48, 0.45f},
               {0.75, 0.6, 55, 0.4f},
               {0.75, 0.6, 60, 0.45f},
               {0.75, 0.6, 63, 0.4f}},
              false);
    return finish(std::move(out), 0.8f, 0.0, 0.1);
}

// A crowd cheering: many detuned voices shouting vowels that rise into "yeah!", over a roar of
// band-passed noise and scattered claps, swelling up and dying away.
Samples winningCheer() {
    constexpr double kLength = 2.5;
    Noise noise(37);
    Samples out(frames(kLength));
    for (int v = 0; v < 30; ++v) {
        const double start = noise.uniform(0.0, 0.5);
        const double length = std::min(noise.uniform(1.2, 2.2), kLength - start);
        const double f0 = noise.uniform(160, 420);
        const double rise = noise.uniform(0.2, 0.4);
        const double vibHz = noise.uniform(5, 7);
        const double vibDepth = noise.uniform(0.02, 0.04);
        const float gain = static_cast<float>(noise.uniform(0.5, 1.0));
        Formants vowel(kVowels[noise.below(4)]);
        Oscillator source(noise.uniform(0, 1));
        Biquad jitterSmooth = Biquad::lowpass(8);
        Samples voice(frames(length));
        for (std::size_t i = 0; i < voice.size(); ++i) {
            const double t = secondsAt(i);
            const double contour = t < rise ? 0.85 + 0.3 * t / rise : 1.15 - 0.1 * (t - rise);
            const double jitter = 1.0 + 0.3 * jitterSmooth.process(noise.white());
            const double hz =
                f0 * contour * jitter * (1 + vibDepth * std::sin(2 * kPi * vibHz * t));
            const float breath = 0.3f * noise.white();
            const float env =
                static_cast<float>(std::min(t / 0.12, 1.0) * std::min((length - t) / 0.3, 1.0));
            voice[i] = vowel.process(source.saw(hz) + breath) * env;
        }
        mixInto(out, voice, frames(start), gain, false);
    }
    Biquad roar = Biquad::bandpass(1000, 0.6);
    Biquad surge = Biquad::lowpass(3);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += roar.process(noise.white()) * (0.8f + 30.0f * surge.process(noise.white()));
    for (int c = 0; c < 40; ++c)
        mixInto(
            out, noiseHit(noise, Biquad::bandpass(noise.uniform(900, 1600), 1.5), 0.0005, 0.008),
            frames(noise.uniform(0.2, 2.2)), static_cast<float>(noise.uniform(0.5, 1.5)), false);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        out[i] *= static_cast<float>(std::min(0.3 + 0.7 * t / 0.9, 1.0) *
                                     std::min((kLength - t) / 0.5, 1.0));
    }
    return finish(std::move(out), 0.85f, 0.01, 0.02);
}

// A crisp biscuit snapping: a sharp crack with a high ring and a dull body, a second split, then
// crumbs ticking away.
Samples brokenBiscuit() {
    Noise noise(41);
    Samples out(frames(0.4));
    const std::size_t snap = frames(0.01);
    mixInto(out, noiseHit(noise, Biquad::highpass(2000), 0.0002, 0.003), snap, 1.0f, false);
    mixInto(out, ping(3200, 0.008), snap, 0.4f, false);
    mixInto(out, noiseHit(noise, Biquad::bandpass(700, 2.0), 0.0005, 0.015), snap, 0.35f, false);
    mixInto(out, noiseHit(noise, Biquad::highpass(2500), 0.0002, 0.004), frames(0.06), 0.6f, false);
    mixInto(out, ping(2700, 0.006), frames(0.06), 0.25f, false);
    mixInto(out, grit(noise, 0.25, 12, 2000, 7000), frames(0.015), 0.5f, false);
    return finish(std::move(out), 0.85f, 0.0, 0.02);
}

// Glass shattering: an impact of bright noise, a cluster of high inharmonic rings, a scrape,
// and shards tinkling down ever more sparsely.
Samples glassBreaking() {
    constexpr double kLength = 1.2;
    Noise noise(53);
    Samples out(frames(kLength));
    const std::size_t impact = frames(0.005);
    mixInto(out, noiseHit(noise, Biquad::highpass(1800), 0.0003, 0.035), impact, 1.0f, false);
    mixInto(out, noiseHit(noise, Biquad::bandpass(400, 1.5), 0.0005, 0.02), impact, 0.3f, false);
    mixInto(out, noiseHit(noise, Biquad::bandpass(5000, 1.0), 0.001, 0.15), impact, 0.25f, false);
    for (int p = 0; p < 24; ++p)
        mixInto(out, ping(noise.uniform(2500, 9000), noise.uniform(0.04, 0.25)),
                impact + frames(noise.uniform(0.0, 0.01)),
                static_cast<float>(noise.uniform(0.1, 0.3)), false);
    for (int s = 0; s < 45; ++s) {
        const double at = 0.03 + 1.0 * std::pow(noise.uniform(0.0, 1.0), 1.8);
        const float gain = static_cast<float>(0.6 * std::exp(-at / 0.6) * noise.uniform(0.4, 1.0));
        mixInto(out, noiseHit(noise, Biquad::highpass(3000), 0.0002, 0.0015), frames(at), gain,
                false);
        for (int k = 0; k < 2 + noise.below(2); ++k)
            mixInto(out, ping(noise.uniform(3000, 11000), noise.uniform(0.015, 0.06)), frames(at),
                    gain * static_cast<float>(noise.uniform(0.3, 0.7)), false);
    }
    return finish(std::move(out), 0.85f, 0.0, 0.02);
}

// A springy jump: a tone sweeping up two octaves with a fading wobble, over a rising whoosh.
Samples jump() {
    Noise noise(67);
    Samples out(frames(0.4));
    Oscillator osc;
    Biquad whoosh = Biquad::bandpass(400, 1.2);
    AttackDecay toneEnv(0.004, 0.12);
    AttackDecay airEnv(0.03, 0.1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        const double sweep = std::pow(4.0, std::min(t, 0.28) / 0.28);
        const double wobble = 1.0 + 0.06 * std::sin(2 * kPi * 16 * t) * std::exp(-t / 0.15);
        const double hz = 180 * sweep * wobble;
        Oscillator octave = osc;
        const float tone = osc.sine(hz) + 0.3f * octave.sine(2 * hz);
        whoosh.setBandpass(400 * std::pow(7.5, std::min(t, 0.3) / 0.3), 1.2);
        const float air = whoosh.process(noise.white());
        out[i] = tone * toneEnv.next() + 0.35f * air * airEnv.next();
    }
    return finish(std::move(out), 0.8f, 0.0, 0.03);
}

// A falling scream: a raspy voice on an "aah" vowel sliding from a shriek down to a groan, its
// vibrato widening and its formants following a pitch above them.
Samples screaming() {
    constexpr double kLength = 1.5;
    Noise noise(79);
    Samples out(frames(kLength));
    Oscillator source;
    Biquad jitterSmooth = Biquad::lowpass(10);
    Biquad f1 = Biquad::bandpass(850, 5);
    Biquad f2 = Biquad::bandpass(1350, 7);
    Biquad f3 = Biquad::bandpass(2900, 10);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(i);
        const double onset = t < 0.08 ? 0.82 + 0.18 * t / 0.08 : 1.0;
        const double fall = std::pow(260.0 / 850.0, std::pow(t / kLength, 1.4));
        const double depth = 0.015 + 0.025 * t / kLength;
        const double jitter = 1.0 + 0.4 * jitterSmooth.process(noise.white());
        const double hz = 850 * onset * fall * jitter * (1 + depth * std::sin(2 * kPi * 6.5 * t));
        if (i % 32 == 0) f1.setBandpass(std::max(850.0, hz * 1.1), 5);
        const float glottal = std::tanh(1.5f * source.saw(hz)) + 0.15f * noise.white();
        const float voice =
            f1.process(glottal) + 0.7f * f2.process(glottal) + 0.35f * f3.process(glottal);
        const double env = std::min(t / 0.06, 1.0) * std::min((kLength - t) / 0.35, 1.0) *
                           (1.0 - 0.4 * t / kLength);
        out[i] = voice * static_cast<float>(env);
    }
    return finish(std::move(out), 0.85f, 0.0, 0.01);
}

// The tug-of-war music: eight bars of A minor at 140 beats a minute (A, F, G, E twice) with a
// four-on-the-floor kick, backbeat snare, eighth-note hats, a driving eighth-note bass and a
// square lead. Loops seamlessly.
Samples tugOfWar() {
    constexpr int kBars = 8;
    constexpr int kBeats = kBars * 4;
    constexpr double kBeat = 60.0 / 140.0;
    constexpr double kEighth = kBeat / 2;
    Noise noise(97);
    Samples out(frames(kBeats * kBeat));

    for (int beat = 0; beat < kBeats; ++beat) {
        const double at = beat * kBeat;
        mixInto(out, thump(48, 2.3, 0.035, 0.001, 0.13), frames(at), 0.9f, true);
        mixInto(out, noiseHit(noise, Biquad::lowpass(3000), 0.0005, 0.002), frames(at), 0.2f, true);
        if (beat % 4 == 1 || beat % 4 == 3) {
            mixInto(out, noiseHit(noise, Biquad::bandpass(1900, 0.7), 0.001, 0.09), frames(at),
                    0.5f, true);
            mixInto(out, thump(185, 0.3, 0.01, 0.001, 0.06), frames(at), 0.35f, true);
        }
        for (int half = 0; half < 2; ++half) {
            // The last off-beat is closed, so nothing noisy rings over the seam.
            const bool open = half == 1 && beat != kBeats - 1;
            mixInto(out, noiseHit(noise, Biquad::highpass(7000), 0.0005, open ? 0.07 : 0.025),
                    frames(at + half * kEighth), open ? 0.22f : 0.18f, true);
        }
    }
    // A snare roll through the third beat of the last bar leads back to the top.
    for (int sixteenth = 0; sixteenth < 4; ++sixteenth)
        mixInto(out, noiseHit(noise, Biquad::bandpass(1900, 0.7), 0.001, 0.05),
                frames((kBeats - 2) * kBeat + sixteenth * kBeat / 4),
                0.2f + 0.08f * static_cast<float>(sixteenth), true);

    constexpr double kRoots[kBars] = {45, 41, 43, 40, 45, 41, 43, 40};  // A2 F2 G2 E2
    constexpr double kBassSteps[8] = {0, 0, 12, 0, 0, 0, 7, 12};
    std::vector<Note> bass;
    for (int bar = 0; bar < kBars; ++bar)
        for (int step = 0; step < 8; ++step)
            bass.push_back(Note{(bar * 8 + step) * kEighth, kEighth * 0.8,
                                kRoots[bar] + kBassSteps[step], 0.45f});
    Timbre bassTone;
    bassTone.wave = Wave::SawSquare;
    bassTone.attack = 0.003;
    bassTone.decay = 0.12;
    bassTone.sustain = 0.5;
    bassTone.release = 0.01;
    bassTone.cutoff = 500;
    bassTone.cutoffSweep = 700;
    playNotes(out, bassTone, bass, true);

    // (MIDI note or rest, length in eighths), two bars a line.
    struct Step {
        int midi;
        int eighths;
    };
    constexpr int kRest = -1;
    const std::vector<Step> melody = {
        {69, 2}, {72, 2}, {76, 2}, {74, 1}, {72, 1}, {72, 2}, {69, 2}, {65, 3}, {kRest, 1},
        {67, 2}, {71, 2}, {74, 2}, {72, 1}, {71, 1}, {71, 2}, {68, 2}, {64, 3}, {kRest, 1},
        {76, 2}, {74, 1}, {72, 1}, {74, 2}, {76, 2}, {77, 2}, {76, 1}, {74, 1}, {72, 4},
        {74, 2}, {72, 1}, {71, 1}, {67, 2}, {71, 2}, {68, 2}, {71, 2}, {76, 3}, {kRest, 1}};
    std::vector<Note> lead;
    int position = 0;
    for (const Step& s : melody) {
        if (s.midi != kRest)
            lead.push_back(
                Note{position * kEighth, s.eighths * kEighth * 0.85, double(s.midi), 0.25f});
        position += s.eighths;
    }
    Timbre leadTone;
    leadTone.wave = Wave::SawSquare;
    leadTone.attack = 0.005;
    leadTone.decay = 0.1;
    leadTone.sustain = 0.7;
    leadTone.release = 0.025;
    leadTone.cutoff = 2200;
    leadTone.cutoffSweep = 1500;
    leadTone.vibratoHz = 5.5;
    leadTone.vibratoDepth = 0.006;
    leadTone.vibratoDelay = 0.15;
    playNotes(out, leadTone, lead, true);

    saturate(out, 1.2f);
    normalize(out, 0.85f);
    return out;
}

}  // namespace

const std::vector<Sound>& sounds() {
    static const std::vector<Sound> all = {
        {"footsteps", footSteps},
        {"shoot", shoot},
        {"victory", victory},
        {"defeat", defeat},
        {"winning_cheer", winningCheer},
        {"broken_biscuit", brokenBiscuit},
        {"glass_breaking", glassBreaking},
        {"jump", jump},
        {"screaming", screaming},
        {"tug_of_war", tugOfWar},
    };
    return all;
}

}  // namespace synth
