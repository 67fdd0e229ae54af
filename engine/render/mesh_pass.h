// Drawing the scene's meshes: every primitive uploaded once (and once more coarse, for the
// shadow map) and drawn instanced; the sun's shadow map, then the lit opaque and transparent
// batches.
#pragma once

#include <array>

#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/scene_collect.h"
#include "engine/render/textures.h"

namespace ff {

class MeshPass {
public:
    // 512 texels across the fitted view suit the soft, stylised shadows through the filter;
    // 1024 looked the same in the race and cost a software rasteriser 5% more of its frame.
    static constexpr int kShadowMapSize = 512;

    explicit MeshPass(GlApi api);

    // Once per frame, before drawing: the frame's instances into the GPU's buffer.
    void upload(const SceneFrame& frame);
    // The casters into the shadow map; leaves the shadow framebuffer bound.
    void renderShadows(const SceneFrame& frame, RenderStats& stats);
    // One view's batches (the main camera's or an overlay's) into the bound framebuffer, with
    // its depth buffer.
    void renderOpaque(const CameraFrame& camera, const LightFrame& light,
                      const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                      RenderStats& stats);
    void renderTransparent(const CameraFrame& camera, const LightFrame& light,
                           const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                           RenderStats& stats);

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices;
        GlBuffer indices;
        GLsizei indexCount = 0;
    };
    // The lit shader, built with and without a material texture (sampling a white texel
    // costs a software rasteriser dearly over a whole screen).
    struct LitProgram {
        GlProgram program;
        GLint viewProjection = -1, shadows = -1, lightViewProjection = -1, shadowNormalOffset = -1,
              toLight = -1, lightColor = -1, ambient = -1, cameraPosition = -1, fog = -1,
              fogColor = -1, fogDepth = -1;
    };
    static LitProgram buildLit(GlApi api, bool textured);
    const LitProgram& litFor(const DrawBatch& batch) const {
        return batch.texture ? textured_ : plain_;
    }

    GpuMesh uploadMesh(PrimitiveShape shape, MeshDetail detail);
    void pointInstances(std::size_t first);
    void setLitUniforms(const LitProgram& lit, const CameraFrame& cam, const LightFrame& light);
    void drawLit(const CameraFrame& camera, const LightFrame& light,
                 const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                 RenderStats& stats);
    // Textures are bound only when given (the shadow pass needs none).
    void draw(const GpuMesh& mesh, const DrawBatch& batch, SpriteTextures* textures, int& counter,
              RenderStats& stats);

    std::array<GpuMesh, kPrimitiveShapeCount> meshes_;
    std::array<GpuMesh, kPrimitiveShapeCount> shadowMeshes_;  // the coarse ones
    StreamBuffer instances_;
    LitProgram plain_;
    LitProgram textured_;
    GlProgram depth_;
    GLint depthViewProjection_ = -1;
    GlTexture shadowMap_;
    GlFramebuffer shadowTarget_;
};

}  // namespace ff
