// Signed distances of the painting shapes and the coverage loop that blends them into images.
#include "engine/ui/paint.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ff::paint {
namespace {

// Paints anti-aliased shapes into images. The shape builders pair a distance function with a
// bounding box, and grow, unite and subtract wrap those functions into new shapes. To paint, fill,
// border and shadow turn the distance at a pixel's centre into an amount from 0 to 1, and
// paintOver blends the Fill's colour, scaled by that amount, into the pixels of the box. Each call
// blends over what earlier calls left, so the order of painting matters.
Box around(glm::vec2 centre, float radius) { return Box{centre - radius, centre + radius}; }

Box boundsOf(const std::vector<glm::vec2>& points, float margin) {
    // Starts inside out so that the first point sets both corners.
    Box box{glm::vec2(std::numeric_limits<float>::max()),
            glm::vec2(std::numeric_limits<float>::lowest())};
    for (glm::vec2 p : points) {
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    box.min -= margin;
    box.max += margin;
    return box;
}

// The hot loops below use plain floats: painting runs at every start-up, debug builds too.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float len2 = abx * abx + aby * aby;
    // Position of the nearest point along the segment, clamped to its ends; a segment of zero
    // length uses a, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp((apx * abx + apy * aby) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = apx - abx * t, dy = apy - aby * t;
    return std::sqrt(dx * dx + dy * dy);
}

float distanceTo(glm::vec2 p, glm::vec2 centre) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct Rgba {
    float c[4];
};

// Projects p onto the line from a to b and mixes the colours by how far along it falls, clamped at
// both ends. When a equals b the result is the from colour.
Rgba colorAt(const Fill& paint, glm::vec2 p) {
    const float ax = paint.b.x - paint.a.x, ay = paint.b.y - paint.a.y;
    const float len2 = ax * ax + ay * ay;
    const float t = len2 > 0.0f
                        ? std::clamp(((p.x - paint.a.x) * ax + (p.y - paint.a.y) * ay) / len2, 0.0f, 1.0f)
                        : 0.0f;
    Rgba out;
    for (int i = 0; i < 4; ++i) out.c[i] = paint.from[i] + (paint.to[i] - paint.from[i]) * t;
    return out;
}

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Source-over on straight alpha.
void blend(std::uint8_t* px, const Rgba& src, float amount) {
    const float sa = src.c[3] * amount;
    const float da = static_cast<float>(px[3]) / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    for (int i = 0; i < 3; ++i) {
        const float dc = static_cast<float>(px[i]) / 255.0f;
        // The sum is weighted by alpha, so dividing by outA brings it back to straight colour.
        // White at amount 0.5 over opaque black gives 128, while over an empty pixel it stays full
        // white with alpha 128. The test avoids 0 / 0.
        px[i] = toByte(outA > 0.0f ? (src.c[i] * sa + dc * da * (1.0f - sa)) / outA : 0.0f);
    }
    px[3] = toByte(outA);
}

// Blends paint scaled by amount(p) over every pixel of box that lies in the image.
template <typename Amount>
void paintOver(Image& image, Box box, const Fill& paint, Amount&& amount) {
    // The box is rounded outwards and clipped to the image, with x1 and y1 exclusive, so shapes
    // may hang over the edges.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.min.y)));
    const int x1 = std::min(image.width, static_cast<int>(std::ceil(box.max.x)));
    const int y1 = std::min(image.height, static_cast<int>(std::ceil(box.max.y)));
    // Either condition makes colorAt the same everywhere, so one colour serves for every pixel.
    const bool flat = paint.a == paint.b || paint.from == paint.to;
    const Rgba flatColor = colorAt(paint, paint.a);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float a = amount(p);
            if (a <= 0.0f) continue;
            blend(image.pixel(x, y), flat ? flatColor : colorAt(paint, p), a);
        }
    }
}

// Full at half a pixel inside the edge, zero at half a pixel outside.
float ramp(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

Shape circle(glm::vec2 centre, float radius) {
    return Shape{[=](glm::vec2 p) { return distanceTo(p, centre) - radius; }, around(centre, radius)};
}

Shape ring(glm::vec2 centre, float outerRadius, float innerRadius) {
    // Measures from the circle midway between the two radii: for radii 10 and 6, a point 9 from
    // the centre gives |9 - 8| - 2 = -1, one pixel inside.
    const float mid = (outerRadius + innerRadius) * 0.5f;
    const float half = (outerRadius - innerRadius) * 0.5f;
    return Shape{[=](glm::vec2 p) { return std::abs(distanceTo(p, centre) - mid) - half; },
                 around(centre, outerRadius)};
}

Shape roundedRect(glm::vec2 min, glm::vec2 max, float radius) {
    const glm::vec2 centre = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    // Keeps corners from overlapping: a 40 by 20 rect asked for radius 30 gets 10.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    return Shape{[=](glm::vec2 p) {
                     // The absolute values fold all four corners into one. Both qx and qy are
                     // positive only in a corner region, where the distance is measured from the
                     // centre of the corner's arc; elsewhere the nearest straight side decides.
                     const float qx = std::abs(p.x - centre.x) - half.x + r;
                     const float qy = std::abs(p.y - centre.y) - half.y + r;
                     const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                     return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
                 },
                 Box{min, max}};
}

Shape polygon(std::vector<glm::vec2> points) {
    // Must be computed before points is moved into the lambda.
    const Box box = boundsOf(points, 0.0f);
    return Shape{[pts = std::move(points)](glm::vec2 p) {
                     float nearest = std::numeric_limits<float>::max();
                     bool inside = false;
                     // j trails i and starts at the last point, so the closing edge is included.
                     for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                         const glm::vec2 a = pts[j], b = pts[i];
                         nearest = std::min(nearest, segmentDistance(p, a, b));
                         // Even-odd crossings of a ray towards +x.
                         if ((b.y > p.y) != (a.y > p.y) &&
                             p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                             inside = !inside;
                     }
                     return inside ? -nearest : nearest;
                 },
                 box};
}

Shape stroke(std::vector<glm::vec2> points, float width) {
    const float half = width * 0.5f;
    const Box box = boundsOf(points, half);
    return Shape{[pts = std::move(points), half](glm::vec2 p) {
                     float nearest = std::numeric_limits<float>::max();
                     for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                         nearest = std::min(nearest, segmentDistance(p, pts[i], pts[i + 1]));
                     // A single point has no segment and becomes a round dot of diameter width.
                     if (pts.size() == 1) nearest = distanceTo(p, pts[0]);
                     return nearest - half;
                 },
                 box};
}

Shape grow(Shape shape, float by) {
    const Box box{shape.bounds.min - by, shape.bounds.max + by};
    return Shape{[d = std::move(shape.distance), by](glm::vec2 p) { return d(p) - by; }, box};
}

Shape unite(Shape a, Shape b) {
    const Box box{glm::min(a.bounds.min, b.bounds.min), glm::max(a.bounds.max, b.bounds.max)};
    return Shape{[da = std::move(a.distance), db = std::move(b.distance)](glm::vec2 p) {
                     return std::min(da(p), db(p));
                 },
                 box};
}

Shape subtract(Shape a, Shape b) {
    // Cutting b away can only remove points, so a's bounds still hold the result.
    const Box box = a.bounds;
    return Shape{[da = std::move(a.distance), db = std::move(b.distance)](glm::vec2 p) {
                     // Negating db swaps b's inside and outside; the larger value is negative only
                     // inside a and outside b.
                     return std::max(da(p), -db(p));
                 },
                 box};
}

Fill solid(glm::vec4 color) { return Fill{color, color, glm::vec2(0.0f), glm::vec2(0.0f)}; }

Fill gradient(glm::vec2 a, glm::vec4 from, glm::vec2 b, glm::vec4 to) {
    return Fill{from, to, a, b};
}

glm::vec4 hex(std::uint32_t rgb, float alpha) {
    return glm::vec4(static_cast<float>((rgb >> 16) & 0xff), static_cast<float>((rgb >> 8) & 0xff),
                     static_cast<float>(rgb & 0xff), 255.0f) /
               255.0f * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
}

float coverage(const Shape& shape, glm::vec2 p) { return ramp(shape.distance(p)); }

void fill(Image& image, const Shape& shape, const Fill& paint) {
    // The bounds hold only the inside, but the ramp reaches half a pixel past the edge, hence the
    // margin.
    const Box box{shape.bounds.min - 1.0f, shape.bounds.max + 1.0f};
    paintOver(image, box, paint, [&](glm::vec2 p) { return coverage(shape, p); });
}

void border(Image& image, const Shape& shape, float width, const Fill& paint) {
    const Box box{shape.bounds.min - 1.0f, shape.bounds.max + 1.0f};
    paintOver(image, box, paint, [&](glm::vec2 p) {
        const float d = shape.distance(p);
        // The first ramp fades at the shape's edge, the second at width pixels inside it. With
        // width 3, d = -1.5 gives 1, d = -3 gives 0.5 and d = -4 gives 0.
        return std::min(ramp(d), ramp(-d - width));
    });
}

void shadow(Image& image, const Shape& shape, glm::vec2 offset, float blur, glm::vec4 color) {
    // The fade runs from spread inside the edge to spread outside: blur 8 fades from -4 to 4. The
    // minimum of 1 keeps the division below from hitting zero.
    const float spread = std::max(blur, 1.0f) * 0.5f;
    const Box box{shape.bounds.min + offset - spread - 1.0f,
                  shape.bounds.max + offset + spread + 1.0f};
    paintOver(image, box, solid(color), [&](glm::vec2 p) {
        // Sampling at p - offset moves the shape by +offset.
        const float t = std::clamp((shape.distance(p - offset) + spread) / (2.0f * spread), 0.0f,
                                   1.0f);
        return 1.0f - t * t * (3.0f - 2.0f * t);
    });
}

}  // namespace ff::paint
