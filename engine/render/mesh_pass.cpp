// The mesh pass. Each primitive has one vertex array whose per-instance attributes read the
// shared instance buffer; a batch points them at its first instance (GL 3.3 and ES 3.0 have
// no base instance), then draws all its instances with one call.
#include "engine/render/mesh_pass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/shaders.h"

namespace ff {
namespace {

// Draws a SceneFrame with instancing, first into the sun's shadow map and then as lit batches that
// sample it. The constructor builds the programs, both detail levels of each primitive and the
// shadow target. In each frame upload() must come first, because a batch holds only a range within
// the shared instance buffer; renderShadows(), renderOpaque() and renderTransparent() follow in
// that order. The lit passes share drawLit(), and every batch ends in draw(). As renderShadows()
// binds its own framebuffer, the caller binds the view's target before the lit passes.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// OpenGL takes an offset into the bound buffer through a pointer parameter, hence the cast.
const void* byteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

MeshPass::LitProgram MeshPass::buildLit(GlApi api, bool textured) {
    LitProgram lit;
    lit.program = buildProgram(api, textured ? "textured mesh" : "mesh", shaders::kMeshVertex,
                               shaders::kMeshFragment, textured ? "#define TEXTURED\n" : "");
    const GLuint p = lit.program.id();
    // A uniform the linked program does not use yields -1, and OpenGL ignores values set at -1, so
    // the locations need no check.
    auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
    lit.viewProjection = at("uViewProjection");
    lit.shadows = at("uShadows");
    lit.lightViewProjection = at("uLightViewProjection");
    lit.shadowNormalOffset = at("uShadowNormalOffset");
    lit.toLight = at("uToLight");
    lit.lightColor = at("uLightColor");
    lit.ambient = at("uAmbient");
    lit.cameraPosition = at("uCameraPosition");
    lit.fog = at("uFog");
    lit.fogColor = at("uFogColor");
    lit.fogDepth = at("uFogDepth");
    // Sampler units are stored in the program, so setting them once is enough, but the program
    // must be in use. Unit 0 is where draw() binds the material texture and unit 1 is where
    // drawLit() binds the shadow map.
    glUseProgram(p);
    glUniform1i(at("uTexture"), 0);
    glUniform1i(at("uShadowMap"), 1);
    return lit;
}

MeshPass::MeshPass(GlApi api)
    : plain_(buildLit(api, false)),
      textured_(buildLit(api, true)),
      depth_(buildProgram(api, "shadow", shaders::kShadowVertex, shaders::kShadowFragment)) {
    // The shape's enum value is the array index here and in both passes, so the values must run
    // from 0 without gaps.
    for (int s = 0; s < kPrimitiveShapeCount; ++s) {
        meshes_[s] = uploadMesh(static_cast<PrimitiveShape>(s), MeshDetail::Full);
        shadowMeshes_[s] = uploadMesh(static_cast<PrimitiveShape>(s), MeshDetail::Coarse);
    }
    depthViewProjection_ = glGetUniformLocation(depth_.id(), "uLightViewProjection");

    shadowMap_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of a depth comparison instead of the depth. With linear
    // filtering the results of neighbouring texels can be blended, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowTarget_ = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.id(), 0);
    // The target has no colour attachment, so colour output and reading are turned off; OpenGL 3.3
    // would otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw RenderError("the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Interleaves the primitive's vertices and records their layout in a new vertex array. The
// instance attributes are only enabled here; pointInstances() gives them their addresses before
// each draw.
MeshPass::GpuMesh MeshPass::uploadMesh(PrimitiveShape shape, MeshDetail detail) {
    const Mesh mesh = buildPrimitive(shape, detail);
    // Sized by the positions, so the mesh must have at least as many normals and uvs.
    std::vector<MeshVertex> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh.positions[i], mesh.normals[i], mesh.uvs[i]};

    GpuMesh gpu{GlVertexArray::create(), GlBuffer::create(), GlBuffer::create(),
                static_cast<GLsizei>(mesh.indices.size())};
    glBindVertexArray(gpu.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be bound already; draw() then gets the
    // indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(shaders::attr::kPosition);
    glVertexAttribPointer(shaders::attr::kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(shaders::attr::kNormal);
    glVertexAttribPointer(shaders::attr::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(shaders::attr::kUv);
    glVertexAttribPointer(shaders::attr::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, uv)));
    // The instance attributes must fill this range without gaps, and no per-vertex attribute may
    // lie in it. A divisor of 1 steps them once per instance.
    for (GLuint a = shaders::attr::kModel; a <= shaders::attr::kEmission; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

// Writes into the bound vertex array, so draw() binds that first. A matrix takes one attribute per
// column: for instance 10, column 2 of the model starts at 10 * sizeof(MeshInstance), plus the
// offset of model, plus 32 bytes.
void MeshPass::pointInstances(std::size_t first) {
    const GLsizei stride = sizeof(MeshInstance);
    const std::size_t base = first * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            shaders::attr::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
            byteOffset(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            shaders::attr::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
            byteOffset(base + offsetof(MeshInstance, normalMatrix) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(shaders::attr::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(shaders::attr::kEmission, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(MeshInstance, emission)));
}

void MeshPass::upload(const SceneFrame& frame) {
    instances_.upload(frame.instances.data(), frame.instances.size() * sizeof(MeshInstance));
}

// The caller chooses which statistic counter stands for. A batch of 8 instances adds 1 to
// drawCalls and 8 to the counter.
void MeshPass::draw(const GpuMesh& mesh, const DrawBatch& batch, SpriteTextures* textures,
                    int& counter, RenderStats& stats) {
    glBindVertexArray(mesh.vao.id());
    pointInstances(batch.first);
    // drawLit() passes textures only for a batch that has a texture, so get() is not asked for a
    // missing one.
    if (textures) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures->get(batch.texture));
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    counter += static_cast<int>(batch.count);
}

void MeshPass::renderShadows(const SceneFrame& frame, RenderStats& stats) {
    if (!frame.light.shadowViewProjection || frame.casters.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget_.id());
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_BLEND);
    // The scissor box and the depth mask limit glClear as well, so both are set before the clear
    // below.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Closed shapes cast with their far sides, which keeps lit faces from shadowing themselves
    // and spares the rasteriser half the triangles; one-sided planes cast with both faces.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces such as
    // planes, which cast with their near faces, do not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_.id());
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(*frame.light.shadowViewProjection));
    for (const DrawBatch& batch : frame.casters) {
        if (batch.shape == PrimitiveShape::Plane) glDisable(GL_CULL_FACE);
        draw(shadowMeshes_[static_cast<int>(batch.shape)], batch, nullptr, stats.shadowCasters,
             stats);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
    // The lit passes do not touch the polygon offset, so leaving it on would shift their depths
    // too.
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void MeshPass::setLitUniforms(const LitProgram& lit, const CameraFrame& cam,
                              const LightFrame& light) {
    glUseProgram(lit.program.id());
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    glUniform3fv(lit.toLight, 1, glm::value_ptr(light.toLight));
    glUniform3fv(lit.lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(lit.ambient, 1, glm::value_ptr(light.ambient));
    glUniform3fv(lit.cameraPosition, 1, glm::value_ptr(cam.position));
    glUniform1i(lit.fog, cam.fog ? 1 : 0);
    glUniform4fv(lit.fogColor, 1, glm::value_ptr(cam.fogColor));
    // Fog thickens linearly with depth along the view, from fogStart to fogEnd.
    const float perMetre = 1.0f / std::max(cam.fogEnd - cam.fogStart, 0.001f);
    // Packs the fog ramp into one plane, so that a dot product with (position, 1) gives the fog
    // amount before clamping. With a unit forward, fogStart 20 and fogEnd 120, perMetre is 0.01
    // and a point 70 ahead gets (70 - 20) * 0.01 = 0.5. The 0.001 floor above avoids dividing by
    // zero when start and end meet.
    const glm::vec4 fogDepth(cam.forward * perMetre,
                             -(glm::dot(cam.position, cam.forward) + cam.fogStart) * perMetre);
    glUniform4fv(lit.fogDepth, 1, glm::value_ptr(fogDepth));
    const bool shadows = light.shadowViewProjection.has_value();
    glUniform1i(lit.shadows, shadows ? 1 : 0);
    if (shadows) {
        // glm indexes by column first, so m[0][0], m[1][0] and m[2][0] form the first row.
        const glm::mat4& m = *light.shadowViewProjection;
        // World size of a shadow texel: the projection maps 2 / |row| world units onto the map.
        const float worldPerTexel = 2.0f / glm::length(glm::vec3(m[0][0], m[1][0], m[2][0])) /
                                    static_cast<float>(kShadowMapSize);
        glUniformMatrix4fv(lit.lightViewProjection, 1, GL_FALSE, glm::value_ptr(m));
        // One and a half texels in world units: a row of length 0.02 spans 100 units, so a texel
        // is 100 / 512, about 0.195, and the offset about 0.293.
        glUniform1f(lit.shadowNormalOffset, worldPerTexel * 1.5f);
    }
}

// Opaque batches come untextured first (see SceneCollector), so the program seldom changes.
void MeshPass::drawLit(const CameraFrame& camera, const LightFrame& light,
                       const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                       RenderStats& stats) {
    // Uniform values stay with their program, so both are filled up front and the loop can switch
    // between them with glUseProgram alone.
    setLitUniforms(plain_, camera, light);
    setLitUniforms(textured_, camera, light);
    // The shadow map stays on unit 1 throughout, since draw() selects unit 0 before binding a
    // material texture.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.id());
    // No program has id 0, so the first batch always selects its own, whichever one
    // setLitUniforms() left in use.
    GLuint current = 0;
    for (const DrawBatch& batch : batches) {
        const LitProgram& lit = litFor(batch);
        if (lit.program.id() != current) glUseProgram(current = lit.program.id());
        draw(meshes_[static_cast<int>(batch.shape)], batch, batch.texture ? &textures : nullptr,
             stats.meshes, stats);
    }
    glBindVertexArray(0);
}

// Sets all the depth, blend and culling state it relies on, as the pass before may have left it
// otherwise. With no batches it returns before touching any.
void MeshPass::renderOpaque(const CameraFrame& camera, const LightFrame& light,
                            const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                            RenderStats& stats) {
    if (batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // see Mesh: outward-facing triangles are clockwise in this frame
    glCullFace(GL_BACK);
    drawLit(camera, light, batches, textures, stats);
}

// Runs after the opaque pass: its surfaces are tested against that depth but do not write their
// own, so they cannot hide one another. Batches blend in the order given, so the order of the list
// affects the picture.
void MeshPass::renderTransparent(const CameraFrame& camera, const LightFrame& light,
                                 const std::vector<DrawBatch>& batches, SpriteTextures& textures,
                                 RenderStats& stats) {
    if (batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that coverage adds up properly: 0.5 over an opaque 1 stays 0.5 + 1 *
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    drawLit(camera, light, batches, textures, stats);
    // Depth writes go back on because a later glClear would otherwise leave the depth buffer as it
    // was.
    glDepthMask(GL_TRUE);
}

}  // namespace ff
