#pragma once
#include <memory>

namespace engine {

struct CanvasDrawList;
struct SpriteList;
class GlyphAtlas;
class Sprite;
class Texture2D;

/// Turns a canvas draw list into sprite batches: texts get their glyphs from the atlas, pictures
/// loaded from files get their pixels, and neighbouring items that share texture, program and
/// clip rectangle become one batch.
class CanvasBatcher {
public:
    /// Appends the canvas's geometry and batches to out (its matrices are left to the caller).
    /// When the atlas grows or starts over on the way, the canvas is built again, so no glyph
    /// points at a place it had before.
    static void Build(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out);
    /// The same into an empty out, reusing the batches built from the same list version (while
    /// the atlas has not started over and the scale is the same). A list that only moved since
    /// (same items version) reuses them too, with the positions rewritten and the batches
    /// grouped again.
    static void BuildKept(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out);
    /// How many BuildKept calls had to build (tests watch it).
    static uint64_t keptMisses();
    /// How many times BuildKept copied kept batches out (tests watch it).
    static uint64_t keptCopies();
    /// How many BuildKept calls only rewrote the positions of kept batches (tests watch it).
    static uint64_t keptMoves();
    /// A texture that has pixels: the texture itself (also when it gave them up to the renderer),
    /// or the picture file behind it or behind the sprite (loaded once and cached); nullptr when
    /// neither has any.
    static std::shared_ptr<Texture2D> WithPixels(const std::shared_ptr<Texture2D>& texture, const Sprite* sprite);
    /// Forgets the cached picture files and kept batches.
    static void ClearFileCache();

    struct MoveRecord;

private:
    static void Build(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out, MoveRecord* record);
    static void Append(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out, MoveRecord* record);
};

}  // namespace engine
