#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/backend/BuiltinShader.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Color32.h"
#include "engine/gfx/Rect.h"

namespace engine {

class Mesh;
class RenderTexture;
class Texture2D;

/// Linear fog as a pass draws it.
struct FogState {
    bool enabled = false;
    Color color;
    float start = 0.0f;
    float end = 300.0f;
};

/// One directional light plus ambient.
struct LightState {
    bool enabled = false;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< towards which the light shines (world)
    Color color = Color::white();
    float intensity = 1.0f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

/// One sub-mesh with its material state.
struct MeshDraw {
    std::shared_ptr<Mesh> mesh;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
    glm::mat4 model{1.0f};
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white();
    std::shared_ptr<Texture2D> texture;
    float viewDepth = 0.0f;  ///< for sorting blended draws back to front
    /// Closed meshes hide their back faces, so those are culled; open ones show both sides.
    bool cullBack = false;
    /// The model mirrors (negative determinant), which turns the winding around.
    bool mirrored = false;
};

/// A vertex of batched sprites (UI and particles).
struct SpriteVertex {
    glm::vec3 position{0.0f};  ///< in the batch list's space
    Color32 color;
    glm::vec2 uv{0.0f};
    glm::vec2 clip{0.0f};         ///< canvas-space position for clipping
    Color32 outline{0, 0, 0, 0};  ///< outlined glyphs: the outline's colour (see SpriteBatch::outline)
};

/// A run of triangles sharing texture, program and clip.
struct SpriteBatch {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::shared_ptr<Texture2D> texture;  ///< nullptr: white
    ShaderKind shader = ShaderKind::UiDefault;
    /// The texture is the default particle dot, which a backend may compute instead of sampling.
    bool softDot = false;
    /// Outlined glyphs: the texture holds the glyph in red and its outline in alpha, drawn in the
    /// vertex colour over the vertex outline colour.
    bool outline = false;
    bool clipped = false;
    Rect clipRect;  ///< in the clip space of the vertices
};

/// Sprites drawn with one transform: a canvas or a camera's particles.
struct SpriteList {
    glm::mat4 viewProjection{1.0f};
    glm::mat4 view{1.0f};  ///< for fog distance (particles); identity for screen canvases
    bool fog = false;
    bool depthTest = false;
    /// Drawn over the whole target (screen canvases) rather than the camera's viewport.
    bool screenSpace = false;
    std::vector<SpriteVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SpriteBatch> batches;
    /// Non-zero names what the list holds: the same id, the same vertices, indices and batches
    /// (a canvas's kept batches keep theirs, so a list handed the same canvas again needs no new
    /// copy, and a backend may keep what it worked out from them).
    uint64_t geometryId = 0;
    void Clear()
    {
        vertices.clear();
        indices.clear();
        batches.clear();
        geometryId = 0;
    }
};

/// Everything one camera draws, in order: clear, opaque meshes, blended meshes, particles, canvases.
struct CameraPass {
    /// Where the pass draws: nullptr for the frame itself, else this texture (viewport in its pixels).
    std::shared_ptr<RenderTexture> target;
    /// A render texture's pass drawn even in a frame limited to boxes (what it draws changed).
    bool redraw = false;
    Rect viewport;  ///< pixels, origin bottom-left
    CameraClearFlags clear = CameraClearFlags::Depth;
    Color background = Color::black();
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    FogState fog;
    LightState light;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> blended;
    SpriteList particles;
    std::vector<SpriteList> canvases;
};

/// A whole frame, built by the Renderer and executed by a backend.
struct RenderFrame {
    int width = 0;
    int height = 0;
    /// Passes into render textures come first, so the screen's passes can show what they drew.
    std::vector<CameraPass> passes;
    std::vector<SpriteList> overlays;  ///< screen-space canvases without a camera, on top
};

}  // namespace engine
