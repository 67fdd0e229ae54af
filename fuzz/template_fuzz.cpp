// Template files (prefabs): bytes parsed for the running game's world, then copied into it the
// way game code instantiates a template it holds, and a frame of the game run over the copy.
#include "fuzz/fuzz_game.h"

#include "engine/scene/fields.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_data.h"

namespace fuzz::template_file {

void run(const std::uint8_t* data, std::size_t size) {
    ff::App& app = game();
    const std::string shown = "data/templates/fuzz.json";
    try {
        const ff::Template source = ff::parseTemplate(ff::parseJson(text(data, size), shown),
                                                      shown, &app.assets(), app.world());
        require(source.roots.size() == 1, "a template holds exactly one object");
        const ff::GameObject& copy = ff::instantiate(app.world(), source);
        require(copy.name() == source.roots.front().name, "a copy is named like its template");
        app.step();
    } catch (const ff::DataError&) {
    }
    removeNewRoots();
}

const Target target("template", run);

}  // namespace fuzz::template_file
