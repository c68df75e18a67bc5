#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/scene/Mesh.h"
#include "engine/render/scene/PrimitiveMesh.h"

namespace engine {

/// The mesh drawn by the MeshRenderer on the same object. Templates give either a mesh asset
/// ("mesh"), a built-in shape ("primitive") or the data inline ("vertices", "triangles", "uv").
class MeshFilter : public Component {
public:
    /// The mesh shared with other objects (nullptr: nothing drawn).
    const std::shared_ptr<Mesh>& sharedMesh() const { return mMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mMesh = std::move(m); }
    /// This object's own mesh: the first call copies a shared mesh so changes stay here.
    std::shared_ptr<Mesh> mesh();
    /// Shows a built-in shape (the shared cached mesh).
    void SetPrimitive(PrimitiveType type);
    PrimitiveType primitive() const { return mPrimitive; }

    // Inline data from templates; setting the triangles builds the mesh.
    void SetInlineVertices(std::vector<glm::vec3> v);
    void SetInlineUv(std::vector<glm::vec2> uv);
    void SetInlineTriangles(std::vector<int> triangles);
    std::vector<glm::vec3> inlineVertices() const;
    std::vector<int> inlineTriangles() const;

private:
    std::shared_ptr<Mesh> mMesh;
    bool mOwned = false;
    PrimitiveType mPrimitive = PrimitiveType::None;
    std::vector<glm::vec3> mPendingVertices;
    std::vector<glm::vec2> mPendingUv;
};

}  // namespace engine
