// Template files (prefabs): bytes parsed for the running game's world, then copied into it the
// way game code instantiates a template it holds.
#include "fuzz/fuzz_game.h"

#include "engine/scene/fields.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_data.h"

namespace {

void run(const std::uint8_t* data, std::size_t size) {
    ff::App& app = fuzz::game();
    const std::string shown = "data/templates/fuzz.json";
    try {
        const ff::Template source = ff::parseTemplate(ff::parseJson(fuzz::text(data, size), shown),
                                                      shown, &app.assets(), app.world());
        fuzz::require(source.roots.size() == 1, "a template holds exactly one object");
        const ff::GameObject& copy = ff::instantiate(app.world(), source);
        fuzz::require(copy.name() == source.roots.front().name, "a copy is named like its template");
    } catch (const ff::DataError&) {
    }
    fuzz::removeNewRoots();
}

const fuzz::Target target("template", run);

}  // namespace
