// Scene and template files: parsing them into a description tree, validated in full at parse
// time, and spawning that tree into the world.
//
// A scene file:
//   {"objects": [
//     {"name": "Warden",            required
//      "id": "warden",              names the object for {"object": "warden"} in this file
//      "tag": "Untagged",           one of the project's tags
//      "active": true,
//      "survive": false,            only on top-level objects: kept when the scene is replaced
//      "position": [0, 0, 0],       local, like the rotation and the scale
//      "rotation": [0, 0, 0],       Euler degrees, applied about z, then x, then y
//      "scale": [1, 1, 1],
//      "components": [
//        {"type": "SomeType",       required: a registered component type
//         "enabled": true,
//         "fields": {"speed": 2.5, "target": {"object": "goal"}}}],
//      "children": [ ...objects... ]}]}
// A template file holds one object: {"template": { ...object... }}.
// Every key but "name" (and a component's "type") is optional; unknown keys are errors.
//
// Field values by type: bool, int (32 bits), float, double, string; vec2/vec3/vec4 as arrays
// of numbers; quat as [x, y, z, w]; enums by name; lists as arrays; Ref<GameObject> and
// Ref<SomeComponent> as {"object": "<id>"} or null (a component reference means the first
// component of that type on the object); TemplateRef as {"template": "<key>"}; AssetRef<T> as
// {"asset": "<key>"}. Object references stay inside their file: in a copy of a template they
// point into the copy.
#pragma once

#include "engine/scene/fields.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/world.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ff {

struct ComponentDesc {
    const ComponentType* type = nullptr;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();  // validated
    nlohmann::json::json_pointer fieldsPath;           // where they are in the file
};

struct ObjectDesc {
    std::string name;
    std::string id;  // empty: no reference can name it
    std::string tag = "Untagged";
    bool active = true;
    bool survive = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// A parsed and validated scene or template file.
struct Blueprint {
    std::string file;  // as shown in messages
    std::vector<ObjectDesc> roots;
    TemplateLinks templates;  // every template its fields name
};

struct SceneData : Blueprint {};

// Exactly one root.
struct Template : Blueprint {};

// Parse a file's JSON for world (its component types and its project's tags), checking
// everything a spawn relies on; file names it in errors. Asset and template references are
// checked against assets (an error without one); templates they name are loaded with the file.
// Throws DataError.
SceneData parseScene(const nlohmann::json& document, const std::string& file, AssetStore* assets,
                     const World& world);
Template parseTemplate(const nlohmann::json& document, const std::string& file, AssetStore* assets,
                       const World& world);

// Creates the blueprint's objects last among parent's children (or the active scene's roots),
// with their components, binds every field, then runs the creation hooks in hierarchy order.
// "survive" applies to roots spawned without a parent. Returns the new roots.
std::vector<GameObject*> spawn(World& world, const Blueprint& blueprint,
                               GameObject* parent = nullptr);

}  // namespace ff
