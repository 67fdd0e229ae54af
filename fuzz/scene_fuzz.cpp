// Scene files: bytes parsed for the running game's world and spawned into it the way the asset
// store switches scenes, then a frame of the game run over what came in.
#include "fuzz/fuzz_game.h"

#include "engine/scene/fields.h"
#include "engine/scene/scene_data.h"

namespace fuzz::scene {

void run(const std::uint8_t* data, std::size_t size) {
    ff::App& app = game();
    ff::World& world = app.world();
    const std::string shown = "data/scenes/fuzz.json";
    try {
        const ff::SceneData scene =
            ff::parseScene(ff::parseJson(text(data, size), shown), shown, &app.assets(), world);
        std::vector<ff::GameObject*> roots;
        world.replaceScene(ff::ActiveScene{"Fuzz", -1}, [&] { roots = ff::spawn(world, scene); });
        require(roots.size() == scene.roots.size(), "a scene spawns one object per root");
        for (std::size_t i = 0; i < roots.size(); ++i)
            require(roots[i]->name() == scene.roots[i].name, "a spawned root keeps its name");
        app.step();
    } catch (const ff::DataError&) {
    }
    removeNewRoots();
}

const Target target("scene", run);

}  // namespace fuzz::scene
