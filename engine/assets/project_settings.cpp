// Reading data/project.json.
#include "engine/assets/project_settings.h"

#include "engine/scene/fields.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace ff {
namespace {

// Names in a list must be non-empty and distinct: a tag or scene listed twice is a mistake.
void checkNames(const std::vector<std::string>& names, const std::string& key, FieldContext& ctx) {
    auto scope = ctx.at(key);
    // The views point into names, which must not change while the set is in use.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto element = ctx.at(i);
        if (names[i].empty()) ctx.fail("expected a non-empty name");
        // insert reports false for a name already present, so "a", "b", "a" fails at index 2.
        if (!seen.insert(names[i]).second)
            ctx.fail(fmt::format("\"{}\" is listed twice", names[i]));
    }
}

}  // namespace

ProjectSettings loadProjectSettings(const std::filesystem::path& dataDir) {
    const std::string shown = dataFileLabel(dataDir, "project.json");
    const nlohmann::json document = parseJson(readTextFile(dataDir / "project.json", shown), shown);
    FieldContext ctx(shown);
    ctx.checkKeys(document, {"tags", "scenes"});
    ProjectSettings settings;
    if (readMember(document, "tags", settings.tags, ctx)) checkNames(settings.tags, "tags", ctx);
    if (readMember(document, "scenes", settings.scenes, ctx))
        checkNames(settings.scenes, "scenes", ctx);
    // "Untagged" goes in front when absent, so a lone "Enemy" becomes "Untagged", "Enemy"; if
    // listed, it keeps its place. Adding it after checkNames cannot create a duplicate.
    if (std::find(settings.tags.begin(), settings.tags.end(), "Untagged") == settings.tags.end())
        settings.tags.insert(settings.tags.begin(), "Untagged");
    return settings;
}

std::string dataFileLabel(const std::filesystem::path& dataDir,
                          const std::filesystem::path& relative) {
    // Only the last folder name is kept: "game/data/" with "project.json" gives
    // "data/project.json". Normalising first turns "data/." into "data/", which the next line can
    // handle.
    std::filesystem::path dir = dataDir.lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();  // "data/" names the folder "data"
    return (dir.filename() / relative).generic_string();
}

}  // namespace ff
