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
    static void Build(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out);
    /// A texture that has pixels: the texture itself, or the picture file behind it or behind the
    /// sprite (loaded once and cached); nullptr when neither has any.
    static std::shared_ptr<Texture2D> WithPixels(const std::shared_ptr<Texture2D>& texture, const Sprite* sprite);
    /// Forgets the cached picture files.
    static void ClearFileCache();
};

}  // namespace engine
