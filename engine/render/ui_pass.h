// Drawing the UI draw list on top of the scene, in list order. Small images share one atlas
// texture, so consecutive items draw together unless their clip rectangles differ.
#pragma once

#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/lru_cache.h"
#include "engine/render/render_stats.h"
#include "engine/render/text.h"
#include "engine/render/text_key.h"
#include "engine/render/textures.h"
#include "engine/render/ui_atlas.h"
#include "engine/render/ui_draw.h"
#include "engine/render/ui_geometry.h"

namespace ff {

class UiPass {
public:
    UiPass(GlApi api, TextEngine& text);
    void render(std::span<const UiDrawItem> items, glm::ivec2 screen, SpriteTextures& sprites,
                RenderStats& stats);

private:
    // Where an item's pixels come from.
    struct Source {
        GLuint texture;
        glm::vec4 uv;        // the region of the texture, (u0, v0, u1, v1)
        glm::vec2 size;      // of the image, in pixels
        bool solid = false;  // a plain colour: every vertex reads the atlas's white texel
    };
    struct Batch {
        GLuint texture;
        std::optional<glm::ivec4> scissor;
        std::size_t first;
        std::size_t count;
    };
    // A texture of its own for text too wide for the atlas.
    struct TextTexture {
        GlTexture texture;
        glm::vec2 size{0.0f};
    };

    std::optional<Source> quadSource(const UiQuad& quad, SpriteTextures& sprites,
                                     RenderStats& stats);
    std::optional<Source> textSource(const UiText& text, RenderStats& stats);
    AtlasRegion atlasRegion(const std::string& key, const Image& image, RenderStats& stats);
    void add(const Source& source, const std::optional<glm::ivec4>& scissor, std::size_t first);
    void flush(RenderStats& stats);

    TextEngine& text_;
    GlProgram program_;
    GLint screenSize_ = -1;
    GlVertexArray vao_;
    StreamBuffer vertices_;
    UiAtlas atlas_;
    glm::ivec2 screen_{1};
    std::vector<UiVertex> scratch_;
    std::vector<Batch> batches_;
    // Wide text textures the cache dropped this frame live until the frame's batches are drawn.
    std::vector<GlTexture> retired_;
    LruCache<TextKey, TextTexture> wideTexts_;
};

}  // namespace ff
