// fivefold_synth OUTPUT_DIR NAME...: writes each named sound as OUTPUT_DIR/NAME.wav. The build
// runs it to make the game's sounds; naming a sound it does not know is an error.
#include "tools/synth/sounds.h"
#include "tools/synth/wav.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: fivefold_synth OUTPUT_DIR NAME...\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        const auto& all = synth::sounds();
        std::vector<const synth::Sound*> wanted;
        for (int i = 2; i < argc; ++i) {
            const std::string name = argv[i];
            auto it = std::find_if(all.begin(), all.end(),
                                   [&](const synth::Sound& s) { return s.file == name; });
            if (it == all.end()) {
                std::cerr << "fivefold_synth: unknown sound \"" << name << "\" (known:";
                for (const synth::Sound& s : all) std::cerr << ' ' << s.file;
                std::cerr << ")\n";
                return 1;
            }
            wanted.push_back(&*it);
        }
        std::vector<std::future<void>> jobs;  // a thread a sound: the build waits for the slowest
        for (const synth::Sound* sound : wanted)
            jobs.push_back(std::async(std::launch::async, [sound, &dir] {
                synth::writeWav(dir / (std::string(sound->file) + ".wav"), sound->render());
            }));
        for (auto& job : jobs) job.get();
    } catch (const std::exception& e) {
        std::cerr << "fivefold_synth: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
