// Drawing the scene's meshes: every primitive uploaded once (and once more coarse, for the
// shadow map) and drawn instanced; the sun's shadow map, then the lit opaque and transparent
// batches.
#pragma once

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/scene_collect.h"
#include "engine/render/textures.h"

#include <array>

namespace ff {

class MeshPass {
public:
    static constexpr int kShadowMapSize = 2048;

    explicit MeshPass(GlApi api);

    // Once per frame, before drawing: the frame's instances into the GPU's buffer.
    void upload(const SceneFrame& frame);
    // The casters into the shadow map; leaves the shadow framebuffer bound.
    void renderShadows(const SceneFrame& frame, RenderStats& stats);
    // Into the bound framebuffer, with its depth buffer.
    void renderOpaque(const SceneFrame& frame, SpriteTextures& textures, RenderStats& stats);
    void renderTransparent(const SceneFrame& frame, SpriteTextures& textures, RenderStats& stats);

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices;
        GlBuffer indices;
        GLsizei indexCount = 0;
    };
    struct LitUniforms {
        GLint viewProjection, texture, shadowMap, shadows, lightViewProjection, shadowTexel,
            shadowNormalOffset, toLight, lightColor, ambient, cameraPosition, fog, fogColor, fogRange;
    };

    GpuMesh uploadMesh(PrimitiveShape shape, MeshDetail detail);
    void pointInstances(std::size_t first);
    void setLitUniforms(const SceneFrame& frame);
    // Textures are bound only when given (the shadow pass needs none).
    void draw(const GpuMesh& mesh, const DrawBatch& batch, SpriteTextures* textures, int& counter,
              RenderStats& stats);

    std::array<GpuMesh, kPrimitiveShapeCount> meshes_;
    std::array<GpuMesh, kPrimitiveShapeCount> shadowMeshes_;  // the coarse ones
    StreamBuffer instances_;
    GlProgram lit_;
    GlProgram depth_;
    LitUniforms u_{};
    GLint depthViewProjection_ = -1;
    GlTexture shadowMap_;
    GlFramebuffer shadowTarget_;
};

}  // namespace ff
