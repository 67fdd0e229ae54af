// Project settings from data/project.json, and how files of the data directory are named in
// messages.
#pragma once

#include "engine/scene/world.h"

#include <filesystem>
#include <string>

namespace ff {

// <dataDir>/project.json: {"tags": ["Untagged", ...], "scenes": ["<scene key>", ...]}, both
// optional; "Untagged" is added when missing. Throws DataError naming the file and JSON path.
ProjectSettings loadProjectSettings(const std::filesystem::path& dataDir);

// A file of the data directory as messages show it: "data/scenes/boot.json".
std::string dataFileLabel(const std::filesystem::path& dataDir,
                          const std::filesystem::path& relative);

}  // namespace ff
