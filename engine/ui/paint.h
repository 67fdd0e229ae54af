// Painting helpers for sprites drawn by code: shapes given as signed distances, filled into an
// Image with coverage-based anti-aliasing and blended over what is there (straight alpha).
//
// Coordinates are image pixels from the top-left corner, y down: pixel (x, y) covers
// [x, x + 1) x [y, y + 1) and is sampled at its centre (x + 0.5, y + 0.5).
#pragma once

#include "engine/render/image.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace ff::paint {

struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// The signed distance in pixels from a point to the shape's edge (negative inside), and a box
// holding every point inside, so painting only visits the pixels that can change.
struct Shape {
    std::function<float(glm::vec2)> distance;
    Box bounds;
};

Shape circle(glm::vec2 centre, float radius);
Shape ring(glm::vec2 centre, float outerRadius, float innerRadius);
Shape roundedRect(glm::vec2 min, glm::vec2 max, float radius);
// A simple polygon in either winding.
Shape polygon(std::vector<glm::vec2> points);
// A polyline of the given width with round ends and joints (check marks, crosses, arrows).
Shape stroke(std::vector<glm::vec2> points, float width);
// Grown by `by` pixels on every side (shrunk when negative).
Shape grow(Shape shape, float by);
Shape unite(Shape a, Shape b);
// What is inside a and not inside b.
Shape subtract(Shape a, Shape b);

// A flat colour, or a linear gradient from `from` at point a to `to` at point b (flat beyond).
struct Fill {
    glm::vec4 from{1.0f};
    glm::vec4 to{1.0f};
    glm::vec2 a{0.0f};
    glm::vec2 b{0.0f};
};
Fill solid(glm::vec4 color);
Fill gradient(glm::vec2 a, glm::vec4 from, glm::vec2 b, glm::vec4 to);

// 0xRRGGBB as a colour.
glm::vec4 hex(std::uint32_t rgb, float alpha = 1.0f);

// The fraction of the pixel centred at p that the shape covers: a one-pixel ramp across the
// edge, 0.5 exactly on it.
float coverage(const Shape& shape, glm::vec2 p);

void fill(Image& image, const Shape& shape, const Fill& paint);
// A band `width` pixels wide just inside the shape's edge.
void border(Image& image, const Shape& shape, float width, const Fill& paint);
// A soft copy of the shape moved by offset and spread over `blur` pixels across its edge: a
// drop shadow, or with no offset a glow.
void shadow(Image& image, const Shape& shape, glm::vec2 offset, float blur, glm::vec4 color);

}  // namespace ff::paint
