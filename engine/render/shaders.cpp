// Shader bodies. The look is bright and soft: wrapped lambert from the sun, a sky-tinted
// ambient, a faint rim, shadows that only dim the sun's share, then fog by distance. The
// primitives are low-poly and the sun's light changes slowly over a face, so it is worked out
// at the vertices; pixels look up the shadow and the texture and add the rim and the fog.
#include "engine/render/shaders.h"

namespace ff::shaders {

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
// The light times the material where the sun is shadowed (alpha: the material's), and what the
// sun adds where it is not: shadows take up to 65% of its share from faces turned to it.
out vec4 vLit;
out vec3 vShadowed;
#ifdef TEXTURED
out vec3 vEmission;  // over the texture
out vec2 vUv;
#endif
out vec3 vNormal;
out vec3 vShadow;
out vec3 vToEye;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(aNormalMatrix * aNormal);
    vNormal = n;
    vToEye = uCameraPosition - world.xyz;
    float facing = dot(n, uToLight);
    vec3 sun = uLightColor * clamp(facing * 0.8 + 0.2, 0.0, 1.0);
    float shadowable = uShadows != 0 && facing > 0.0 ? 0.65 : 0.0;
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vLit = vec4(aColor.rgb * (ambient + sun * (1.0 - shadowable)), aColor.a);
    vShadowed = aColor.rgb * sun * shadowable;
#ifdef TEXTURED
    vEmission = aEmission;
    vUv = aUv;
#else
    vLit.rgb += aEmission;
#endif
    // The sun's projection is orthographic, so its coordinates interpolate linearly.
    vec3 offset = world.xyz + n * uShadowNormalOffset;
    vShadow = (uLightViewProjection * vec4(offset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec4 vLit;
in vec3 vShadowed;
#ifdef TEXTURED
in vec3 vEmission;
in vec2 vUv;
uniform sampler2D uTexture;
#endif
in vec3 vNormal;
in vec3 vShadow;
in vec3 vToEye;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec4 uFogColor;
uniform vec2 uFogRange;  // where fog starts, and one over the distance it takes to thicken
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
    // The rim brightens where the surface turns away from the eye, which can change within a
    // face (the ground seen from above), so it is worked out here. The normal, unit at the
    // vertices, is not made unit again: over these faces it hardly shortens.
    float eyeDistance2 = dot(vToEye, vToEye);
    float toEyeScale = inversesqrt(max(eyeDistance2, 1e-8));
    float edge = 1.0 - clamp(dot(vNormal, vToEye) * toEyeScale, 0.0, 1.0);
    vec3 rim = edge * edge * edge * 0.125 * (uAmbient * (0.85 + 0.15 * vNormal.y) + uLightColor);
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec4 color = vec4(texel.rgb * light + vEmission + rim, texel.a * vLit.a);
#else
    vec4 color = vec4(light + rim, vLit.a);
#endif
    if (uFog != 0)
        color.rgb = mix(color.rgb, uFogColor.rgb,
                        clamp((eyeDistance2 * toEyeScale - uFogRange.x) * uFogRange.y, 0.0, 1.0));
    fragColor = color;
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* const kShadowFragment = R"(
void main() {}
)";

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

const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.6, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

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
