// Shader bodies. The look is bright and soft: wrapped lambert from the sun, a sky-tinted
// ambient, a faint rim, shadows that only dim the sun's share, then fog by distance.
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec3 vShadow;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    // The sun's projection is orthographic, so its coordinates interpolate linearly.
    vec3 offset = world.xyz + normalize(vNormal) * uShadowNormalOffset;
    vShadow = (uLightViewProjection * vec4(offset, 1.0)).xyz * 0.5 + 0.5;
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec3 vShadow;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

// 3x3 texel PCF from four filtered taps: each compares and blends a 2x2 block, and taps half
// a texel off the centre cover the 3x3 block with tent weights. Outside the map is sunlit.
float sunVisibility() {
    vec2 inside = step(vec2(0.0), vShadow.xy) * step(vShadow.xy, vec2(1.0));
    float h = 0.5 * uShadowTexel;
    float z = vShadow.z - 0.0015;
    float lit = 0.25 * (texture(uShadowMap, vec3(vShadow.x - h, vShadow.y - h, z)) +
                        texture(uShadowMap, vec3(vShadow.x + h, vShadow.y - h, z)) +
                        texture(uShadowMap, vec3(vShadow.x - h, vShadow.y + h, z)) +
                        texture(uShadowMap, vec3(vShadow.x + h, vShadow.y + h, z)));
    return mix(1.0, lit, inside.x * inside.y);
}

void main() {
    vec3 n = normalize(vNormal);
#ifdef TEXTURED
    vec4 albedo = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#else
    vec4 albedo = vColor;
#endif
    float facing = dot(n, uToLight);
    float sun = clamp(facing * 0.8 + 0.2, 0.0, 1.0);
    if (uShadows != 0 && facing > 0.0) sun *= mix(0.35, 1.0, sunVisibility());
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float edge = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    float rim = edge * edge * edge * 0.25;
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 color = albedo.rgb * (ambient + uLightColor * sun) + rim * (ambient + uLightColor) * 0.5;
    color += vEmission;
    if (uFog != 0) {
        float into = length(uCameraPosition - vWorld) - uFogRange.x;
        float thick = clamp(into / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, thick);
    }
    fragColor = vec4(color, albedo.a);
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
