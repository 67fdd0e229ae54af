// Copying a template into the scene, for code that holds a template (a TemplateRef field)
// without reading template files: the template's contents, and with them the JSON library,
// stay in engine/scene/scene_data.h.
#pragma once

namespace ff {

class GameObject;
class World;
struct Template;

// A copy of the template, named like it, whose hooks have run by the time it is returned.
GameObject& instantiate(World& world, const Template& source, GameObject* parent = nullptr);

}  // namespace ff
