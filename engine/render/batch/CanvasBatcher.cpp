#include "engine/render/batch/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/render/backend/BuiltinShader.h"
#include "engine/render/batch/GlyphAtlas.h"
#include "engine/ui/text/FontCache.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/ui/canvas/CanvasDrawList.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

/// What a build leaves for rewriting its positions when the list only moves: where each item's
/// vertices went, and the batches before grouping (grouping looks at positions).
struct CanvasBatcher::MoveRecord {
    struct Run {
        uint32_t from = 0, to = 0, count = 0;  ///< list vertices [from, from + count) became out's [to, ...)
    };
    std::vector<Run> runs;
    std::vector<uint32_t> looseIndices;
    std::vector<SpriteBatch> looseBatches;
    size_t listVertices = 0;
    bool movable = true;  ///< false: some uv follows the positions (glyphs laid out without unit uvs)
    void Clear()
    {
        runs.clear();
        looseIndices.clear();
        looseBatches.clear();
        listVertices = 0;
        movable = true;
    }
};

namespace {
std::unordered_map<std::string, std::shared_ptr<Texture2D>>& FileCache()
{
    static std::unordered_map<std::string, std::shared_ptr<Texture2D>> cache;
    return cache;
}

std::shared_ptr<Texture2D> LoadFile(const std::string& resourcePath)
{
    auto& cache = FileCache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<Texture2D> tex;
    if (auto file = ResourceFolder::Find(resourcePath, {".png", ".jpg"})) {
        std::string error;
        tex = ImageFile::Load(file->string(), error);
        if (!tex) Debug::LogWarning(error);
    }
    return cache[resourcePath] = tex;  // a missing picture is remembered too, and drawn white
}

// Batches kept per draw-list version, least recently used dropped first.
struct Kept {
    uint64_t version = 0;
    uint64_t itemsVersion = 0;
    int atlasResets = 0;
    const Texture2D* atlasTexture = nullptr;
    float scaleFactor = 0.0f;
    uint64_t lastUse = 0;
    bool filled = false;  ///< geometry holds the build (else only the version was seen)
    /// geometry's positions, indices and batches are those of an earlier version: its colours and
    /// uvs are current, the rest is made again from the move record (moves write only the output).
    bool moved = false;
    SpriteList geometry;
    uint64_t tag = 0;  ///< set anew whenever geometry changes: a list holding a copy carries it as its id
    CanvasBatcher::MoveRecord move;
};
uint64_t gNextTag = 0;
constexpr size_t kKeptLists = 16;
std::vector<Kept>& KeptLists()
{
    static std::vector<Kept> list;
    return list;
}
uint64_t gKeptUse = 0;
uint64_t gKeptMisses = 0;
uint64_t gKeptMoves = 0;
uint64_t gKeptCopies = 0;

bool SameClip(const SpriteBatch& b, bool clipped, const Rect& r)
{
    if (b.clipped != clipped) return false;
    return !clipped ||
           (b.clipRect.x == r.x && b.clipRect.y == r.y && b.clipRect.width == r.width && b.clipRect.height == r.height);
}

/// Canvas units between two items of one texture that still make one batch as they are listed.
constexpr float kJoinGap = 2.0f;

struct Box {
    glm::vec2 lo{1e30f}, hi{-1e30f};
    void Add(const Box& o)
    {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
    }
    /// Overlapping or less than gap apart on both axes.
    bool Near(const Box& o, float gap) const
    {
        return lo.x <= o.hi.x + gap && o.lo.x <= hi.x + gap && lo.y <= o.hi.y + gap && o.lo.y <= hi.y + gap;
    }
    /// Touching counts as overlapping: the test only has to be safe, not tight.
    bool Overlaps(const Box& o) const { return Near(o, 0.0f); }
};

/// Gathers the batches made since firstBatch into as few draws as the picture allows: a batch
/// joins an earlier one of the same state when nothing drawn between them overlaps it, so moving
/// it earlier cannot change what lies on top of what. Cells of a list (frame, icon, label, frame,
/// icon, label...) then draw as one batch per texture instead of one per item.
struct GroupScratch {
    struct Group {
        size_t state;  ///< the batch whose state it has
        Box box;
        uint32_t members;
    };
    std::vector<Box> boxes;
    std::vector<Group> groups;
    std::vector<uint32_t> groupOf, start, order, indices;
    std::vector<SpriteBatch> batches;
};

// Kept between calls: a canvas that moves every frame groups again without allocating.
GroupScratch& Scratch()
{
    static GroupScratch s;
    return s;
}

void GroupBatches(SpriteList& out, size_t firstBatch, size_t firstIndex)
{
    const size_t count = out.batches.size() - firstBatch;
    if (count < 2) return;
    // Only a flat list can be judged by its canvas-plane boxes: items at different depths may
    // overlap on screen in perspective though their boxes do not.
    const float z0 =
        out.vertices.empty() ? 0.0f : out.vertices[out.indices.empty() ? 0 : out.indices[firstIndex]].position.z;
    GroupScratch& s = Scratch();
    s.boxes.assign(count, Box{});
    for (size_t i = 0; i < count; ++i) {
        const SpriteBatch& b = out.batches[firstBatch + i];
        Box& box = s.boxes[i];
        for (uint32_t k = b.firstIndex; k < b.firstIndex + b.indexCount; ++k) {
            const SpriteVertex& v = out.vertices[out.indices[k]];
            if (v.position.z != z0) return;
            box.lo = glm::min(box.lo, glm::vec2(v.position));
            box.hi = glm::max(box.hi, glm::vec2(v.position));
        }
    }
    auto same = [&out, firstBatch](size_t a, size_t b) {
        const SpriteBatch& x = out.batches[firstBatch + a];
        const SpriteBatch& y = out.batches[firstBatch + b];
        return x.texture == y.texture && x.shader == y.shader && x.softDot == y.softDot && x.outline == y.outline &&
               SameClip(x, y.clipped, y.clipRect);
    };
    constexpr size_t kLookBack = 32;  // bounds the cost on lists of many different states
    auto& groups = s.groups;
    groups.clear();
    s.groupOf.resize(count);
    for (size_t i = 0; i < count; ++i) {
        size_t into = groups.size();
        // The latest group of the same state it can reach (each group passed is drawn after it
        // from now on, so none of those may overlap it). Inside a list's mask, the earliest: the
        // latest would chain the cells one after another (a cell's badge joins the next cell's
        // frame, and every later item of that cell then finds itself overlapped). Elsewhere the
        // latest keeps a piece moving on top in the group it had, and the frame comparable with
        // the last one.
        const bool earliest = out.batches[firstBatch + i].clipped;
        for (size_t g = groups.size(), looked = 0; g-- > 0 && looked < kLookBack; ++looked) {
            const bool overlaps = groups[g].box.Overlaps(s.boxes[i]);
            if (same(groups[g].state, i)) {
                into = g;
                if (!earliest) break;
            }
            if (overlaps) break;
        }
        if (into == groups.size()) groups.push_back(GroupScratch::Group{i, {}, 0});
        groups[into].box.Add(s.boxes[i]);
        ++groups[into].members;
        s.groupOf[i] = static_cast<uint32_t>(into);
    }
    if (groups.size() == count) return;
    if (std::is_sorted(s.groupOf.begin(), s.groupOf.end())) {
        // Only neighbours joined: the indices stay where they are and the batches merge in place.
        size_t kept = firstBatch;
        for (size_t i = 1; i < count; ++i) {
            SpriteBatch& b = out.batches[firstBatch + i];
            if (s.groupOf[i] == s.groupOf[i - 1]) out.batches[kept].indexCount += b.indexCount;
            else if (++kept != firstBatch + i) out.batches[kept] = std::move(b);
        }
        out.batches.resize(kept + 1);
        return;
    }
    // Each group's members in batch order, groups one after another.
    s.start.resize(groups.size());
    for (uint32_t g = 0, at = 0; g < groups.size(); ++g) {
        s.start[g] = at;
        at += groups[g].members;
    }
    s.order.resize(count);
    for (size_t i = 0; i < count; ++i) s.order[s.start[s.groupOf[i]]++] = static_cast<uint32_t>(i);
    s.indices.clear();
    s.batches.clear();
    for (size_t g = 0, next = 0; g < groups.size(); ++g) {
        SpriteBatch b = out.batches[firstBatch + groups[g].state];
        b.firstIndex = static_cast<uint32_t>(firstIndex + s.indices.size());
        for (uint32_t m = 0; m < groups[g].members; ++m) {
            const SpriteBatch& src = out.batches[firstBatch + s.order[next++]];
            s.indices.insert(s.indices.end(), out.indices.begin() + src.firstIndex,
                             out.indices.begin() + src.firstIndex + src.indexCount);
        }
        b.indexCount = static_cast<uint32_t>(firstIndex + s.indices.size()) - b.firstIndex;
        s.batches.push_back(std::move(b));
    }
    std::copy(s.indices.begin(), s.indices.end(), out.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex));
    out.batches.resize(firstBatch);
    for (SpriteBatch& b : s.batches) out.batches.push_back(std::move(b));
    s.batches.clear();  // lets go of the textures
}

// A kept build brought to a list that only moved, straight into out: the kept vertices with the
// positions (and the clip positions made from them) written again, and the batches grouped again
// from before grouping, since what overlaps may have changed.
void MoveKept(const Kept& k, const CanvasDrawList& list, SpriteList& out)
{
    out.vertices = k.geometry.vertices;  // into the buffers out had: no allocation
    const UIVertex* const in = list.vertices.data();
    SpriteVertex* const v = out.vertices.data();
    for (const CanvasBatcher::MoveRecord::Run& r : k.move.runs)
        for (uint32_t i = 0; i < r.count; ++i) {
            const glm::vec3& p = in[r.from + i].position;
            SpriteVertex& o = v[r.to + i];
            o.position = p;
            o.clip = {p.x, p.y};
        }
    out.indices = k.move.looseIndices;
    out.batches = k.move.looseBatches;
    GroupBatches(out, 0, 0);
}
}  // namespace

void CanvasBatcher::ClearFileCache()
{
    FileCache().clear();
    KeptLists().clear();
}

uint64_t CanvasBatcher::keptMisses()
{
    return gKeptMisses;
}
uint64_t CanvasBatcher::keptMoves()
{
    return gKeptMoves;
}

uint64_t CanvasBatcher::keptCopies()
{
    return gKeptCopies;
}

void CanvasBatcher::BuildKept(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out)
{
    // A list holding a kept copy is either that copy again (below) or emptied for a new build.
    if (out.geometryId != 0 && list.version == 0) out.Clear();
    if ((out.geometryId == 0 && (!out.vertices.empty() || !out.indices.empty() || !out.batches.empty())) ||
        list.version == 0) {
        Build(list, atlas, out);
        return;
    }
    auto& kept = KeptLists();
    ++gKeptUse;
    for (Kept& k : kept)
        if (k.filled && k.version == list.version && k.atlasResets == atlas.resets() &&
            k.atlasTexture == atlas.texture().get() && k.scaleFactor == list.scaleFactor) {
            k.lastUse = gKeptUse;
            if (k.moved) {
                // Came to rest after moves: made once more, then kept whole again.
                out.Clear();
                MoveKept(k, list, out);
                k.geometry.vertices = out.vertices;
                k.geometry.indices = out.indices;
                k.geometry.batches = out.batches;
                k.moved = false;
                k.tag = out.geometryId = ++gNextTag;
                return;
            }
            // The list handed in may hold this very copy already (the renderer hands each canvas
            // the list it had): a canvas at rest costs no copy.
            if (out.geometryId != 0 && out.geometryId == k.tag) return;
            out.Clear();
            out.geometryId = k.tag;
            out.vertices = k.geometry.vertices;
            out.indices = k.geometry.indices;
            out.batches = k.geometry.batches;
            ++gKeptCopies;
            return;
        }
    for (Kept& k : kept)
        if (k.filled && k.move.movable && list.itemsVersion != 0 && k.itemsVersion == list.itemsVersion &&
            k.move.listVertices == list.vertices.size() && k.atlasResets == atlas.resets() &&
            k.atlasTexture == atlas.texture().get() && k.scaleFactor == list.scaleFactor) {
            ++gKeptMoves;
            out.Clear();
            MoveKept(k, list, out);
            out.geometryId = ++gNextTag;
            k.version = list.version;
            k.moved = true;
            k.lastUse = gKeptUse;
            return;
        }
    ++gKeptMisses;
    out.Clear();
    // A list is copied for keeping only when it comes back unchanged or only moved: canvases that
    // change every frame pay for the build alone.
    Kept* slot = nullptr;
    for (Kept& k : kept)
        if (k.version == list.version || (list.itemsVersion != 0 && k.itemsVersion == list.itemsVersion)) slot = &k;
    const bool seenBefore = slot != nullptr;
    static MoveRecord record;
    const int resetsBefore = atlas.resets();
    Build(list, atlas, out, seenBefore ? &record : nullptr);
    out.geometryId = ++gNextTag;
    if (atlas.resets() != resetsBefore) return;  // started over mid-build: build again next time
    if (!slot && kept.size() < kKeptLists) slot = &kept.emplace_back();
    if (!slot)
        slot =
            &*std::min_element(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    slot->version = list.version;
    slot->itemsVersion = list.itemsVersion;
    slot->atlasResets = atlas.resets();
    slot->atlasTexture = atlas.texture().get();
    slot->scaleFactor = list.scaleFactor;
    slot->lastUse = gKeptUse;
    slot->filled = seenBefore;
    slot->moved = false;
    if (seenBefore) {
        slot->geometry.vertices = out.vertices;
        slot->geometry.indices = out.indices;
        slot->geometry.batches = out.batches;
        slot->tag = out.geometryId = ++gNextTag;
        std::swap(slot->move, record);
    } else {
        slot->geometry.Clear();
        slot->tag = 0;
        slot->move.Clear();
    }
}

std::shared_ptr<Texture2D> CanvasBatcher::WithPixels(const std::shared_ptr<Texture2D>& texture, const Sprite* sprite)
{
    if (texture && (texture->hasPixels() || texture->pixelsReleased() || dynamic_cast<const RenderTexture*>(texture.get())))
        return texture;
    if (sprite && !sprite->texturePath().empty()) return LoadFile(sprite->texturePath());
    if (texture && !texture->path().empty()) return LoadFile(texture->path());
    return nullptr;
}

void CanvasBatcher::Build(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out)
{
    Build(list, atlas, out, nullptr);
}

void CanvasBatcher::Build(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out, MoveRecord* record)
{
    const size_t firstBatch = out.batches.size(), firstIndex = out.indices.size(), firstVertex = out.vertices.size();
    const int resets = atlas.resets();
    if (record) record->Clear();
    Append(list, atlas, out, record);
    if (atlas.resets() == resets) return;
    // Once more, with every glyph of the canvas packed where it now stays (unless the canvas alone
    // holds more text than the largest atlas).
    out.vertices.resize(firstVertex);
    out.indices.resize(firstIndex);
    out.batches.resize(firstBatch);
    if (record) record->Clear();
    Append(list, atlas, out, record);
}

void CanvasBatcher::Append(const CanvasDrawList& list, GlyphAtlas& atlas, SpriteList& out, MoveRecord* record)
{
    const size_t firstBatch = out.batches.size(), firstIndex = out.indices.size();
    out.vertices.reserve(out.vertices.size() + list.vertices.size());
    out.indices.reserve(out.indices.size() + list.indices.size());
    Box lastBox;  // of the last batch's items
    for (const DrawItem& item : list.items) {
        if (item.indexCount == 0 || item.firstIndex + item.indexCount > list.indices.size()) continue;
        if (item.firstVertex + item.vertexCount > list.vertices.size()) continue;
        if (item.clipped && (item.clipRect.width <= 0 || item.clipRect.height <= 0)) continue;
        // A fully see-through item (a touch blocker, a faded-out panel) changes no pixel under any
        // of the canvas's blend modes: leave it out rather than have the fill pay for its area.
        const auto itemVertices = list.vertices.begin() + item.firstVertex;
        if (std::all_of(itemVertices, itemVertices + item.vertexCount,
                        [](const UIVertex& v) { return v.color.a == 0 && v.outline.a == 0; }))
            continue;

        const GlyphRun* run = item.glyphRun >= 0 && item.glyphRun < static_cast<int>(list.glyphRuns.size())
                                  ? &list.glyphRuns[static_cast<size_t>(item.glyphRun)]
                                  : nullptr;
        std::shared_ptr<Texture2D> tex;
        if (run) tex = atlas.texture();
        else if (item.texture || item.sprite)
            tex = WithPixels(item.texture ? item.texture : item.sprite->texture(), item.sprite.get());
        ShaderKind shader =
            item.material ? BuiltinShader::KindOf(item.material->shaderName(), false) : ShaderKind::UiDefault;
        if (shader != ShaderKind::UiGray && shader != ShaderKind::BlackMask) shader = ShaderKind::UiDefault;

        // Copy the vertices this item uses; indices in the list are absolute.
        const auto base = static_cast<uint32_t>(out.vertices.size());
        Box itemBox;
        for (uint32_t i = 0; i < item.vertexCount; ++i) {
            const UIVertex& v = list.vertices[item.firstVertex + i];
            out.vertices.push_back(SpriteVertex{v.position, v.color, v.uv0, {v.position.x, v.position.y}, v.outline});
            itemBox.lo = glm::min(itemBox.lo, glm::vec2(v.position));
            itemBox.hi = glm::max(itemBox.hi, glm::vec2(v.position));
        }
        if (record) {
            auto& runs = record->runs;
            if (!runs.empty() && runs.back().from + runs.back().count == item.firstVertex &&
                runs.back().to + runs.back().count == base)
                runs.back().count += item.vertexCount;
            else runs.push_back({item.firstVertex, base, item.vertexCount});
        }
        const bool outlined = run && (run->outline.x > 0.0f || run->outline.y > 0.0f);
        if (run && !run->glyphs.empty()) {
            const float aw = static_cast<float>(std::max(1, atlas.texture()->width()));
            const float ah = static_cast<float>(std::max(1, atlas.texture()->height()));
            const glm::vec2 emptyUv{2.5f / aw, 0.5f / ah};
            // Glyphs are rasterised at the size they appear on screen, so scaled canvases stay crisp.
            const int rasterSize =
                std::max(4, static_cast<int>(std::lround(run->pixelSize * std::max(0.05f, list.scaleFactor))));
            const uint32_t quads = item.indexCount / 6;
            for (uint32_t q = 0; q < quads; ++q) {
                const auto& g = run->glyphs[q % run->glyphs.size()];
                const std::string& file = g.font >= 0 && g.font < static_cast<int>(run->fontFiles.size())
                                              ? run->fontFiles[static_cast<size_t>(g.font)]
                                              : std::string();
                const GlyphAtlas::Entry* e = nullptr;
                if (outlined) {
                    // The glyph's box in the layout, which its quad covers inside the outline's reach.
                    const GlyphMetrics& m = FontCache::Glyph(file, run->pixelSize, g.codepoint);
                    e = &atlas.GetOutlined(file, rasterSize, g.codepoint, run->outline, {m.maxX - m.minX, m.maxY - m.minY});
                } else {
                    e = &atlas.Get(file, rasterSize, g.codepoint);
                }
                // Map each corner by where it sits in the quad's box (or by its 0..1 uv when the
                // layout set those), so any corner order works.
                glm::vec2 lo{1e30f}, hi{-1e30f}, ulo{1e30f}, uhi{-1e30f};
                uint32_t idx[6];
                for (int k = 0; k < 6; ++k) {
                    idx[k] = list.indices[item.firstIndex + q * 6 + k] - item.firstVertex;
                    if (idx[k] >= item.vertexCount) idx[k] = 0;
                    const SpriteVertex& v = out.vertices[base + idx[k]];
                    lo = glm::min(lo, glm::vec2(v.position));
                    hi = glm::max(hi, glm::vec2(v.position));
                    ulo = glm::min(ulo, v.uv);
                    uhi = glm::max(uhi, v.uv);
                }
                bool unitUv = std::abs(ulo.x) < 1e-4f && std::abs(ulo.y) < 1e-4f && std::abs(uhi.x - 1) < 1e-4f &&
                              std::abs(uhi.y - 1) < 1e-4f;
                if (!unitUv && record) record->movable = false;  // its uvs follow the corners
                for (uint32_t k : idx) {
                    // Corners repeat in the six indices: read the layout's values, not our output.
                    const UIVertex& src = list.vertices[item.firstVertex + k];
                    SpriteVertex& v = out.vertices[base + k];
                    glm::vec2 f = unitUv ? src.uv0
                                         : glm::vec2(hi.x > lo.x ? (src.position.x - lo.x) / (hi.x - lo.x) : 0.0f,
                                                     hi.y > lo.y ? (src.position.y - lo.y) / (hi.y - lo.y) : 0.0f);
                    // Missing glyphs sample the atlas's empty corner and vanish.
                    v.uv = e->valid ? glm::vec2(e->uv.x + (e->uv.z - e->uv.x) * f.x, e->uv.y + (e->uv.w - e->uv.y) * f.y)
                                    : emptyUv;
                }
            }
        }
        const auto firstIndex = static_cast<uint32_t>(out.indices.size());
        for (uint32_t i = 0; i < item.indexCount; ++i) {
            uint32_t src = list.indices[item.firstIndex + i];
            uint32_t local =
                src >= item.firstVertex && src - item.firstVertex < item.vertexCount ? src - item.firstVertex : 0;
            out.indices.push_back(base + local);
        }
        if (!out.batches.empty()) {
            SpriteBatch& last = out.batches.back();
            // Only items that touch (or nearly: a tiled grid's hairline gaps) join here: one batch
            // over two cells of a list (a cell's last frame and the next one's first) would
            // overlap the icons between them and keep the grouping below from gathering the
            // cells' frames, icons and labels.
            if (last.texture == tex && last.shader == shader && last.outline == outlined &&
                SameClip(last, item.clipped, item.clipRect) && last.firstIndex + last.indexCount == firstIndex &&
                lastBox.Near(itemBox, kJoinGap)) {
                last.indexCount += item.indexCount;
                lastBox.Add(itemBox);
                continue;
            }
        }
        lastBox = itemBox;
        SpriteBatch b;
        b.firstIndex = firstIndex;
        b.indexCount = item.indexCount;
        b.texture = std::move(tex);
        b.shader = shader;
        b.outline = outlined;
        b.clipped = item.clipped;
        b.clipRect = item.clipRect;
        out.batches.push_back(std::move(b));
    }
    if (record) {
        record->looseIndices.assign(out.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), out.indices.end());
        record->looseBatches.assign(out.batches.begin() + static_cast<std::ptrdiff_t>(firstBatch), out.batches.end());
        record->listVertices = list.vertices.size();
    }
    GroupBatches(out, firstBatch, firstIndex);
}

}  // namespace engine
