// Shader bodies. The look is bright and soft: wrapped lambert from the sun, a sky-tinted
// ambient, a faint rim, shadows that only dim the sun's share, then fog by depth. The
// primitives are low-poly (planes come as a grid) and light changes slowly over a face, so it
// is all worked out at the vertices: a software rasteriser pays for every value a pixel reads,
// so pixels only look up the shadow and the texture.
#include "engine/render/shaders.h"

namespace ff::shaders {

// Holds the GLSL bodies in vertex and fragment pairs; each varying, and the TEXTURED switch, must
// agree across a pair. Mesh lighting is split at the vertices into vLit, which stays in shadow,
// and vShadowed, which the fragment shader scales by the shadow map and adds. A face turned
// straight to the sun has facing 1, so the sun term is full: 35% of it goes to vLit and 65% to
// vShadowed. With uShadows at 0 all of it is in vLit. The sky and smoothing passes build their
// triangle from gl_VertexID and read no attributes.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec3 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
uniform int uShadows;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec4 uFogDepth;  // dotted with (world, 1): how far into the fog, 0 at its start, 1 at its end
uniform vec4 uFogColor;
// The light times the material where the sun is shadowed (alpha: the material's), and what the
// sun adds where it is not: shadows take up to 65% of its share from faces turned to it.
out vec4 vLit;
out vec3 vShadowed;
#ifdef TEXTURED
out vec3 vOver;  // emission and rim, over the texture
out vec2 vUv;
#endif
out vec3 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    float facing = dot(n, uToLight);
    vec3 sun = uLightColor * clamp(facing * 0.8 + 0.2, 0.0, 1.0);
    float shadowable = uShadows != 0 && facing > 0.0 ? 0.65 : 0.0;
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    // The rim brightens where the surface turns away from the eye.
    float edge = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    vec3 rim = edge * edge * edge * 0.125 * (ambient + uLightColor);
    // Fog by depth along the view: what the fog hides is taken from every term and its colour
    // added to the light.
    float fog = uFog != 0 ? clamp(dot(uFogDepth, world), 0.0, 1.0) : 0.0;
    float clear = 1.0 - fog;
    vLit = vec4(aColor.rgb * (ambient + sun * (1.0 - shadowable)) * clear, aColor.a);
    vShadowed = aColor.rgb * sun * shadowable * clear;
#ifdef TEXTURED
    vOver = (aEmission + rim) * clear + uFogColor.rgb * fog;
    vUv = vec2(aUv.x, 1.0 - aUv.y);
#else
    vLit.rgb += (aEmission + rim) * clear + uFogColor.rgb * fog;
#endif
    // The sun's projection is orthographic, so its coordinates interpolate linearly.
    vec3 offset = world.xyz + n * uShadowNormalOffset;
    vShadow = (uLightViewProjection * vec4(offset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// Emission, rim and fog colour are already in vLit for plain meshes; for textured ones they come
// in vOver and are added after the texel, so the sprite does not tint them. The small depth bias
// keeps a surface from shadowing itself through rounding. The product of steps is 1 only inside
// the map, so elsewhere mix() returns 1. The shadow sampler needs a depth texture with comparison
// enabled.
const char* const kMeshFragment = R"(
in vec4 vLit;
in vec3 vShadowed;
#ifdef TEXTURED
in vec3 vOver;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
out vec4 fragColor;

// One filtered tap: it compares the 2x2 texels around the point and blends the answers, which
// softens the shadow's edge over a texel. Outside the map is sunlit.
float sunVisibility() {
    vec2 inside = step(vec2(0.0), vShadow.xy) * step(vShadow.xy, vec2(1.0));
    float lit = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015));
    return mix(1.0, lit, inside.x * inside.y);
}

void main() {
    vec3 light = vLit.rgb;
    if (uShadows != 0) light += vShadowed * sunVisibility();
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    fragColor = vec4(texel.rgb * light + vOver, texel.a * vLit.a);
#else
    fragColor = vec4(light, vLit.a);
#endif
}
)";

// Uses locations 0 and 3 as the mesh shader does, so the same buffers serve both. The matrix
// uniform must hold the value the mesh pass gets, or its lookups land on the wrong texels. The
// brackets make this two matrix-vector products instead of a costlier matrix-matrix one.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Depth is written without any shader output, but GLSL ES programs do not link without a fragment
// shader.
const char* const kShadowFragment = R"(
void main() {}
)";

// The corners are (-1,-1), (3,-1) and (-1,3), which cover the whole -1 to 1 square. At y = 3 the
// mix factor is 2, and mix() does not clamp, so the top corner extrapolates and the factor is
// still exactly 1 at the screen's top edge. Depth comes out as 1, so a GL_LESS test against a
// buffer cleared to 1 would reject the sky.
const char* const kSkyVertex = R"(
uniform vec4 uTop;
uniform vec4 uBottom;
out vec3 vColor;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // Linear in y, so interpolating the corners' colours gives the gradient exactly.
    vColor = mix(uBottom.rgb, uTop.rgb, p.y * 0.5 + 0.5);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The same covering triangle as the sky's, with no varyings: the fragment shader gets its
// coordinates from gl_FragCoord times uTexel, which lands on texel centres. As an example of its
// blend, a black pixel with one white neighbour gets 0.25 * 0.75 = 0.1875 of it, with two 0.375,
// and with four the cap of 0.5.
const char* const kSmoothVertex = R"(
void main() {
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
)";

// Each pixel looks at its four neighbours. Where brightness steps, the pixel is blended with
// the neighbour across the step, the more the more of its neighbours lie across it: along a
// straight run of a staircase one of four does, at its corners two.
const char* const kSmoothFragment = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 cm = texture(uScene, uv).rgb;
    vec3 cn = textureOffset(uScene, uv, ivec2(0, 1)).rgb;
    vec3 cs = textureOffset(uScene, uv, ivec2(0, -1)).rgb;
    vec3 ce = textureOffset(uScene, uv, ivec2(1, 0)).rgb;
    vec3 cw = textureOffset(uScene, uv, ivec2(-1, 0)).rgb;
    float m = dot(cm, kLuma);
    float n = dot(cn, kLuma);
    float s = dot(cs, kLuma);
    float e = dot(ce, kLuma);
    float w = dot(cw, kLuma);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    float range = hi - lo;
    // A step that runs along x changes brightness more up and down than sideways.
    bool alongX = abs(n + s - 2.0 * m) >= abs(e + w - 2.0 * m);
    float before = alongX ? s : w;
    float after = alongX ? n : e;
    vec3 across = abs(before - m) >= abs(after - m) ? (alongX ? cs : cw) : (alongX ? cn : ce);
    float beyond = clamp(abs(0.25 * (n + s + e + w) - m) / max(range, 1e-4), 0.0, 1.0);
    // Flat areas and faint steps stay as they are.
    float blend = range < max(0.05, hi * 0.15) ? 0.0 : min(0.5, beyond * 0.75);
    fragColor = vec4(mix(cm, across, blend), 1.0);
}
)";

// Positions are only projected here, so each quad's corners must already be in world space and
// turned to the camera when uploaded.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Opaque up to 0.6 from the centre, half faded at 0.8 and gone at 1, so a quad's corners do not
// show. Only alpha fades, so blending must weight the colour by source alpha.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Maps pixels to clip space with y growing upwards: on an 800 pixel wide screen x = 0, 400 and 800
// become -1, 0 and 1. Depth is constant, so overlap has to follow draw order.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A white texel leaves the vertex colour as it is, and white text with coverage in alpha takes the
// tint.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace ff::shaders
