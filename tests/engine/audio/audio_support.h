// Helpers for the audio tests: WAV files written by hand, clips of a chosen length, and a
// backend that records what it is asked to do.
#pragma once

#include "engine/audio/audio_backend.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fftest {

// WAV fields are little-endian, so the low byte goes first: 0x1234 is written as 34 then 12.
inline void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
// The low half goes first, which keeps all four bytes little-endian: 0x00010002 becomes 02 00 01
// 00.
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A PCM WAV file's bytes: bits is 8 or 16, samples interleaved by channel.
inline std::string wavBytes(const std::vector<int>& samples, int rate, int channels,
                            int bits = 16) {
    const std::uint32_t bytesPer = static_cast<std::uint32_t>(bits / 8);
    const auto data = static_cast<std::uint32_t>(samples.size() * bytesPer);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte head: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's head make 36, plus the samples.
    put32(out, 36 + data);
    out += "WAVEfmt ";
    // The PCM form of the fmt chunk has a 16-byte body, and format tag 1 marks plain PCM.
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second: 44100 Hz mono at 16 bits gives 88200. The next field is the size of one
    // frame across all channels, here 2.
    put32(out, static_cast<std::uint32_t>(rate * channels) * bytesPer);
    put16(out, static_cast<std::uint16_t>(channels * bytesPer));
    put16(out, static_cast<std::uint16_t>(bits));
    out += "data";
    put32(out, data);
    for (int s : samples) {
        // 8-bit WAV samples are unsigned with silence at 128, so callers pass -128 to 127 for both
        // silence-centred forms and the shift maps it to 0 to 255. 16-bit samples stay signed.
        if (bits == 8)
            out.push_back(static_cast<char>(s + 128));
        else
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return out;
}

// A silent mono clip at 1000 Hz lasting seconds (whole milliseconds).
inline std::shared_ptr<const ff::AudioClip> clipOf(double seconds, std::string name = "Tone") {
    auto clip = std::make_shared<ff::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = 1000;
    clip->channels = 1;
    // Adding a half rounds to the nearest sample, so a product that lands at 289.9999 still gives
    // 290. The new samples are zero, which is silence.
    clip->samples.resize(static_cast<std::size_t>(seconds * 1000 + 0.5));
    // Taken from the sample count and not from the argument, so the two agree after rounding:
    // 0.0004 s gives no samples and a duration of 0.
    clip->duration = static_cast<double>(clip->samples.size()) / 1000.0;
    return clip;
}

// Carries nothing; it only gives prepare() a non-null handle to return.
struct RecordedHandle : ff::ClipHandle {};

// Records each call as text ("play 3 Tone loop=0 volume=0.5"); voices count up from 3.
class RecordingBackend final : public ff::AudioBackend {
public:
    std::vector<std::string> calls;

    std::string_view name() const override { return "recording"; }
    // Notes only the byte count and never decodes, so malformed bytes get a handle too.
    std::shared_ptr<const ff::ClipHandle> prepare(std::string_view bytes,
                                                  const std::string& shownAs) override {
        calls.push_back("prepare " + shownAs + " " + std::to_string(bytes.size()));
        return std::make_shared<RecordedHandle>();
    }
    // The text is built before the counter moves, so it names the voice returned: the first call
    // records "acquire 3" and returns 3. release() only records, so numbers are not reused.
    ff::Voice acquire() override {
        calls.push_back("acquire " + std::to_string(next_));
        return next_++;
    }
    void release(ff::Voice v) override { note("release", v); }
    void play(ff::Voice v, const ff::AudioClip& clip, bool loop, float volume) override {
        calls.push_back("play " + std::to_string(v) + " " + clip.name +
                        " loop=" + std::to_string(loop) + " volume=" + trimmed(volume));
    }
    void pause(ff::Voice v) override { note("pause", v); }
    void resume(ff::Voice v) override { note("resume", v); }
    void stop(ff::Voice v) override { note("stop", v); }
    void setVolume(ff::Voice v, float volume) override {
        calls.push_back("volume " + std::to_string(v) + " " + trimmed(volume));
    }
    void setLoop(ff::Voice v, bool loop, double remaining) override {
        calls.push_back("loop " + std::to_string(v) + " " + std::to_string(loop) +
                        " remaining=" + trimmed(static_cast<float>(remaining)));
    }
    // Kept as well as recorded, so masterVolume() gives back the last value set, or 1 before that.
    void setMasterVolume(float volume) override {
        calls.push_back("master " + trimmed(volume));
        master_ = volume;
    }
    float masterVolume() const override { return master_; }

private:
    void note(const char* what, ff::Voice v) {
        calls.push_back(std::string(what) + " " + std::to_string(v));
    }
    // std::to_string prints six decimals, so 0.5 comes as "0.500000" and is cut to "0.5", while 1
    // becomes "1." and then "1". The point stops the erase, so 10 keeps its own zero.
    static std::string trimmed(float x) {
        std::string s = std::to_string(x);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    ff::Voice next_ = 3;
    float master_ = 1.0f;
};

}  // namespace fftest
