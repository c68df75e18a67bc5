/*
 * Generates the built-in shapes and caches them, so that objects showing the same shape share one
 * mesh. Shape functions fill a Builder with vertices and clockwise triangles, and its Finish moves
 * the arrays into a Mesh. Round shapes also come in coarser levels: SegmentsFor picks a segment
 * count from the size on screen, and Get builds the matching level on first use. Since cached
 * meshes are shared, they must be copied before editing.
 */
#include "engine/render/scene/PrimitiveMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> t;
    uint32_t Add(const glm::vec3& p, const glm::vec3& nn, const glm::vec2& u)
    {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return static_cast<uint32_t>(v.size() - 1);
    }
    /// Quad a-b-c-d in clockwise order seen from the side its normal points to.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { t.insert(t.end(), {a, b, c, a, c, d}); }
    // Moves the arrays out and leaves the builder empty, so it is called once, after the last part
    // has been added.
    std::shared_ptr<Mesh> Finish()
    {
        auto m = std::make_shared<Mesh>();
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUv(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

/// A flat face: centre c, in-plane axes u (right) and w (up) as half extents, normal = u x w direction.
void Face(Builder& b, const glm::vec3& c, const glm::vec3& u, const glm::vec3& w, const glm::vec3& normal)
{
    // Corners run lower left, upper left, upper right, lower right, which is clockwise only when u
    // points right and w up as seen from the normal's side. The normal is not derived, so the
    // caller must pass a matching one.
    uint32_t a = b.Add(c - u - w, normal, {0, 0});
    uint32_t bb = b.Add(c - u + w, normal, {0, 1});
    uint32_t cc = b.Add(c + u + w, normal, {1, 1});
    uint32_t d = b.Add(c + u - w, normal, {1, 0});
    b.Quad(a, bb, cc, d);
}

// Faces don't share corners, giving 24 vertices, so that each face keeps its own flat normal and
// full texture square.
std::shared_ptr<Mesh> Cube()
{
    Builder b;
    const float h = 0.5f;
    // Each face seen from outside: right axis u, up axis w.
    Face(b, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});  // front (towards -Z)
    Face(b, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});   // back
    Face(b, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    Face(b, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    Face(b, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    Face(b, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return b.Finish();
}

/// A surface of revolution around Y from a profile of (radius, y, normal radial, normal y) rows.
void Lathe(Builder& b, const std::vector<std::array<float, 4>>& profile, int segments)
{
    // Offsets the indices, so a lathe can be added to a builder that already holds other parts.
    const auto first = static_cast<uint32_t>(b.v.size());
    for (size_t r = 0; r < profile.size(); ++r) {
        // The last column repeats the first position with texture u = 1 instead of 0; sharing the
        // vertices would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float cs = std::cos(a), sn = std::sin(a);
            const auto& p = profile[r];
            glm::vec3 nn{p[2] * cs, p[3], p[2] * sn};
            float len = glm::length(nn);
            b.Add({p[0] * cs, p[1], p[0] * sn}, len > 0 ? nn / len : glm::vec3(0, 1, 0),
                  {static_cast<float>(s) / segments, static_cast<float>(r) / std::max<size_t>(1, profile.size() - 1)});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = first + r * stride + s, c = a + stride;
            b.Quad(a, c, c + 1, a + 1);
        }
}

/// A flat disc at height y facing up (+1) or down (-1).
void Cap(Builder& b, float y, float radius, float facing, int segments)
{
    // The cap has vertices of its own, even where it meets the side, so the rim stays a hard edge.
    uint32_t centre = b.Add({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Add({radius * std::cos(a), y, radius * std::sin(a)}, {0, facing, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // Angles run counter-clockwise seen from above, so an upward cap takes its rim points in
        // reverse order to be clockwise.
        if (facing > 0) b.t.insert(b.t.end(), {centre, first + s + 1, first + s});
        else b.t.insert(b.t.end(), {centre, first + s, first + s + 1});
    }
}

std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments, float stretch)
{
    // stretch > 0 splits the sphere at the equator and moves the halves apart (capsule).
    Builder b;
    std::vector<std::array<float, 4>> prof;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / rings;  // 0 at the bottom pole
        float y = -std::cos(phi), rad = std::sin(phi);
        float off = stretch > 0 ? (r * 2 < rings ? -stretch : (r * 2 > rings ? stretch : 0.0f)) : 0.0f;
        // The equator row becomes two rows with the same outward normal, and the band between them
        // is the capsule's straight side. With radius and stretch both 0.5, the shape reaches from
        // y = -1 to 1.
        if (stretch > 0 && r * 2 == rings) {
            prof.push_back({radius, -stretch, 1, 0});
            prof.push_back({radius, stretch, 1, 0});
            continue;
        }
        prof.push_back({radius * rad, radius * y + off, rad, y});
    }
    Lathe(b, prof, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> Cylinder(float bottomRadius, float topRadius, float height, float yBottom, int seg)
{
    Builder b;
    // Tilts the normal to stand at right angles to the side. A cone of radius 0.5 and height 1 has
    // slope 0.5: normal (1, 0.5) against side direction (-0.5, 1) gives a dot product of 0. The
    // height must not be zero.
    float slope = (bottomRadius - topRadius) / height;
    Lathe(b, {{bottomRadius, yBottom, 1, slope}, {topRadius, yBottom + height, 1, slope}}, seg);
    Cap(b, yBottom, bottomRadius, -1, seg);
    // A cone's tip has no area to close.
    if (topRadius > 0) Cap(b, yBottom + height, topRadius, 1, seg);
    return b.Finish();
}

std::shared_ptr<Mesh> Plane()
{
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, {0, 1, 0},
                  {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
    // The grid has 11 vertices per row, so the vertex one row further in z is at a + 11.
    for (uint32_t z = 0; z < cells; ++z)
        for (uint32_t x = 0; x < cells; ++x) {
            uint32_t a = z * (cells + 1) + x;
            b.Quad(a, a + cells + 1, a + cells + 2, a + 1);
        }
    return b.Finish();
}

std::shared_ptr<Mesh> Quad()
{
    Builder b;
    Face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return b.Finish();
}

// Must stay in ascending order with the full count last, because the searches below take the first
// level that fits. kLevelCount has to match the number of entries.
constexpr int kLevels[] = {8, 12, 16, PrimitiveMesh::kFullSegments};
constexpr int kLevelCount = 4;

// Rounds up to the next level, so 10 segments use the 12-segment mesh; counts above the last level
// use the last.
int LevelIndex(int segments)
{
    for (int i = 0; i < kLevelCount; ++i)
        if (segments <= kLevels[i]) return i;
    return kLevelCount - 1;
}
}  // namespace

bool PrimitiveMesh::IsRound(PrimitiveType type)
{
    return type == PrimitiveType::Sphere || type == PrimitiveType::Cylinder || type == PrimitiveType::Capsule ||
           type == PrimitiveType::Cone;
}

// Returns the coarsest level within maxError pixels. For a radius of 100 and an error of 2, the
// levels 8, 12 and 16 stray by about 7.6, 3.4 and 1.9, so 16 is chosen.
int PrimitiveMesh::SegmentsFor(float radiusPixels, float maxError)
{
    // A chord of n segments on radius r strays r (1 - cos(pi / n)) from the circle.
    for (int i = 0; i < kLevelCount; ++i)
        if (radiusPixels * (1.0f - std::cos(kPi / static_cast<float>(kLevels[i]))) <= maxError) return kLevels[i];
    return kFullSegments;
}

std::shared_ptr<Mesh> PrimitiveMesh::Get(PrimitiveType type, int segments)
{
    if (!IsRound(type)) return Get(type);
    const int level = LevelIndex(segments);
    // Full detail goes through the other cache, so both overloads return the same mesh for it.
    if (kLevels[level] == kFullSegments) return Get(type);
    static std::array<std::array<std::shared_ptr<Mesh>, kLevelCount>, 8> cache;
    // The enum value is the index, so a type with a value of 8 or more would need a larger array
    // in both caches.
    auto& slot = cache[static_cast<size_t>(type)][static_cast<size_t>(level)];
    if (!slot) slot = Build(type, kLevels[level]);
    return slot;
}

std::shared_ptr<Mesh> PrimitiveMesh::Build(PrimitiveType type)
{
    return Build(type, kFullSegments);
}

std::shared_ptr<Mesh> PrimitiveMesh::Build(PrimitiveType type, int segments)
{
    // Integer division rounds the ring count down to an even number: 12 segments give 6 rings, 10
    // give 4. An odd count would have no row on the equator to split.
    const int seg = std::max(3, segments), rings = std::max(2, seg / 2 / 2 * 2);  // even: capsules split at the equator
    switch (type) {
    case PrimitiveType::Cube: return Cube();
    case PrimitiveType::Sphere: return Sphere(0.5f, rings, seg, 0.0f);
    case PrimitiveType::Cylinder: return Cylinder(0.5f, 0.5f, 2.0f, -1.0f, seg);
    case PrimitiveType::Capsule: return Sphere(0.5f, rings, seg, 0.5f);
    case PrimitiveType::Cone: return Cylinder(0.5f, 0.0f, 1.0f, 0.0f, seg);
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
    case PrimitiveType::None: break;
    }
    // None gives an empty mesh rather than a null pointer.
    return std::make_shared<Mesh>();
}

std::shared_ptr<Mesh> PrimitiveMesh::Get(PrimitiveType type)
{
    static std::array<std::shared_ptr<Mesh>, 8> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) slot = Build(type);
    return slot;
}

}  // namespace engine
