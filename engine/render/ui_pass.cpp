// The UI pass: geometry for the list goes into one buffer, then batches draw it. When the
// atlas fills up mid-list, what is queued is drawn first and the atlas starts over.
#include "engine/render/ui_pass.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/shaders.h"

namespace ff {
namespace {

// The pixels a clip rectangle covers, grown outwards to whole pixels; none when it covers none.
std::optional<glm::ivec4> scissorFor(const glm::vec4& clip) {
    // Written as a negation so that a NaN size is rejected too.
    if (!(clip.z > 0.0f && clip.w > 0.0f)) return std::nullopt;
    constexpr float kFar = 1 << 24;  // far off any screen, and still exact in a float
    // Clamped before the cast, because converting a float outside int's range is undefined.
    auto pixel = [&](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    const glm::ivec2 lo(pixel(std::floor(clip.x)), pixel(std::floor(clip.y)));
    // The far edge is rounded from the sum, not from the width alone: x = 10.6 with width 5.6 ends
    // at 16.2, so pixels 10 to 17 are covered.
    const glm::ivec2 hi(pixel(std::ceil(clip.x + clip.z)), pixel(std::ceil(clip.y + clip.w)));
    if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
    return glm::ivec4(lo, hi - lo);
}

// Atlas keys: sprites by revision (unique across the library) and text by what rasterised it.
std::string spriteKey(const Sprite& sprite) {
    // A changed revision gives a new key, so the changed image is added afresh; the old region
    // stays unused until the atlas is cleared. The leading letter keeps sprite and text keys
    // apart.
    return fmt::format("s{}:{}", sprite.revision, sprite.name);
}

std::string textKey(const TextKey& key) {
    return fmt::format("t{}{}:{}", key.pixels, key.bold ? "b" : "", key.text);
}

constexpr glm::vec4 kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};

}  // namespace

// Batches hold only texture ids, so the eviction callback moves the texture to retired_ to keep it
// alive until render() has drawn them. The text engine is kept by reference and must outlive the
// pass.
UiPass::UiPass(GlApi api, TextEngine& text)
    : text_(text),
      program_(buildProgram(api, "ui", shaders::kUiVertex, shaders::kUiFragment)),
      wideTexts_(32,
                 [this](TextTexture& evicted) { retired_.push_back(std::move(evicted.texture)); }) {
    screenSize_ = glGetUniformLocation(program_.id(), "uScreenSize");
    glUseProgram(program_.id());
    glUniform1i(glGetUniformLocation(program_.id(), "uTexture"), 0);
    vao_ = GlVertexArray::create();
    glBindVertexArray(vao_.id());
    // Each attribute pointer records the buffer bound at the time of the call, so this binding has
    // to come first.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

// Can flush and empty scratch_, so call it before an item's vertices are appended. Regions
// obtained earlier are stale once it has cleared the atlas.
AtlasRegion UiPass::atlasRegion(const std::string& key, const Image& image, RenderStats& stats) {
    if (auto region = atlas_.find(key)) return *region;
    if (auto region = atlas_.add(key, image)) return *region;
    // Queued vertices still refer to the old atlas contents and must be drawn before new uploads
    // overwrite them.
    flush(stats);
    atlas_.clear();
    return *atlas_.add(key, image);  // fits: an empty atlas holds any image up to kMaxImage
}

std::optional<UiPass::Source> UiPass::quadSource(const UiQuad& quad, SpriteTextures& sprites,
                                                 RenderStats& stats) {
    // Plain quads use the atlas texture as well, so they can share a batch with sprites.
    if (!quad.sprite) return Source{atlas_.texture(), kWholeTexture, quad.size, true};
    const Image& image = quad.sprite->image;
    if (image.width > UiAtlas::kMaxImage || image.height > UiAtlas::kMaxImage ||
        !usableImage(image))
        return Source{sprites.get(quad.sprite), kWholeTexture, quad.size};  // white when unusable
    return Source{atlas_.texture(), atlasRegion(spriteKey(*quad.sprite), image, stats).uv,
                  quad.size};
}

// Looks in the atlas, then among the wide textures, and rasterises only when both miss. No source
// means there is nothing to draw.
std::optional<UiPass::Source> UiPass::textSource(const UiText& text, RenderStats& stats) {
    const TextKey key(text.text, text.pixelSize, text.bold);
    const std::string name = textKey(key);
    if (auto region = atlas_.find(name)) return Source{atlas_.texture(), region->uv, region->size};
    if (const TextTexture* wide = wideTexts_.find(key)) {
        // An entry without a texture marks text that was too large, so it is neither rasterised
        // nor logged again while it stays cached.
        if (!wide->texture) return std::nullopt;
        return Source{wide->texture.id(), kWholeTexture, wide->size};
    }
    const Image image = text_.rasterize(text.text, text.pixelSize, text.bold);
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    if (image.width <= UiAtlas::kMaxImage && image.height <= UiAtlas::kMaxImage) {
        const AtlasRegion region = atlasRegion(name, image, stats);
        return Source{atlas_.texture(), region.uv, region.size};
    }
    TextTexture entry;
    if (usableImage(image)) {
        entry.texture = uploadTexture(image);
        entry.size = {static_cast<float>(image.width), static_cast<float>(image.height)};
    } else {
        log::warn(
            "the text \"{}\" at {} px is {}x{} pixels, more than the largest texture ({}); not "
            "drawn",
            key.text, key.pixels, image.width, image.height, maxTextureSize());
    }
    // The entry has been moved from, so its texture and size are read from the stored one.
    const TextTexture& stored = wideTexts_.insert(key, std::move(entry));
    if (!stored.texture) return std::nullopt;
    return Source{stored.texture.id(), kWholeTexture, stored.size};
}

void UiPass::add(const Source& source, const std::optional<glm::ivec4>& scissor,
                 std::size_t first) {
    const std::size_t count = scratch_.size() - first;
    if (count == 0) return;
    for (std::size_t i = first; i < scratch_.size(); ++i) {
        glm::vec2& uv = scratch_[i].uv;
        uv = source.solid
                 ? atlas_.white()
                 : glm::vec2(source.uv.x, source.uv.y) +
                       uv * glm::vec2(source.uv.z - source.uv.x, source.uv.w - source.uv.y);
    }
    // Only the last batch may grow, which keeps list order and keeps its vertices contiguous. Two
    // plain quads of 6 vertices with equal clips become one batch of 12.
    if (!batches_.empty() && batches_.back().texture == source.texture &&
        batches_.back().scissor == scissor) {
        batches_.back().count += count;
        return;
    }
    batches_.push_back({source.texture, scissor, first, count});
}

void UiPass::flush(RenderStats& stats) {
    if (batches_.empty()) return;
    glBindVertexArray(vao_.id());
    vertices_.upload(scratch_.data(), scratch_.size() * sizeof(UiVertex));
    glUseProgram(program_.id());
    glUniform2f(screenSize_, static_cast<float>(screen_.x), static_cast<float>(screen_.y));
    // List order alone decides what covers what, so depth must not reject anything.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.scissor->x, b.scissor->y, b.scissor->z, b.scissor->w);
        } else {
            // The previous batch may have left the test on.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    // Scissoring also limits glClear, so it must not stay on for later passes.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    stats.uiTriangles += static_cast<int>(scratch_.size() / 3);
    // After a flush in mid-list, the next item's first index starts again from 0.
    scratch_.clear();
    batches_.clear();
}

void UiPass::render(std::span<const UiDrawItem> items, glm::ivec2 screen, SpriteTextures& sprites,
                    RenderStats& stats) {
    screen_ = screen;
    scratch_.clear();
    batches_.clear();
    for (const UiDrawItem& item : items) {
        std::optional<glm::ivec4> scissor;
        if (item.clip) {
            scissor = scissorFor(*item.clip);
            // Skipped before its source is looked up, so a fully clipped item costs no rasterising
            // and no atlas space.
            if (!scissor) continue;
        }
        const bool isQuad = item.kind == UiDrawItem::Kind::Quad;
        // Must come before first is taken: finding the source may flush, which empties scratch_
        // and would leave an older index past its end.
        const std::optional<Source> source =
            isQuad ? quadSource(item.quad, sprites, stats) : textSource(item.text, stats);
        if (!source) continue;
        const std::size_t first = scratch_.size();
        appendQuadGeometry(scratch_, isQuad ? item.quad : textQuad(item.text, source->size));
        add(*source, scissor, first);
    }
    flush(stats);
    // Only now has every batch that may name these textures been drawn.
    retired_.clear();
}

}  // namespace ff
