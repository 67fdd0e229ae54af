// The RIFF/WAVE container with one "fmt " and one "data" chunk, written little-endian.
#include "tools/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace synth {
namespace {

// Turns float samples into a complete WAV image in memory, then puts it on disk in one step. The
// put helpers append integers low byte first whatever the host's byte order, with put32 built from
// two put16 calls. writeWav lays down the 44-byte header, appends each sample, and only then
// touches the file system.
void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

void writeWav(const std::filesystem::path& path, const Samples& samples) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kBlock = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlock);

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36: 100 samples give 200 data
    // bytes and 236 here.
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, kChannels);
    put32(bytes, kSampleRate);
    put32(bytes, kSampleRate * kBlock);
    put16(bytes, kBlock);
    put16(bytes, kBits);
    bytes += "data";
    put32(bytes, dataBytes);
    for (float x : samples) {
        // Scaling by 32767 keeps both ends inside int16: 1.0 gives 32767 and -1.0 gives -32767, so
        // -32768 never occurs.
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }

    // Written aside and renamed into place: builds in several trees share the output folder,
    // and a reader must never see half a file.
    std::filesystem::path partial = path;
    partial += ".part-" + std::to_string(std::random_device{}());
    {
        // The inner scope closes the stream before the rename.
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error(partial.string() + ": cannot write the file");
    }
    std::error_code ec;
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        throw std::runtime_error(path.string() + ": cannot replace the file");
    }
}

}  // namespace synth
