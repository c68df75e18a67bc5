#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/batch/FillCount.h"
#include "engine/render/backend/GLFunctions.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/Color32.h"

struct SDL_Window;

namespace engine {

class Mesh;
class RenderTexture;
class Texture2D;
struct SpriteList;
struct CameraPass;
struct MeshDraw;

/// OpenGL 3.3 core drawing through SDL. Frames are drawn into an off-screen frame buffer of the
/// frame's size, which Present copies to the window and ReadPixels reads back; passes with a
/// render texture draw into that texture's own frame buffer first. Meshes that share geometry,
/// texture and program go out as one instanced draw, and each program is compiled per set of
/// features used (texture, light, fog, clip), which a software rasteriser pays for per pixel.
class GLBackend : public RenderBackend {
public:
    /// A hidden window of w x h with a GL 3.3 core context (SDL_VIDEODRIVER=offscreen needs no
    /// X server); nullptr with the reason when no such context can be made.
    static std::unique_ptr<GLBackend> CreateOffscreen(int width, int height, std::string& error);
    /// A context on an existing window made with SDL_WINDOW_OPENGL; nullptr with the reason.
    static std::unique_ptr<GLBackend> CreateForWindow(SDL_Window* window, std::string& error);
    ~GLBackend() override;

    const char* name() const override { return "gl"; }
    void Execute(const RenderFrame& frame) override;
    void SetDamage(const Rect* damage) override;
    bool TexturesPending() const override { return mTexturesPending; }
    void Present() override;
    /// The next present sends the whole frame by a swap rather than copying boxes of it (the
    /// window system refused a copy: the window's buffers are set up again by the swap).
    void SwapOnNextPresent() { mSwapNext = true; }
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    /// glFinish: returns once every command handed over has been drawn.
    void Finish() override;
    /// Swap interval: 1 waits for the display, 0 does not.
    void SetVsync(bool on);
    /// The GL_RENDERER text.
    std::string rendererName() const;
    /// Counts the pixels each frame has shaded (costs CPU per triangle: benchmarks and tests).
    void SetCountFill(bool on) { mCountFill = on; }
    /// The last frame's count (zero while not counting).
    const FillCount& lastFill() const { return mFill; }
    /// Corners of canvas triangles worked out on the target to cut them to a box, so far.
    uint64_t cornersProjected() const { return mCornersProjected; }

private:
    GLBackend() = default;
    /// The scissor a frame draws under: the damage rectangle, or none (the whole target).
    void RestoreScissor();
    bool Init(SDL_Window* window, bool ownsWindow, std::string& error);
    bool EnsureTarget(int w, int h);
    /// Depth and stencil of the frame's size for the bound frame buffer (mFbo), made the first
    /// time a frame draws something that tests depth: a frame of flat canvases only (the hall
    /// under its backdrop) never needs the memory it takes.
    void DepthStorage();
    /// The texture's GL name, uploaded when new or changed; a picture read from a file gives its
    /// pixel copy up once uploaded (and is read from the file again by another context).
    unsigned TextureFor(const std::shared_ptr<Texture2D>& tex);
    /// New storage for the bound texture with the pixels of tex.
    void Upload(const Texture2D& tex);
    /// Whether every texel of the texture is fully opaque (white counts; render textures do not).
    bool TextureOpaque(const std::shared_ptr<Texture2D>& tex);
    struct GpuMesh;
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    struct GpuTarget;
    GpuTarget* TargetFor(const std::shared_ptr<RenderTexture>& tex);
    void DeleteTarget(const GpuTarget& t);
    /// A program variant (compiled on first use) with its uniform locations.
    struct Program;
    Program* MeshProgram(unsigned variant);
    Program* SpriteProgram(unsigned variant);
    Program* VariantProgram(std::unordered_map<unsigned, Program>& programs, unsigned variant, const char* vs,
                            const char* fs);
    unsigned Link(const std::string& vs, const std::string& fs, std::string& error);
    void DrawMeshes(const CameraPass& pass, const std::vector<MeshDraw>& draws, bool blended);
    /// Draws the list's batches from firstBatch on (the ones before are hidden under it).
    void DrawSprites(const SpriteList& list, const CameraPass* pass, int fullW, int fullH, std::size_t firstBatch = 0);
    struct BaseScissor;
    struct SpriteDraw;
    struct SpriteRun;
    struct Segment;
    /// mSpriteRuns: the list's batches from firstBatch on, neighbours that can share a draw joined.
    void GroupSpriteRuns(const SpriteList& list, std::size_t firstBatch, const std::shared_ptr<Texture2D>& atlas);
    /// mFlat, mTriPlain and mRunFlat: the runs' large quads drawn plain.
    void FindFlatQuads(const SpriteList& list, const std::shared_ptr<Texture2D>& atlas);
    /// The vertices handed over: the list's own, or mSpriteStaging with plain and flat quads rewritten.
    const std::vector<SpriteVertex>& StagedSpriteVertices(const SpriteList& list, const std::shared_ptr<Texture2D>& atlas);
    /// A range of the list's indices as the range of what was handed over (culled: CullToScissor's).
    std::pair<uint32_t, uint32_t> HandedOver(bool culled, uint32_t first, uint32_t count) const;
    void DrawSpriteRun(SpriteDraw& draw, std::size_t runIndex);
    /// mSegments: the run's stretches drawn blended or not, up to runEnd.
    void SplitRunSegments(const SpriteDraw& draw, std::size_t runIndex, uint32_t runEnd);
    /// Opaque stretches too small for a draw of their own are drawn blended, joined to their neighbours.
    void BlendSmallOpaqueSegments(const SpriteList& list, const std::vector<SpriteVertex>& vertices);
    void DrawSpriteSegment(SpriteDraw& draw, const SpriteRun& run, const Segment& seg);
    /// Blending as a segment wants it (0 over, 1 added, 2 off), kept in blend (-1 unknown).
    void SpriteBlend(int want, int& blend);
    /// Under a small scissor box: the list's triangles that can reach it, in order, in
    /// mCulledIndices, and in mKeptBefore how many of them come before each triangle. False when
    /// every triangle is handed over as it is.
    bool CullToScissor(const SpriteList& list, const std::vector<SpriteVertex>& vertices, const Rect& viewport, int fullW,
                       int fullH);
    /// Whether every texel a sample inside the uv box (u0, v0, u1, v1) can reach has one colour,
    /// and which; known only for boxes first met while the picture had its pixels.
    bool UniformColour(const std::shared_ptr<Texture2D>& tex, const glm::vec4& uv, Color32& out);
    /// Whether one of the batch's quads is opaque and fills all of area (a box in normalised
    /// device coordinates: the whole target, or the damage box drawn).
    bool BatchCoversTarget(const SpriteList& list, const SpriteBatch& batch, const glm::vec4& area);
    /// Pixels from x0, y0 up to (not including) x1, y1.
    struct IRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static IRect Intersect(const IRect& a, const IRect& b);
    /// The pixel rectangle a clip rectangle keeps on the target, when the list lies upright and
    /// flat on it (so the scissor can do the clip's work); false otherwise.
    static bool ClipOnTarget(const SpriteList& list, const Rect& viewport, const Rect& clip, IRect& out);
    /// The opaque rectangles of a flat list over a w x h frame, in whole pixels they surely cover.
    void AddOccluders(const SpriteList& list, int w, int h, std::vector<IRect>& out);
    /// The list, or mCutList: the list with its large plain quads cut around the opaque panels
    /// drawn over them later (from firstBatch on).
    const SpriteList& CutUnderPanels(const SpriteList& list, std::size_t firstBatch);
    /// Whether the list holds a screen dim from firstBatch on: the last one's first index and
    /// the share of colour it keeps.
    bool DimQuad(const SpriteList& list, std::size_t firstBatch, uint32_t& quad, float& keep);
    /// Gives the program's uDim the scale, when it has one and holds another.
    void SetDim(Program* program, float scale);
    /// The box on the frame around everything the pass's meshes and particles may touch; false
    /// when there is none to trust (something reaches behind the eye, or a canvas tests depth).
    bool DrawnBox(const CameraPass& pass, IRect& out);
    /// The box around the part of area the occluders leave showing (empty when none is).
    static IRect Uncovered(const IRect& area, const std::vector<IRect>& occluders);
    struct Cover;
    /// Makes the context current and the frame's target ready; false when it cannot be.
    bool BeginFrame(const RenderFrame& frame);
    /// The last batch of the list that covers area, or -1.
    long LastCoveringBatch(const SpriteList& list, const glm::vec4& area);
    Cover FindCover(const RenderFrame& frame);
    /// The frame's last screen dim (see Dim) from the cover on, in mDim; mDimNow starts at its
    /// keep.
    void FindDim(const RenderFrame& frame, const Cover& cover);
    /// Whether something drawn on the frame's own buffer tests depth.
    bool FrameTestsDepth(const RenderFrame& frame, const Cover& cover) const;
    /// The frame's clear, unless a cover or its first screen pass writes every pixel anyway.
    void ClearFrame(const RenderFrame& frame, const Cover& cover);
    /// mShown and mDepthNeeded of every pass.
    void FindShownBoxes(const RenderFrame& frame);
    /// mGunFirst: a pass that only clears depth over the box the pass before it cleared draws its
    /// opaque models first, marked in the stencil, and the pass before draws only where they are not.
    void FindGunFirst(const RenderFrame& frame, const Cover& cover);
    /// Inside the scene's pass, after its clear: the gun's opaque models, marking the stencil.
    void DrawGunFirst(const CameraPass& gun, const IRect& view, int fullW, int fullH, const IRect& sceneBox);
    /// The frame buffer a pass draws into, and in fullW, fullH its target's size.
    unsigned PassFramebuffer(const CameraPass& pass, int& fullW, int& fullH);
    /// The box a pass's clear and 3D part reach inside view (its viewport in pixels).
    IRect PassBox(const CameraPass& pass, std::size_t passIndex, const IRect& view) const;
    void ClearPass(const CameraPass& pass, const IRect& view, const IRect& box, int fullW, int fullH, bool partial,
                   bool depthNeeded);
    /// Draws a canvas of a pass into fbo, or into its colour alone when it tests no depth.
    void DrawCanvas(const SpriteList& canvas, const CameraPass& pass, unsigned fbo, unsigned& bound, int fullW, int fullH,
                    std::size_t firstBatch);
    void DrawPass(const RenderFrame& frame, std::size_t passIndex, const Cover& cover, unsigned& bound);
    /// Leaves the frame's buffer bound without a scissor and shows the render textures drawn.
    void EndFrame();
    void Collect();
    /// Hands what is queued to the driver after every few thousand indices drawn.
    void FlushEvery(uint32_t indices);
    /// Makes program current; true when it has not had this pass's uniforms yet (set them then).
    bool Switch(Program* program, Program*& current);
    /// Sets a program's fog ramp (start, slope, bias) for the pass's fog.
    void FogUniform(int location, const FogState& fog);
    /// Enables one vertex attribute of the bound vertex array at a byte offset into its vertex.
    void VertexAttrib(unsigned index, int count, unsigned type, bool normalized, int stride, std::size_t offset);

    /// Scissor on or off, kept with its rectangle so the fill count knows what is cut.
    void Scissor(bool on, int x = 0, int y = 0, int w = 0, int h = 0);
    void CountClear(int vx, int vy, int vw, int vh);
    void CountSprites(const SpriteList& list, const std::vector<SpriteVertex>& vertices, uint32_t firstIndex,
                      uint32_t indexCount, const Rect& viewport, bool blended);
    void CountMeshes(const CameraPass& pass, const MeshDraw& d, std::size_t instances, const std::vector<MeshDraw>& draws,
                     std::size_t first);

    GLFunctions gl;
    bool mCountFill = false;
    FillCount mFill;
    std::vector<IRect> mOccluders;
    std::vector<IRect> mShown;       ///< per pass: the box its 3D part shows in
    std::vector<bool> mDepthNeeded;  ///< per pass: whether its depth clear is read
    /// The pass whose opaque models are drawn first, inside the pass before it (none: the count).
    std::size_t mGunFirst = 0;
    bool mHasGunFirst = false;
    bool mNoFillCount = false;  ///< a list drawn a second time: its pixels were counted already
    bool mNoDepthTest = false;  ///< sprites drawn where no depth of their pass lies
    bool mScissorOn = false;
    std::vector<glm::vec2> mCorners;  ///< CullToScissor: each vertex on the target
    uint64_t mCornersProjected = 0;
    /// Where each triangle of a list lies on the target (x0, y0, x1, y1; all of it when a corner
    /// has no place there), kept by the list's geometry id while it is drawn in the same place.
    struct TriangleBoxes {
        glm::mat4 viewProjection{1.0f};
        Rect viewport;
        std::size_t vertices = 0, indices = 0;
        uint64_t lastFrame = 0;
        std::vector<glm::vec4> boxes;
    };
    std::unordered_map<uint64_t, TriangleBoxes> mTriangleBoxes;
    std::vector<glm::vec4> mLooseBoxes;    ///< the boxes of a list with no geometry id
    std::vector<uint32_t> mKeptBefore;     ///< CullToScissor: kept triangles before each one
    std::vector<uint32_t> mCulledIndices;  ///< CullToScissor: the indices handed over
    Rect mScissor;
    SDL_Window* mWindow = nullptr;
    bool mOwnsWindow = false;
    void* mContext = nullptr;
    unsigned mFbo = 0, mFboColor = 0, mColorTex = 0, mDepthRb = 0;
    bool mHasDamage = false;
    bool mTexturesPending = false;  ///< the last Execute drew into render-texture buffers not yet shown
    int mDamageX = 0, mDamageY = 0, mDamageW = 0, mDamageH = 0;
    /// What changed since the last present: the boxes drawn again, or the whole frame.
    std::vector<IRect> mUnpresented;
    bool mUnpresentedAll = true;
    /// Copies a box of the window's back buffer to the screen (the software X driver's
    /// sub-buffer copy), so a frame that changed in a few places is not sent to the X server
    /// whole; null where the window system has none, and presenting then swaps.
    using CopySubBufferFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    CopySubBufferFn mCopySubBuffer = nullptr;
    void* mXDisplay = nullptr;
    unsigned long mXWindow = 0;
    bool mCopySubBufferLooked = false;
    int mPresentedW = 0, mPresentedH = 0;  ///< the back buffer's size when it was last copied from
    int mDrawableW = 0, mDrawableH = 0;    ///< the window's size at the last present
    bool mSwapNext = false;                ///< the next present swaps (SwapOnNextPresent)
    void FindCopySubBuffer();
    int mTargetW = 0, mTargetH = 0;
    struct Program {
        unsigned id = 0;
        int uView = -1, uProj = -1, uVP = -1, uTex = -1, uLightDir = -1, uLightColor = -1, uAmbient = -1;
        int uFogColor = -1, uFogRange = -1, uClipRect = -1, uDim = -1;
        uint64_t passStamp = 0;  ///< the pass whose camera uniforms it holds
        float dim = -1.0f;       ///< the uDim it holds
    };
    std::unordered_map<unsigned, Program> mMeshPrograms, mSpritePrograms;
    uint64_t mPassStamp = 0;
    unsigned mSpriteVao = 0, mSpriteVbo = 0, mSpriteEbo = 0;
    unsigned mInstanceVbo = 0;
    /// Draw order of a pass's opaque meshes (grouped for instancing) and their instance data.
    std::vector<uint32_t> mOrder;
    std::vector<float> mInstanceData;
    /// Sprite batches drawn as one: the first batch's state with this texture over indexCount
    /// indices; plains are the plain batches in it, whose vertices sample the atlas's solid texel.
    struct SpriteRun {
        const SpriteBatch* first = nullptr;
        std::shared_ptr<Texture2D> texture;
        uint32_t indexCount = 0;
        std::vector<const SpriteBatch*> plains;
    };
    std::vector<SpriteRun> mSpriteRuns;
    /// Stretches of a run drawn with blending or (opaque) without.
    struct Segment {
        uint32_t first = 0, count = 0;
        bool opaque = false;
        bool flat = false;  ///< drawn without sampling (FlatQuad)
    };
    std::vector<Segment> mSegments;
    /// A textured quad (six indices from firstIndex) whose samples are all of one colour.
    struct FlatQuad {
        uint32_t firstIndex = 0;
        Color32 colour;
    };
    std::vector<FlatQuad> mFlat;
    std::vector<uint8_t> mTriPlain;  ///< per triangle of the list being drawn: part of a FlatQuad
    std::vector<uint8_t> mRunFlat;   ///< per run: holds a FlatQuad
    /// What the parts of a picture that quads sampled hold: one colour or not, by uv box.
    struct UniformPart {
        glm::vec4 uv{0.0f};
        bool uniform = false;
        Color32 colour;
    };
    struct UniformParts {
        std::weak_ptr<Texture2D> owner;
        unsigned version = 0;
        std::vector<UniformPart> parts;
    };
    std::unordered_map<const Texture2D*, UniformParts> mUniform;
    std::vector<SpriteVertex> mSpriteStaging;
    SpriteList mCutList;
    /// A pop-up's screen dim: a black see-through quad over the whole frame. Drawn, it leaves keep
    /// of every colour under it, so it is folded into what is drawn before it instead: those draws
    /// scale their colour by keep, and the dim is not drawn, one pass over the frame fewer. The
    /// blending is linear in the colours (over and added alike), so the pixels are the same but
    /// for the rounding of each step.
    struct Dim {
        const SpriteList* list = nullptr;  ///< none in this frame
        uint32_t quad = 0;                 ///< its first index in list
        float keep = 1.0f;
    };
    Dim mDim;
    float mDimNow = 1.0f;  ///< the scale draws take now: the dim's keep until its place, then 1
    /// In the list being drawn: the index where the dim was (none: past every index).
    uint32_t mDimSplit = UINT32_MAX;
    unsigned mWhite = 0;
    struct GpuTexture {
        std::weak_ptr<Texture2D> owner;
        unsigned id = 0;
        unsigned version = 0;
        bool opaque = false;  ///< every texel's alpha is 255
    };
    std::unordered_map<const Texture2D*, GpuTexture> mTextures;
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        unsigned vao = 0, vbo = 0, ebo = 0;
        uint32_t version = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> mMeshes;
    /// A render texture keeps two colour buffers when its pass clears all of it: the pass draws
    /// into one while the frame samples the other, drawn the frame before. Sampling a texture the
    /// driver is still drawing makes it finish every frame handed over first (the gun viewer's
    /// frame waited about 1 ms on it); what it shows is a frame late instead.
    struct GpuTarget {
        std::weak_ptr<Texture2D> owner;
        unsigned fbo[2] = {}, color[2] = {}, depth = 0;
        unsigned storage = 0;
        int shown = 0;            // the buffer sampled: the last one finished
        int drawing = -1;         // the buffer this frame's passes draw into, when not the shown one
        uint64_t drawnFrame = 0;  // the frame whose passes drew it last
    };
    std::unordered_map<const Texture2D*, GpuTarget> mTargets;
    uint64_t mFrames = 0;
    uint32_t mSinceFlush = 0;
};

}  // namespace engine
