// The engine's showcase for end-to-end tests of engine features through the running game: a
// scene of 3D props (a crate on a timeline, a glass pane, a falling ball, an animated warden,
// sparkles) under a UI (a title panel, a coin bar, lights, a bar and a button that plays a
// sound), in a data directory of its own. The checked-in files are copied into the test's
// directory together with the two sounds and the warden's controller from the game's data, so
// that the catalogue stays inside one directory.
#pragma once

#include <filesystem>

namespace fftest {

inline std::filesystem::path demoData(const std::filesystem::path& into) {
    namespace fs = std::filesystem;
    fs::copy(FIVEFOLD_DEMO_DATA_DIR, into, fs::copy_options::recursive);
    for (const char* file : {"audio/tug_of_war.wav", "audio/victory.wav", "animation/warden.json"}) {
        fs::create_directories((into / file).parent_path());
        fs::copy_file(fs::path(FIVEFOLD_DATA_DIR) / file, into / file);
    }
    return into;
}

}  // namespace fftest
