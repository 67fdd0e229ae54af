// The unit primitives: sound index data, unit normals that point out of the surface, closed
// shapes without holes, the documented extents and the MeshRenderer's scene fields.
#include "engine/visual/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "engine/visual/mesh_renderer.h"
#include "engine/visual/visual_components.h"

namespace {

using ff::PrimitiveShape;

// Builds each listed primitive at both detail levels and checks the resulting arrays against a
// table of expected extents and volumes, then checks how MeshRenderer reads scene data and places
// its mesh. One table feeds both the parameterized suite and the closed-shape test, so a new row
// is picked up by both; the row also needs a suitable interior point from insidePoint, or the
// facing test judges it from the origin. Each test builds its own meshes and objects, so the tests
// share no mutable state and can run in any order.
struct ShapeCase {
    PrimitiveShape shape;
    const char* name;
    bool closed;
    float volume;    // of the smooth shape the mesh approximates
    glm::vec3 half;  // half extents
};

// Volumes follow from radius 0.5 and height 1: pi * 0.25 = 0.7854 for the cylinder, a third of
// that for the cone, and cylinder plus sphere for the capsule. The torus uses 2 * pi^2 * R * r^2
// with R = 0.35 and r = 0.15, whose sum is the 0.5 half extent.
const ShapeCase kShapes[] = {
    {PrimitiveShape::Box, "Box", true, 1.0f, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Sphere, "Sphere", true, 0.5236f, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Capsule, "Capsule", true, 0.7854f + 0.5236f, {0.5f, 1.0f, 0.5f}},
    {PrimitiveShape::Cylinder, "Cylinder", true, 0.7854f, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Cone, "Cone", true, 0.2618f, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Plane, "Plane", false, 0.0f, {0.5f, 0.0f, 0.5f}},
    {PrimitiveShape::Torus,
     "Torus",
     true,
     2.0f * 3.14159f * 3.14159f * 0.35f * 0.15f * 0.15f,
     {0.5f, 0.15f, 0.5f}},
};

// Where a normal at p should point away from: the axis for round shapes, the tube's ring for
// the torus, the centre otherwise.
glm::vec3 insidePoint(PrimitiveShape shape, glm::vec3 p) {
    switch (shape) {
        case PrimitiveShape::Torus: {
            const glm::vec2 r(p.x, p.z);
            // The vec2's y holds the world z. On the axis there is no direction to normalize, and
            // dividing by zero length would give NaN, so the centre is used there. A point at
            // (0.5, 0, 0) maps to (0.35, 0, 0).
            const glm::vec2 ring =
                glm::length(r) > 0.0f ? glm::normalize(r) * 0.35f : glm::vec2(0.0f);
            return {ring.x, 0.0f, ring.y};
        }
        case PrimitiveShape::Capsule:
            // The nearest point on the segment between the two cap centres: y = 0.8 gives 0.5,
            // while a point on the straight side keeps its own y and is judged horizontally.
            return {0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f};
        case PrimitiveShape::Plane:
            // A plane has no inside, so a point straight below stands in for one; only
            // upward-facing triangles then pass.
            return {p.x, -1.0f, p.z};
        default:
            return glm::vec3(0.0f);
    }
}

// t is an offset into the index array, not a triangle number, so callers step by 3. The result is
// left unnormalized: its direction follows the winding and its length is twice the triangle's
// area.
glm::vec3 faceNormal(const ff::Mesh& m, std::size_t t) {
    const glm::vec3& a = m.positions[m.indices[t]];
    const glm::vec3& b = m.positions[m.indices[t + 1]];
    const glm::vec3& c = m.positions[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
}

constexpr ff::MeshDetail kDetails[] = {ff::MeshDetail::Full, ff::MeshDetail::Coarse};

const char* nameOf(ff::MeshDetail detail) {
    return detail == ff::MeshDetail::Full ? "full" : "coarse";
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, IndexDataIsSound) {
    for (ff::MeshDetail detail : kDetails) {
        SCOPED_TRACE(nameOf(detail));
        const ff::Mesh m = ff::buildPrimitive(GetParam().shape, detail);
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_EQ(m.uvs.size(), m.positions.size());
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        // Low-poly: a phone draws a couple of hundred of these per frame.
        EXPECT_LT(m.indices.size() / 3, 300u);
    }
}

TEST_P(MeshShapes, VerticesAreFiniteWithinTheExtentsAndNormalsAreUnit) {
    const ShapeCase& c = GetParam();
    for (ff::MeshDetail detail : kDetails) {
        SCOPED_TRACE(nameOf(detail));
        const ff::Mesh m = ff::buildPrimitive(c.shape, detail);
        const float radius = ff::primitiveBoundingRadius(c.shape);
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            const glm::vec3& p = m.positions[i];
            const glm::vec3& n = m.normals[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << i;
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << i;
            EXPECT_LE(glm::length(p), radius + 1e-4f) << i;
            // This upper bound holds for both detail levels; it cannot notice a shape that is too
            // small, which is why the full mesh is measured again below.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_LE(std::abs(p[axis]), c.half[axis] + 1e-4f) << i;
            for (int axis = 0; axis < 2; ++axis) {
                EXPECT_GE(m.uvs[i][axis], -1e-5f);
                EXPECT_LE(m.uvs[i][axis], 1.0f + 1e-5f);
            }
        }
        if (detail == ff::MeshDetail::Coarse)
            continue;  // coarse round shapes fall short of the sides
        for (int axis = 0; axis < 3; ++axis) {
            float extent = 0.0f;
            // Takes the farthest vertex on either side of the axis. For the plane's y axis both
            // values are 0, so its vertices must all lie at height zero.
            for (const glm::vec3& p : m.positions) extent = std::max(extent, std::abs(p[axis]));
            EXPECT_NEAR(extent, c.half[axis], 1e-4f) << "axis " << axis;
        }
    }
}

TEST_P(MeshShapes, TrianglesFaceOutwardsWithTheirNormals) {
    const ShapeCase& c = GetParam();
    for (ff::MeshDetail detail : kDetails) {
        SCOPED_TRACE(nameOf(detail));
        const ff::Mesh m = ff::buildPrimitive(c.shape, detail);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 face = faceNormal(m, t);
            ASSERT_GT(glm::length(face), 1e-6f) << "degenerate triangle " << t / 3;
            const glm::vec3 centroid = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] +
                                        m.positions[m.indices[t + 2]]) /
                                       3.0f;
            // Only the sign matters, so neither vector needs unit length. This checks the winding;
            // the corner loop below then checks that the stored normals agree with it, allowing
            // smooth normals to lean away from the face.
            EXPECT_GT(glm::dot(face, centroid - insidePoint(c.shape, centroid)), 0.0f)
                << "triangle " << t / 3;
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(glm::dot(face, m.normals[m.indices[t + k]]), 0.0f)
                    << "triangle " << t / 3 << " corner " << k;
        }
    }
}

TEST_P(MeshShapes, CoarseCornersAreCornersOfTheFullMesh) {
    // So the shadow map's coarse casters stay inside what the camera sees.
    const ff::Mesh full = ff::buildPrimitive(GetParam().shape, ff::MeshDetail::Full);
    const ff::Mesh coarse = ff::buildPrimitive(GetParam().shape, ff::MeshDetail::Coarse);
    // Equality is allowed, so a shape may use the same triangles at both levels.
    EXPECT_LE(coarse.indices.size(), full.indices.size());
    for (const glm::vec3& p : coarse.positions) {
        // Starts far beyond any primitive, so a corner with no match in the full mesh fails.
        float nearest = 1e9f;
        for (const glm::vec3& q : full.positions) nearest = std::min(nearest, glm::length(p - q));
        EXPECT_LT(nearest, 1e-5f) << p.x << " " << p.y << " " << p.z;
    }
}

// The table's name becomes part of the test name, so it must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(MeshPrimitives, MeshShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Welded by position (seams and hard edges repeat vertices), every directed edge must be
// matched by the opposite edge of a neighbour; the enclosed volume is near the smooth shape's.
void expectClosed(const ShapeCase& c, ff::MeshDetail detail, double leastShare) {
    SCOPED_TRACE(std::string(c.name) + " " + nameOf(detail));
    const ff::Mesh m = ff::buildPrimitive(c.shape, detail);
    // Snaps to a grid of 0.0001, so 0.35 becomes 3500, and repeated vertices that differ by slight
    // rounding usually share a key. Integers also make 0 and -0 equal.
    auto key = [](const glm::vec3& p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                               std::lround(p.z * 1e4f));
    };
    // Keyed by start and end, so the two directions of an edge are counted apart. Tuples compare
    // in order but have no standard hash, hence an ordered map.
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    double volume = 0.0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const auto a = key(m.positions[m.indices[t + k]]);
            const auto b = key(m.positions[m.indices[t + (k + 1) % 3]]);
            ++edges[{a, b}];
        }
        const glm::vec3& a = m.positions[m.indices[t]];
        // Adds the signed volume of the tetrahedron between the origin and the triangle. Faces
        // turned towards the origin, as on the inner side of the torus, subtract, and a mesh wound
        // inside out would sum to a negative volume.
        volume +=
            glm::dot(a, glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]])) /
            6.0;
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used twice in one direction";
        // Uses find rather than the subscript operator, which would insert missing edges into the
        // map while it is being walked.
        auto opposite = edges.find({edge.second, edge.first});
        EXPECT_TRUE(opposite != edges.end() && opposite->second == 1) << "open edge";
    }
    // Flat facets cut inside a curved surface, so a round mesh encloses less than its smooth
    // shape. For the coarse sphere the accepted range is about 0.288 to 0.529. The box matches its
    // volume exactly, so the upper limit leaves 1% for rounding.
    EXPECT_GT(volume, leastShare * c.volume);
    EXPECT_LT(volume, 1.01 * c.volume);
}

TEST(MeshClosedShapes, HaveNoHolesAndEncloseTheirVolume) {
    for (const ShapeCase& c : kShapes) {
        // The plane's border edges have no neighbour, and with a volume of 0 the two strict bounds
        // could not both hold.
        if (!c.closed) continue;
        expectClosed(c, ff::MeshDetail::Full, 0.85);
        expectClosed(c, ff::MeshDetail::Coarse, 0.55);
    }
}

TEST(MeshRendererFields, SceneDataNamesShapesAndMaterials) {
    ff::TypeRegistry types;
    ff::registerVisualComponents(types);
    const ff::ComponentType* type = types.componentByName("MeshRenderer");
    ASSERT_NE(type, nullptr);
    ff::MeshRenderer mesh;
    ff::FieldContext ctx("scene.json");
    ff::readFields<ff::Component>(mesh, type->fields, nlohmann::json::parse(R"({
        "shape": "Torus", "size": [2, 0.5, 2], "color": [0.2, 0.4, 0.6, 0.5], "texture": "wood",
        "emission": [1, 0, 0], "transparent": true, "castShadows": false
    })"),
                                  "MeshRenderer", ctx);
    EXPECT_EQ(mesh.shape, PrimitiveShape::Torus);
    EXPECT_EQ(mesh.size, glm::vec3(2, 0.5f, 2));
    EXPECT_EQ(mesh.color, glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(mesh.texture, "wood");
    EXPECT_EQ(mesh.emission, glm::vec3(1, 0, 0));
    EXPECT_TRUE(mesh.transparent);
    EXPECT_FALSE(mesh.castShadows);
    // Gives only the shape each time, so this also requires that the other fields may be left out.
    for (const char* name : {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Torus"})
        EXPECT_NO_THROW(ff::readFields<ff::Component>(
            mesh, type->fields, nlohmann::json{{"shape", name}}, "MeshRenderer", ctx));
    // An unknown shape name must be reported as a data error, not quietly replaced by some
    // default.
    EXPECT_THROW(ff::readFields<ff::Component>(
                     mesh, type->fields, nlohmann::json{{"shape", "Teapot"}}, "MeshRenderer", ctx),
                 ff::DataError);
}

TEST(MeshRendererFields, ModelMatrixScalesTheUnitPrimitiveInsideTheTransform) {
    ff::World world;
    ff::GameObject& parent = world.createObject("Parent");
    parent.transform().setPosition({10, 0, 0});
    ff::GameObject& child = world.createObject("Child", &parent);
    child.transform().setLocalEulerAngles({0, 90, 0});
    ff::MeshRenderer& mesh = child.addComponent<ff::MeshRenderer>();
    mesh.size = {2, 1, 1};
    // The unit box's +x face centre lies 1 out along local x once stretched; a positive turn
    // about y takes forward (+z) to right (+x) and so right to back (-z).
    const glm::vec3 corner(mesh.modelMatrix() * glm::vec4(0.5f, 0, 0, 1));
    // The stretched point (1, 0, 0) turns to (0, 0, -1), and the parent's offset moves it to (10,
    // 0, -1). Scaling after the turn would leave z at -0.5, so the z check pins the order.
    EXPECT_NEAR(corner.x, 10.0f, 1e-5f);
    EXPECT_NEAR(corner.z, -1.0f, 1e-5f);
}

}  // namespace
