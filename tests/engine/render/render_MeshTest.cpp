// Built-in shapes, inline template meshes and the mesh file loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>

#include "RenderFixture.h"
#include "engine/core/TypeInfo.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"

using namespace rendertest;

// Extents are half sizes around the center, so the cylinder and capsule stand 2 units tall and 1
// wide. The cone's center of y 0.5 with extent 0.5 puts its base at y 0 and its tip at y 1.
TEST(RenderMesh, PrimitivesHaveTheirUnitSizesAndOutwardNormals)
{
    struct Case {
        PrimitiveType type;
        glm::vec3 extents;
        glm::vec3 center;
    } cases[] = {
        {PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},     {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, {0, 0, 0}}, {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, {0, 0, 0}},
        {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}},  {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, {0, 0, 0}},
        {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto m = PrimitiveMesh::Build(c.type);
        SCOPED_TRACE(static_cast<int>(c.type));
        ASSERT_TRUE(m->IsValid());
        ASSERT_FALSE(m->triangles().empty());
        EXPECT_EQ(m->triangles().size() % 3, 0u);
        EXPECT_EQ(m->normals().size(), m->vertices().size());
        EXPECT_EQ(m->uv().size(), m->vertices().size());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m->bounds().extents[a], c.extents[a], 0.02f);
            EXPECT_NEAR(m->bounds().center[a], c.center[a], 0.02f);
        }
        for (size_t i = 0; i < m->vertices().size(); ++i) {
            EXPECT_NEAR(glm::length(m->normals()[i]), 1.0f, 1e-4f);
            // Closed convex shapes: normals never point inwards.
            if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad) {
                // Measuring from the center matters for the cone: a base vertex at y 0 with normal
                // (0, -1, 0) gives 0.5 this way, but 0 when measured from the origin. The small
                // negative limit absorbs rounding.
                EXPECT_GE(glm::dot(m->normals()[i], m->vertices()[i] - c.center), -1e-4f) << i;
            }
        }
    }
    // None still yields a mesh object, just one without vertices, so the result can be
    // dereferenced.
    EXPECT_TRUE(PrimitiveMesh::Build(PrimitiveType::None)->vertices().empty());
    // Compares pointers, not contents: repeated Get calls must hand out one shared mesh.
    EXPECT_EQ(PrimitiveMesh::Get(PrimitiveType::Cube), PrimitiveMesh::Get(PrimitiveType::Cube));
}

TEST(RenderMesh, RecalculatedNormalsFollowTheWinding)
{
    // A quad in the XY plane, clockwise as seen from -Z, faces -Z (towards a camera at -Z).
    Mesh m;
    // For triangle 0, 1, 2 the edges from vertex 0 are (0, 2, 0) and (2, 2, 0); their cross
    // product is (0, 0, -4), hence the expected normal of -Z.
    m.SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    m.SetTriangles({0, 1, 2, 0, 2, 3});
    m.RecalculateNormals();
    for (const auto& n : m.normals()) EXPECT_NEAR(n.z, -1.0f, 1e-5f);
    // Sub-mesh ranges past the end are cut to the triangle list.
    m.SetSubMeshes({{0, 3}, {3, 100}, {50, 3}});
    // The list holds 6 indices, so a range starting at 3 keeps 3 of its 100, and one starting at
    // 50 keeps none.
    EXPECT_EQ(m.subMeshes()[1].indexCount, 3u);
    EXPECT_EQ(m.subMeshes()[2].indexCount, 0u);
    uint32_t v = m.version();
    // With four vertices, index 7 is out of range. The setter still takes the list and raises the
    // version; it is IsValid that reports the bad index.
    m.SetTriangles({0, 1, 7});
    EXPECT_GT(m.version(), v);
    EXPECT_FALSE(m.IsValid());
}

TEST(RenderMesh, TemplateFieldsBuildInlineMeshesAndPrimitives)
{
    RenderWorld w;
    const TypeInfo* info = TypeRegistry::Find("MeshFilter");
    ASSERT_NE(info, nullptr);
    // Iterates by reference because the returned pointer must refer to the entry in info->fields,
    // not to a loop copy.
    auto field = [info](const char* name) -> const FieldInfo* {
        for (const auto& f : info->fields)
            if (f.name == name) return &f;
        return nullptr;
    };
    // The fields read here hold numbers and a shape name, not object ids, so resolving to null is
    // enough.
    struct NoContext : FieldContext {
        GameObject* ResolveObject(int64_t) override { return nullptr; }
    } ctx;
    auto* mf = GameObject::Create("M")->AddComponent<MeshFilter>();
    ASSERT_TRUE(field("vertices")->read(mf, Json::parse("[[0,0,0],[0,1,0],[1,1,0],[1,0,0]]"), ctx));
    // The triangle naming vertex 9 is dropped, not read out of bounds.
    ASSERT_TRUE(field("triangles")->read(mf, Json::parse("[0,1,2, 0,2,9, 0,2,3]"), ctx));
    ASSERT_TRUE(mf->sharedMesh());
    EXPECT_EQ(mf->sharedMesh()->triangles().size(), 6u);
    EXPECT_TRUE(mf->sharedMesh()->IsValid());
    // Writing gives back the filtered list: 6 indices, not the 9 that were read.
    EXPECT_EQ(field("triangles")->write(mf, ctx).size(), 6u);

    // Choosing a primitive replaces the inline mesh built above with the shared one.
    ASSERT_TRUE(field("primitive")->read(mf, Json("Capsule"), ctx));
    EXPECT_EQ(mf->sharedMesh(), PrimitiveMesh::Get(PrimitiveType::Capsule));
    // Editing through mesh() copies, so the shared capsule stays as it was.
    mf->mesh()->SetVertices({});
    EXPECT_FALSE(PrimitiveMesh::Get(PrimitiveType::Capsule)->vertices().empty());
    // An unknown shape name makes the read report failure.
    EXPECT_FALSE(field("primitive")->read(mf, Json("Teapot"), ctx));
}

TEST(RenderMesh, ACopyOfAnObjectShowsTheSameShapeOrMesh)
{
    RenderWorld w;
    GameObject* shape = GameObject::Create("Shape");
    shape->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cylinder);
    GameObject* copy = Instantiate(*shape);
    ASSERT_NE(copy->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->primitive(), PrimitiveType::Cylinder);
    // The copy must point at the same shared mesh, not at a duplicate of it.
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), PrimitiveMesh::Get(PrimitiveType::Cylinder));

    auto* inline_ = GameObject::Create("Inline")->AddComponent<MeshFilter>();
    inline_->SetInlineVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    inline_->SetInlineTriangles({0, 1, 2});
    // Inline geometry has no shared primitive to fall back on, so the copy must end up with a mesh
    // of its own or the source's.
    const MeshFilter* copied = Instantiate(*inline_->gameObject())->GetComponent<MeshFilter>();
    ASSERT_TRUE(copied->sharedMesh());
    EXPECT_EQ(copied->sharedMesh()->triangles().size(), 3u);
}

TEST(RenderMesh, MeshAndMaterialFilesLoadByPath)
{
    RenderWorld w;
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "render_mesh_test";
    // Clears leftovers of an earlier run that ended before its cleanup.
    fs::remove_all(root);
    fs::create_directories(root / "models");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // anything loads them.
    std::ofstream(root / "models/tri.mesh.json") << R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})";
    // One vertex but indices up to 2, so the load below must return null.
    std::ofstream(root / "models/bad.mesh.json") << R"({"vertices": [[0,0,0]], "triangles": [0,1,2]})";
    std::ofstream(root / "models/gray.mat.json") << R"({"shader": "Unlit/Color", "color": [0.5, 0.5, 0.5]})";
    // The root is global state, kept here so it can be put back for other tests.
    auto oldRoot = ResourceFolder::root();
    ResourceFolder::SetRoot(root);
    Resources::ClearCache();
    // The path omits the extension; the file behind it is tri.mesh.json, while the Material load
    // below finds gray.mat.json.
    auto tri = Resources::Load<Mesh>("models/tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->triangles().size(), 3u);
    // The file lists no normals, so the loader has to supply one per vertex.
    EXPECT_EQ(tri->normals().size(), 3u);
    EXPECT_FALSE(Resources::Load<Mesh>("models/bad"));
    auto mat = Resources::Load<Material>("models/gray");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shaderName(), "Unlit/Color");
    EXPECT_FLOAT_EQ(mat->color().g, 0.5f);
    // Drops what was cached from the temporary folder before the old root returns, so later loads
    // can't be answered from it.
    Resources::ClearCache();
    ResourceFolder::SetRoot(oldRoot);
    fs::remove_all(root);
}
