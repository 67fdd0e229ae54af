// Audio clips: a sound's decoded 16-bit samples, read from a WAV file, plus the form the audio
// backend plays it in (none in headless runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class AudioBackend;

// What a backend makes of a clip so that it can play it (a mixer chunk); released with the clip.
struct ClipHandle {
    virtual ~ClipHandle() = default;
};

struct AudioClip {
    std::string name;                          // the catalogue key it was loaded under
    int sampleRate = 0;                        // frames per second
    int channels = 0;                          // samples per frame
    std::vector<std::int16_t> samples;         // interleaved by channel
    double duration = 0.0;                     // seconds
    std::shared_ptr<const ClipHandle> handle;  // the backend's; none when it makes no sound

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Decodes a 16-bit PCM WAV file's bytes into a clip called name; with a backend, the clip also
// gets the backend's handle. Throws DataError naming shownAs (the file as messages show it).
std::shared_ptr<const AudioClip> decodeAudioClip(std::string_view wavBytes, std::string name,
                                                 const std::string& shownAs, AudioBackend* backend);

}  // namespace ff
