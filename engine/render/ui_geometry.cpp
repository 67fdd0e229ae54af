// UI geometry: each quad becomes convex cells (one, or nine when sliced) in the quad's own
// frame; fills clip the cells by half-planes, and the result is fanned into triangles, turned
// and moved onto the screen.
#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/render/image.h"

namespace ff {
namespace {

struct LocalVertex {
    glm::vec2 position;  // relative to the quad's centre, before rotation
    glm::vec2 uv;
};
using Polygon = std::vector<LocalVertex>;

// Keeps the part of the polygon where dot(normal, p) >= offset.
struct HalfPlane {
    glm::vec2 normal;
    float offset;
};

Polygon clip(const Polygon& polygon, const HalfPlane& plane) {
    Polygon out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const LocalVertex& a = polygon[i];
        const LocalVertex& b = polygon[(i + 1) % n];
        const float da = glm::dot(plane.normal, a.position) - plane.offset;
        const float db = glm::dot(plane.normal, b.position) - plane.offset;
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
        }
    }
    return out;
}

// Cell edges along one axis with their texture coordinates: two for a stretched quad, four
// for a sliced one. Borders are given in quad pixels and as fractions of the texture; they
// shrink proportionally when they would overlap.
struct Edges {
    std::vector<float> at;
    std::vector<float> uv;
};

Edges edges(float extent, glm::vec2 borderPixels, glm::vec2 borderUv, bool flipUv) {
    auto tex = [&](float t) { return flipUv ? 1.0f - t : t; };
    const float half = extent * 0.5f;
    const float total = borderPixels.x + borderPixels.y;
    if (!(total > 0.0f)) return {{-half, half}, {tex(0.0f), tex(1.0f)}};
    const float shrink = std::min(1.0f, extent / total);
    return {{-half, -half + borderPixels.x * shrink, half - borderPixels.y * shrink, half},
            {tex(0.0f), tex(borderUv.x), tex(1.0f - borderUv.y), tex(1.0f)}};
}

std::vector<Polygon> cells(const UiQuad& quad) {
    glm::vec4 border{0.0f};  // left, bottom, right, top in sprite pixels
    glm::vec2 texture{1.0f};
    if (quad.sliced && quad.sprite && quad.sprite->image.width > 0 &&
        quad.sprite->image.height > 0) {
        border = glm::max(quad.sprite->border, glm::vec4(0.0f));
        texture = {static_cast<float>(quad.sprite->image.width),
                   static_cast<float>(quad.sprite->image.height)};
    }
    const glm::vec4 pixels = border * std::max(quad.sliceScale, 0.0f);
    const Edges xs =
        edges(quad.size.x, {pixels.x, pixels.z}, glm::vec2(border.x, border.z) / texture.x, false);
    // Screen y grows upwards while image rows go down, so v runs from 1 at the bottom.
    const Edges ys =
        edges(quad.size.y, {pixels.y, pixels.w}, glm::vec2(border.y, border.w) / texture.y, true);

    std::vector<Polygon> out;
    for (std::size_t i = 0; i + 1 < xs.at.size(); ++i) {
        for (std::size_t j = 0; j + 1 < ys.at.size(); ++j) {
            if (xs.at[i + 1] <= xs.at[i] || ys.at[j + 1] <= ys.at[j]) continue;
            auto v = [&](std::size_t x, std::size_t y) {
                return LocalVertex{{xs.at[x], ys.at[y]}, {xs.uv[x], ys.uv[y]}};
            };
            out.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    }
    return out;
}

glm::vec2 direction(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

// Each region of a fill is an intersection of half-planes; a radial fill past half a turn
// needs two regions, since a wedge wider than half a turn is not convex.
std::vector<std::vector<HalfPlane>> fillRegions(const UiQuad& quad) {
    const float amount = std::clamp(quad.fillAmount, 0.0f, 1.0f);
    const glm::vec2 half = quad.size * 0.5f;
    switch (quad.fill) {
        case FillMethod::None:
            return {{}};
        case FillMethod::Horizontal:
            if (quad.fillOrigin == 1) return {{{{1.0f, 0.0f}, half.x - amount * quad.size.x}}};
            return {{{{-1.0f, 0.0f}, half.x - amount * quad.size.x}}};
        case FillMethod::Vertical:
            if (quad.fillOrigin == 1) return {{{{0.0f, 1.0f}, half.y - amount * quad.size.y}}};
            return {{{{0.0f, -1.0f}, half.y - amount * quad.size.y}}};
        case FillMethod::Radial360: {
            if (amount >= 1.0f) return {{}};
            const float start =
                glm::half_pi<float>() * static_cast<float>(std::clamp(quad.fillOrigin, 0, 3) - 1);
            const float sweep = amount * glm::two_pi<float>();
            std::vector<std::vector<HalfPlane>> regions;
            // Wedge from angle `low` anticlockwise to `high` (at most half a turn).
            auto wedge = [&](float low, float high) {
                const glm::vec2 a = direction(low);
                const glm::vec2 b = direction(high);
                regions.push_back({{{-a.y, a.x}, 0.0f}, {{b.y, -b.x}, 0.0f}});
            };
            const float first = std::min(sweep, glm::pi<float>());
            wedge(start - first, start);
            if (sweep > glm::pi<float>()) wedge(start - sweep, start - glm::pi<float>());
            return regions;
        }
    }
    return {{}};
}

void emit(std::vector<UiVertex>& out, const Polygon& polygon, const UiQuad& quad) {
    const float c = std::cos(quad.rotation);
    const float s = std::sin(quad.rotation);
    auto place = [&](const LocalVertex& v) {
        const glm::vec2 p{v.position.x * c - v.position.y * s, v.position.x * s + v.position.y * c};
        return UiVertex{quad.center + p, v.uv, quad.color};
    };
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(place(polygon[0]));
        out.push_back(place(polygon[i]));
        out.push_back(place(polygon[i + 1]));
    }
}

}  // namespace

void appendQuadGeometry(std::vector<UiVertex>& out, const UiQuad& quad) {
    if (!(quad.size.x > 0.0f && quad.size.y > 0.0f)) return;
    if (quad.fill != FillMethod::None && !(quad.fillAmount > 0.0f)) return;
    const auto regions = fillRegions(quad);
    for (const Polygon& cell : cells(quad)) {
        for (const auto& region : regions) {
            Polygon part = cell;
            for (const HalfPlane& plane : region) {
                part = clip(part, plane);
                if (part.size() < 3) break;
            }
            if (part.size() >= 3) emit(out, part, quad);
        }
    }
}

UiQuad textQuad(const UiText& text, glm::vec2 imageSize) {
    glm::vec2 offset{0.0f};  // of the image's centre from the box's, before rotation
    if (text.align == TextAlign::Left) offset.x = (imageSize.x - text.boxSize.x) * 0.5f;
    if (text.align == TextAlign::Right) offset.x = (text.boxSize.x - imageSize.x) * 0.5f;
    UiQuad quad;
    quad.size = imageSize;
    quad.color = text.color;
    quad.rotation = text.rotation;
    const float c = std::cos(text.rotation);
    const float s = std::sin(text.rotation);
    quad.center = text.center + glm::vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    if (text.rotation == 0.0f) {
        const glm::vec2 corner = glm::floor(quad.center - imageSize * 0.5f + 0.5f);
        quad.center = corner + imageSize * 0.5f;
    }
    return quad;
}

}  // namespace ff
