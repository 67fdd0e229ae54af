// The frame: scene gathering, the shadow map, opaque meshes, the background where they left
// it uncovered (sky gradient or clear colour), transparent meshes, particles, their edges
// smoothed on the way to the back buffer when anti-aliasing is on, then the UI, then each
// overlay camera's meshes in its viewport over the UI, then the UI of the canvases that sort
// above the overlays.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <span>

#include "engine/render/gl.h"
#include "engine/render/mesh_pass.h"
#include "engine/render/particle_pass.h"
#include "engine/render/scene_collect.h"
#include "engine/render/scene_target.h"
#include "engine/render/shaders.h"
#include "engine/render/textures.h"
#include "engine/render/ui_pass.h"

namespace ff {

struct Renderer::Impl {
    Impl(GlApi api, TextEngine& text, RenderSettings settings)
        : meshes(api),
          particlePass(api),
          ui(api, text),
          sky(buildProgram(api, "sky", shaders::kSkyVertex, shaders::kSkyFragment)) {
        skyTop = glGetUniformLocation(sky.id(), "uTop");
        skyBottom = glGetUniformLocation(sky.id(), "uBottom");
        if (settings.antiAliasing) target.emplace(api);
    }

    void clear(const SceneFrame& frame) {
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const glm::vec4 c =
            frame.hasCamera ? frame.camera.clearColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Drawn after the opaque meshes at the far plane, so only the pixels they left are shaded.
    void drawSky(const SceneFrame& frame) {
        if (!frame.hasCamera || frame.camera.clear != CameraClear::Sky) return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id());
        glUniform4fv(skyTop, 1, glm::value_ptr(frame.camera.skyTop));
        glUniform4fv(skyBottom, 1, glm::value_ptr(frame.camera.skyBottom));
        glBindVertexArray(emptyVao.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        ++stats.drawCalls;
    }

    // Straight into the back buffer over the UI: the viewport's depth starts afresh and its
    // colour stays, so the UI shows around and behind what the overlay draws.
    void drawOverlay(const OverlayFrame& overlay) {
        const glm::ivec4& v = overlay.viewport;
        glViewport(v.x, v.y, v.z, v.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.z, v.w);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        meshes.renderOpaque(overlay.camera, overlay.light, overlay.opaque, sprites, stats);
        meshes.renderTransparent(overlay.camera, overlay.light, overlay.transparent, sprites,
                                 stats);
        glDisable(GL_SCISSOR_TEST);
    }

    std::optional<SceneTarget> target;  // none: the scene goes straight to the back buffer
    SceneCollector collector;
    SpriteTextures sprites;
    MeshPass meshes;
    ParticlePass particlePass;
    UiPass ui;
    GlProgram sky;
    GLint skyTop = -1;
    GLint skyBottom = -1;
    GlVertexArray emptyVao = GlVertexArray::create();
    ParticleBatch particles;
    RenderStats stats;
};

Renderer::Renderer(GlApi api, TextEngine& text, glm::ivec2 screenSize, RenderSettings settings)
    : impl_(std::make_unique<Impl>(api, text, settings)) {
    resize(screenSize);
}

Renderer::~Renderer() = default;

void Renderer::resize(glm::ivec2 screenSize) {
    size_ = glm::max(screenSize, glm::ivec2(1));
}

ParticleBatch& Renderer::particles() {
    return impl_->particles;
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::renderFrame(const World& world, const UiDrawList& ui) {
    Impl& r = *impl_;
    r.stats = {};
    const SceneFrame& frame = r.collector.collect(world, glm::vec2(size_));
    r.meshes.upload(frame);
    r.meshes.renderShadows(frame, r.stats);

    // Without a camera there is no scene to smooth: the UI alone goes on the cleared screen.
    const bool smoothed = r.target && frame.hasCamera;
    if (smoothed) {
        r.target->bind(size_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size_.x, size_.y);
    }
    r.clear(frame);
    if (frame.hasCamera) {
        r.meshes.renderOpaque(frame.camera, frame.light, frame.opaque, r.sprites, r.stats);
        r.drawSky(frame);
        r.meshes.renderTransparent(frame.camera, frame.light, frame.transparent, r.sprites,
                                   r.stats);
        r.particlePass.render(r.particles, frame.camera, r.stats);
    }
    r.particles.clear();
    if (smoothed) {
        r.target->resolve();
        ++r.stats.drawCalls;
    }
    const std::span<const UiDrawItem> items(ui.items);
    const std::size_t below = std::min(ui.aboveOverlays, items.size());
    r.ui.render(items.first(below), size_, r.sprites, r.stats);
    for (const OverlayFrame& overlay : frame.overlays) r.drawOverlay(overlay);
    glViewport(0, 0, size_.x, size_.y);
    if (below < items.size()) r.ui.render(items.subspan(below), size_, r.sprites, r.stats);
}

Image Renderer::screenshot() const {
    Image bottomUp(size_.x, size_.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.rgba.data());
    // GL reads rows from the bottom up; images hold them from the top down.
    Image image(size_.x, size_.y);
    const std::size_t row = static_cast<std::size_t>(size_.x) * 4;
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(image.pixel(0, y), bottomUp.pixel(0, size_.y - 1 - y), row);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace ff
