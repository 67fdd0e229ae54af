// The mesh renderer component: one unit primitive, scaled, with a flat material. Models are
// compositions of child objects that each carry one.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/visual/mesh.h"

namespace ff {

template <>
struct EnumNames<PrimitiveShape> {
    static constexpr std::pair<PrimitiveShape, const char*> names[] = {
        {PrimitiveShape::Box, "Box"},         {PrimitiveShape::Sphere, "Sphere"},
        {PrimitiveShape::Capsule, "Capsule"}, {PrimitiveShape::Cylinder, "Cylinder"},
        {PrimitiveShape::Cone, "Cone"},       {PrimitiveShape::Plane, "Plane"},
        {PrimitiveShape::Torus, "Torus"}};
};

// A renderer's look as one value, for code that switches looks (a pane lit for a hint and back).
// In data: {"color": [r, g, b, a], "emission": [r, g, b], "transparent": bool}, each optional.
struct Material {
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    bool transparent = false;
    bool operator==(const Material&) const = default;
};

template <>
struct FieldCodec<Material> {
    static void read(const nlohmann::json& j, Material& out, FieldContext& ctx);
};
template <>
struct FieldText<Material> {
    static std::string show(const Material& value);
};

class MeshRenderer : public Component {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1.0f};      // scale of the unit primitive, before the transform's
    glm::vec4 color{1.0f};     // alpha counts only when transparent
    std::string texture;       // a sprite name, or empty
    glm::vec3 emission{0.0f};  // added after lighting
    bool transparent = false;  // blended, drawn after opaque meshes, back to front
    bool castShadows = true;

    // The primitive's placement in the world: the object's matrix times the size.
    glm::mat4 modelMatrix() const;

    Material material() const { return {color, emission, transparent}; }
    void setMaterial(const Material& m) {
        color = m.color;
        emission = m.emission;
        transparent = m.transparent;
    }
};

}  // namespace ff
