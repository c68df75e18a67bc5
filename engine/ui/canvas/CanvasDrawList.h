#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/gfx/Rect.h"
#include "engine/ui/canvas/UIVertex.h"

namespace engine {

class Graphic;
class Material;
class Sprite;
class Texture2D;

/// The glyphs of one text, for the renderer's glyph atlas. Quad q of the text's draw item (its
/// triangles 2q and 2q + 1) shows glyphs[q % glyphs.size()]: effect copies come first, the text last.
struct GlyphRun {
    struct Glyph {
        char32_t codepoint = 0;
        int font = 0;  ///< index into fontFiles
    };
    std::vector<std::string> fontFiles;
    int pixelSize = 0;
    std::vector<Glyph> glyphs;
    /// How far the glyphs' outline reaches (x, y) in the text's pixels; zero: plain glyphs. An
    /// outlined text's quads reach that far past each glyph and show the outlined picture.
    glm::vec2 outline{0.0f};
};

/// One graphic's part of a canvas draw list.
struct DrawItem {
    Ref<Graphic> graphic;
    std::shared_ptr<Texture2D> texture;  ///< nullptr: plain colour (or glyphs for text)
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Material> material;  ///< nullptr: the default UI material
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;  ///< into CanvasDrawList::indices; indices are absolute vertex numbers
    uint32_t indexCount = 0;
    bool clipped = false;  ///< clipRect applies
    Rect clipRect;         ///< canvas space
    int glyphRun = -1;     ///< index into glyphRuns for texts
};

/// What a canvas produces each frame for the renderer: vertices in canvas space (origin at the
/// canvas pivot, y up, canvas units), items in draw order (later items on top), and the canvas
/// placement to map canvas space to the world or the screen.
struct CanvasDrawList {
    glm::mat4 canvasToWorld{1.0f};
    Rect canvasRect;           ///< the canvas rectangle in canvas space
    float scaleFactor = 1.0f;  ///< screen pixels per canvas unit (screen-space canvases)
    int sortingOrder = 0;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawItem> items;
    std::vector<GlyphRun> glyphRuns;
    /// Set anew (unique across canvases) whenever a canvas changes the vertices, indices, items or
    /// glyph runs, so renderers may keep what they built from an unchanged list; 0: never kept.
    uint64_t version = 0;
    /// Set anew with version whenever anything but vertex positions changes (items, indices,
    /// colours, uvs, textures, clips, glyph runs): a list whose version moved on while this stayed
    /// only moved, and a renderer may rewrite the positions of what it built before.
    uint64_t itemsVersion = 0;

    void Clear()
    {
        vertices.clear();
        indices.clear();
        items.clear();
        glyphRuns.clear();
    }
};

}  // namespace engine
