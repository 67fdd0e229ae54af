// The unit primitives. Round shapes are surfaces of revolution about y, swept from a profile;
// a new strip in the profile starts a hard edge (a cylinder's caps meet its side at one).
#include "engine/visual/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>

namespace ff {
namespace {

class MeshBuilder {
public:
    std::uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        mesh_.positions.push_back(position);
        mesh_.normals.push_back(glm::normalize(normal));
        mesh_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
    }

    // Winds the triangle to face the way its vertex normals point; drops degenerate ones
    // (where a swept profile touches the axis, two corners coincide).
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = mesh_.positions;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, face) < 1e-12f) return;
        const auto& n = mesh_.normals;
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    Mesh take() { return std::move(mesh_); }

private:
    Mesh mesh_;
};

// One point of a profile in the (radius, y) half-plane, with its normal there.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (radial, y)
    float v;
};
using Strip = std::vector<ProfilePoint>;

// Steps around the y axis of the round shapes: few, for the low-poly look and a software
// rasteriser's sake (a couple of hundred meshes a frame, each drawn twice with shadows). The
// coarse meshes take every other step, so they lie inside the full ones.
constexpr int kSegments = 12;

int steps(int full, MeshDetail detail) {
    return detail == MeshDetail::Coarse ? full / 2 : full;
}

// Direction about the y axis; angle 0 faces -z and the angle grows towards +x.
glm::vec3 around(float angle) {
    return {std::sin(angle), 0.0f, -std::cos(angle)};
}

void sweep(MeshBuilder& builder, const Strip& strip, int segments) {
    std::vector<std::uint32_t> previous;
    for (const ProfilePoint& point : strip) {
        std::vector<std::uint32_t> ring;
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 dir = around(u * glm::two_pi<float>());
            const glm::vec3 normal = dir * point.normal.x + glm::vec3(0.0f, point.normal.y, 0.0f);
            ring.push_back(builder.vertex(dir * point.radius + glm::vec3(0.0f, point.y, 0.0f),
                                          normal, {u, point.v}));
        }
        if (!previous.empty())
            for (int j = 0; j < segments; ++j)
                builder.quad(previous[j], previous[j + 1], ring[j + 1], ring[j]);
        previous = std::move(ring);
    }
}

Mesh sweepStrips(const std::vector<Strip>& strips, int segments) {
    MeshBuilder builder;
    for (const Strip& strip : strips) sweep(builder, strip, segments);
    return builder.take();
}

// Points on a circle arc of the profile plane, from angle `from` to `to` (radians); v runs
// from 0 at the bottom to 1 at the top of a shape `height` tall centred on the origin.
void arc(Strip& strip, glm::vec2 centre, float radius, float from, float to, int steps,
         float height) {
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 n{std::cos(a), std::sin(a)};
        const glm::vec2 p = centre + n * radius;
        strip.push_back({std::max(p.x, 0.0f), p.y, n, p.y / height + 0.5f});
    }
}

Mesh box() {
    MeshBuilder builder;
    const glm::vec3 normals[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Texture up is world up on the sides and +z on the top and bottom; right is the
        // viewer's right when facing the side from outside.
        const glm::vec3 up = n.y != 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::cross(n, up);
        const glm::vec3 c = n * 0.5f;
        auto corner = [&](float s, float t) {
            return builder.vertex(c + (right * (s - 0.5f) + up * (t - 0.5f)), n, {s, t});
        };
        builder.quad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
    }
    return builder.take();
}

// A grid, so that light and fog worked out at its corners follow the eye across a wide
// ground; the coarse plane, for the shadow map, is one quad.
Mesh plane(MeshDetail detail) {
    MeshBuilder builder;
    const int cells = detail == MeshDetail::Coarse ? 1 : 8;
    const glm::vec3 n{0, 1, 0};
    std::vector<std::uint32_t> corners;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const glm::vec2 st = glm::vec2(i, j) / static_cast<float>(cells);
            corners.push_back(builder.vertex({st.x - 0.5f, 0.0f, st.y - 0.5f}, n, st));
        }
    auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (cells + 1) + i)]; };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            builder.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return builder.take();
}

Mesh sphere(MeshDetail detail) {
    Strip strip;
    arc(strip, {0.0f, 0.0f}, 0.5f, glm::half_pi<float>(), -glm::half_pi<float>(), steps(8, detail),
        1.0f);
    return sweepStrips({strip}, steps(kSegments, detail));
}

Mesh capsule(MeshDetail detail) {
    Strip strip;
    arc(strip, {0.0f, 0.5f}, 0.5f, glm::half_pi<float>(), 0.0f, steps(4, detail), 2.0f);
    arc(strip, {0.0f, -0.5f}, 0.5f, 0.0f, -glm::half_pi<float>(), steps(4, detail), 2.0f);
    return sweepStrips({strip}, steps(kSegments, detail));
}

Mesh cylinder(MeshDetail detail) {
    const Strip top{{0.0f, 0.5f, {0, 1}, 1.0f}, {0.5f, 0.5f, {0, 1}, 1.0f}};
    const Strip side{{0.5f, 0.5f, {1, 0}, 1.0f}, {0.5f, -0.5f, {1, 0}, 0.0f}};
    const Strip bottom{{0.5f, -0.5f, {0, -1}, 0.0f}, {0.0f, -0.5f, {0, -1}, 0.0f}};
    return sweepStrips({top, side, bottom}, steps(kSegments, detail));
}

Mesh cone(MeshDetail detail) {
    const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f));
    const Strip side{{0.0f, 0.5f, slope, 1.0f}, {0.5f, -0.5f, slope, 0.0f}};
    const Strip bottom{{0.5f, -0.5f, {0, -1}, 0.0f}, {0.0f, -0.5f, {0, -1}, 0.0f}};
    return sweepStrips({side, bottom}, steps(kSegments, detail));
}

Mesh torus(MeshDetail detail) {
    constexpr float kRing = 0.35f;
    constexpr float kTube = 0.15f;
    const int tubeSteps = steps(8, detail);  // a multiple of 4, so the tube reaches its full height
    Strip strip;
    for (int i = 0; i <= tubeSteps; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(tubeSteps);
        const float a = v * glm::two_pi<float>();
        const glm::vec2 n{std::cos(a), std::sin(a)};
        strip.push_back({kRing + kTube * n.x, kTube * n.y, n, v});
    }
    return sweepStrips({strip}, steps(16, detail));
}

}  // namespace

Mesh buildPrimitive(PrimitiveShape shape, MeshDetail detail) {
    switch (shape) {
        case PrimitiveShape::Box:
            return box();
        case PrimitiveShape::Sphere:
            return sphere(detail);
        case PrimitiveShape::Capsule:
            return capsule(detail);
        case PrimitiveShape::Cylinder:
            return cylinder(detail);
        case PrimitiveShape::Cone:
            return cone(detail);
        case PrimitiveShape::Plane:
            return plane(detail);
        case PrimitiveShape::Torus:
            return torus(detail);
    }
    throw std::invalid_argument("buildPrimitive: unknown shape " +
                                std::to_string(static_cast<int>(shape)));
}

float primitiveBoundingRadius(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return 0.8661f;
        case PrimitiveShape::Sphere:
        case PrimitiveShape::Torus:
            return 0.5f;
        case PrimitiveShape::Capsule:
            return 1.0f;
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Cone:
        case PrimitiveShape::Plane:
            return 0.7072f;
    }
    return 1.0f;
}

}  // namespace ff
