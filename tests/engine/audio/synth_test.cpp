// The game's synthesised sounds, as the build writes them into data/audio/: each is there with
// its length, audible, never reaching full scale, and the loops join without a jump.
#include "engine/audio/audio_clip.h"
#include "engine/scene/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// One row of the table below: file has no folder or extension, and loops picks which rule the end
// of the sound must meet.
struct SoundCase {
    const char* file;
    double seconds;
    bool loops;
};

class SynthSound : public ::testing::TestWithParam<SoundCase> {
protected:
    // Reads and decodes the file anew on each call. GetParam() works only inside a running
    // parameterised test, so this can't be called from elsewhere.
    std::shared_ptr<const ff::AudioClip> clip() const {
        const std::filesystem::path path = std::filesystem::path(FIVEFOLD_DATA_DIR) / "audio" /
                                           (std::string(GetParam().file) + ".wav");
        const std::string shown = "data/audio/" + std::string(GetParam().file) + ".wav";
        return ff::decodeAudioClip(ff::readTextFile(path, shown), GetParam().file, shown, nullptr);
    }
};

TEST_P(SynthSound, HasItsLengthAndIsAudibleWithoutClipping) {
    const auto sound = clip();
    EXPECT_EQ(sound->sampleRate, 44100);
    EXPECT_EQ(sound->channels, 1);
    // A millisecond at 44100 Hz allows about 44 samples either way.
    EXPECT_NEAR(sound->duration, GetParam().seconds, 0.001);
    int peak = 0;
    double energy = 0.0;
    for (std::int16_t s : sound->samples) {
        // Widened to int first, so -32768 has a positive counterpart, 32768, and then fails the
        // full-scale check.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
    }
    // Root mean square as a share of full scale. With no samples this is 0/0, a NaN, which fails
    // the comparison below instead of passing.
    const double rms = std::sqrt(energy / static_cast<double>(sound->samples.size())) / 32768.0;
    EXPECT_LT(peak, 32767) << "reaches full scale";
    // A quarter of full scale is 8192. The peak alone would let a single spike pass, so the mean
    // level is checked too.
    EXPECT_GT(peak, 32768 / 4) << "too quiet at its loudest";
    EXPECT_GT(rms, 0.02) << "close to silent";
}

TEST_P(SynthSound, LoopsJoinWithoutAJumpAndOneShotsEndInSilence) {
    const auto sound = clip();
    // Has to stop the test here, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(sound->samples.empty());
    const int first = sound->samples.front();
    const int last = sound->samples.back();
    if (GetParam().loops) {
        // On wrapping, the last sample is followed by the first, so their gap must stay under 655.
        // A one-shot is followed by silence, so its last sample alone must stay under 163.
        EXPECT_LT(std::abs(last - first), 32768 / 50) << "a click where the loop wraps";
    } else {
        EXPECT_LT(std::abs(last), 32768 / 200) << "cut off while still sounding";
    }
}

// Both tests run once for each row. The lambda makes the file name part of the test name, so names
// must be unique and hold only letters, digits and underscores. The last length works out at about
// 13.71 s.
INSTANTIATE_TEST_SUITE_P(
    Synth, SynthSound,
    ::testing::Values(SoundCase{"footsteps", 1.5, true}, SoundCase{"shoot", 0.6, false},
                      SoundCase{"victory", 2.0, false}, SoundCase{"defeat", 1.5, false},
                      SoundCase{"winning_cheer", 2.5, false},
                      SoundCase{"broken_biscuit", 0.4, false},
                      SoundCase{"glass_breaking", 1.2, false}, SoundCase{"jump", 0.4, false},
                      SoundCase{"screaming", 1.5, false},
                      SoundCase{"tug_of_war", 32 * 60.0 / 140.0, true}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.file); });

}  // namespace
