// The asset catalogue: bytes written as catalog.json of a data directory and read by a new asset
// store on the running game's world, as a run reads its catalogue at start.
#include "fuzz/fuzz_game.h"

#include "engine/assets/asset_store.h"

#include <fstream>

namespace fuzz::catalogue {

void run(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = scratch() / "catalogue";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "catalog.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ff::World& world = game().world();
    try {
        ff::AssetStore store(world, dir);
        for (const std::string& scene : world.settings().scenes)
            for (const std::string& type : store.typesOf(scene))
                require(!store.keyProblem(scene, type), "a key can be loaded as each of its types");
    } catch (const ff::DataError&) {
    }
}

const Target target("catalogue", run);

}  // namespace fuzz::catalogue
