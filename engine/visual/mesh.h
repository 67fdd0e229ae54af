// Meshes built in code: the unit primitives every MeshRenderer draws, low-poly, with normals
// that suit each shape (flat on boxes and caps, smooth on round surfaces).
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

namespace ff {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Torus };
inline constexpr int kPrimitiveShapeCount = 7;

// Coarse meshes have half the steps around and along round shapes, for the shadow map, where
// the outline is blurred anyway. Their corners are corners of the full meshes.
enum class MeshDetail { Full, Coarse };

// Triangles wind so that cross(b - a, c - a) points out of the surface. In the left-handed
// world frame that is clockwise as seen from outside, which the renderer treats as the front.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // v = 0 at the bottom of the texture
    std::vector<std::uint32_t> indices;
};

// The unit primitives fit the cube from -0.5 to 0.5 on every axis, centred on the origin:
// Box; Sphere (radius 0.5); Cylinder and Cone (radius 0.5, axis along y, the cone's tip up);
// Plane (1 x 1 in x and z at y = 0, facing +y, one-sided); Torus (in the x-z plane, outer
// radius 0.5, tube radius 0.15). The Capsule alone is 1 wide and 2 tall (y from -1 to 1), so
// its caps are hemispheres at the default size.
Mesh buildPrimitive(PrimitiveShape shape, MeshDetail detail = MeshDetail::Full);

// The radius of a sphere about the origin that holds the primitive.
float primitiveBoundingRadius(PrimitiveShape shape);

}  // namespace ff
