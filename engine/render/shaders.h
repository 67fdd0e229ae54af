// The renderer's shader bodies, written in the subset GLSL 3.30 core and GLSL ES 3.00 share
// (explicit outputs, attribute locations only on vertex inputs); gl.h adds the version line.
#pragma once

namespace ff::shaders {

// Lit meshes: instanced unit primitives with a flat material, a shadow map and fog; with
// TEXTURED defined, the material's sprite too.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Depth only, into the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// The sky gradient, from one triangle that covers the screen at the far plane.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Edge smoothing: the scene's colour texture into the back buffer, from one triangle that
// covers the screen.
extern const char* const kSmoothVertex;
extern const char* const kSmoothFragment;
// Camera-facing particles, round and soft at the edge.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The UI in screen pixels.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Vertex attribute locations the mesh buffers are laid out for.
namespace attr {
inline constexpr unsigned kPosition = 0;
inline constexpr unsigned kNormal = 1;
inline constexpr unsigned kUv = 2;
inline constexpr unsigned kModel = 3;         // a mat4: four locations
inline constexpr unsigned kNormalMatrix = 7;  // a mat3: three locations
inline constexpr unsigned kColor = 10;
inline constexpr unsigned kEmission = 11;
}  // namespace attr

}  // namespace ff::shaders
