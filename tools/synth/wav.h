// Writing mono float samples as a 16-bit PCM WAV file.
#pragma once

#include "tools/synth/dsp.h"

#include <filesystem>

namespace synth {

// Samples are clamped to [-1, 1]. Throws std::runtime_error naming the file when it cannot be
// written.
void writeWav(const std::filesystem::path& path, const Samples& samples);

}  // namespace synth
