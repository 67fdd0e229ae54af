// What the developer inspector shows, gathered from a world as plain values: the hierarchy, the
// selected object with its components' fields (through the types' reflection), the saved keys,
// the newest log lines and the panels the game adds. Needs no window, so it is tested headless;
// the drawer only lays it out. Also the edit of a simple field, through the field's own reader.
#pragma once

#include "engine/core/log.h"
#include "engine/devtools/dev_tools.h"
#include "engine/scene/handle.h"
#include "engine/scene/registry.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class Component;
class World;

struct InspectorNode {
    SlotId id;
    std::string name;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    std::vector<InspectorNode> children;
};

struct InspectorComponent {
    SlotId id;
    std::string type;
    bool enabled = true;
    std::vector<ShownField> fields;
};

struct InspectorObject {
    SlotId id;
    std::string name;
    std::string tag;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    // Local position, rotation (Euler degrees) and scale, then the world position.
    std::vector<ShownField> transform;
    std::vector<InspectorComponent> components;
};

struct InspectorModel {
    std::string scene;
    // The active scene's roots in order, then the objects that survive scene loads.
    std::vector<InspectorNode> hierarchy;
    std::optional<InspectorObject> selected;  // none when nothing (alive) is selected
    std::vector<InspectorRow> saved;          // every key of the save store, in key order
    std::vector<log::Line> log;               // newest first
    std::vector<InspectorPanel> panels;       // the game's, in the order it added them
};

// The window's tabs in order: the objects, the game's panels, the save store, the log.
inline constexpr const char* kObjectsTab = "Objects";
inline constexpr const char* kSaveTab = "Save";
inline constexpr const char* kLogTab = "Log";
std::vector<std::string> inspectorTabs(const InspectorModel& model);

// Lines the log panel keeps; the log's own record is longer.
inline constexpr std::size_t kInspectorLogLines = 200;

// Everything the inspector shows now. A world without a save store shows no saved keys; a panel
// source that throws shows its error as the panel's one row.
InspectorModel gatherInspector(const World& world, const Inspector& inspector);

// Writes value (a JSON bool, number or string) into the component's named field through the
// field's reader, so its checks apply; as scene files are read, a value is tried on a scratch
// component of the type first. Returns what was wrong ("" when it was written): an unknown
// field or the reader's complaint, and then the field keeps its value.
std::string editField(Component& component, std::string_view field, const nlohmann::json& value);

}  // namespace ff
