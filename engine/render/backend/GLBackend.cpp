// Sections, in file order:
// - Shaders and constants: the program texts per variant, colour format and limits.
// - The context and its programs: making the GL context, compiling and linking the variants.
// - Frame buffers, textures and meshes on the GPU: the frame's target, render textures, uploads.
// - Meshes: a pass's meshes, grouped into instanced draws.
// - What hides what: opaque quads over the frame or over a pass's 3D part, one-colour parts of
//   pictures, clips done by the scissor, triangles culled to it.
// - Sprites: a list's batches joined into runs, flat quads, opaque stretches, each run's draws.
// - Drawing state: program switches, flushes, fog, the scissor, forgetting unheld copies.
// - The fill count: the pixels each frame shades (tests and benchmarks).
// - The frame: Execute's steps: the cover, depth, the clears, each pass, the overlays.
// - Presenting and reading back: copying the frame to the window, reading its pixels.

#include "engine/render/backend/GLBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Debug.h"
#include "engine/render/batch/GlyphAtlas.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/Mesh.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Shaders and constants
// ---------------------------------------------------------------------------------------------
namespace {
// Programs are compiled per variant, so a frame pays only for the features it uses: a software
// rasteriser runs every instruction of the shader for every pixel, taken branch or not.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;   // per instance: 4..7
layout(location = 8) in mat3 iNormal;  // per instance: 8..10
layout(location = 11) in vec4 iColor;  // per instance
uniform mat4 uView;
uniform mat4 uProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vLight;
out vec2 vUv;
out vec4 vColor;
uniform vec3 uFogRange;  // start, 1 / span, bias (see FogUniform)
out float vFog;
void main() {
    vec4 v = uView * (iModel * vec4(aPos, 1.0));
    // The fog's ramp is affine in the view distance, so it can be interpolated like the distance
    // itself; only its clamp has to stay per pixel.
    vFog = (abs(v.z) - uFogRange.x) * uFogRange.y + uFogRange.z;
    gl_Position = uProj * v;
    // Diffuse light per corner: exact on flat faces, and on the round shapes' smooth normals a
    // difference nobody sees, while a software rasteriser saves a normalise and a dot per pixel.
    vLight = uAmbient;
#if LIGHT
    vLight += uLightColor * max(dot(normalize(iNormal * aNormal), -uLightDir), 0.0);
#endif
    vUv = aUv;
    vColor = aColor * iColor;
})";

const char* kMeshFs = R"(
in vec3 vLight;
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform float uDim;  // the share of its colour a pop-up's dim drawn later leaves (see FindDim)
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 c = texture(uTex, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if MODE == 2
    fragColor = vec4(0.0, 0.0, 0.0, c.a);
#else
#if MODE == 1
    c.rgb *= vLight;
#endif
#if FOG
    c.rgb = mix(c.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
#if DIM
    c.rgb *= uDim;
#endif
    fragColor = c;
#endif
})";

const char* kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aClip;
layout(location = 4) in vec4 aOutline;
uniform mat4 uVP;
uniform mat4 uView;
out vec4 vColor;
out vec2 vUv;
out vec2 vClip;
#if OUTLINE
out vec4 vOutline;
#endif
uniform vec3 uFogRange;  // start, 1 / span, bias (see FogUniform)
uniform vec3 uFogColor;
out float vFog;
void main() {
    gl_Position = uVP * vec4(aPos, 1.0);
#if FOG
    vFog = (abs((uView * vec4(aPos, 1.0)).z) - uFogRange.x) * uFogRange.y + uFogRange.z;
#else
    vFog = 0.0;
#endif
    vColor = aColor;
#if DOT
    // A billboard faces the camera, so its view depth and thus its fog are the same at every
    // corner, like its colour: both are settled here instead of for each of its many pixels.
    vUv = aUv * 2.0 - 1.0;
#if FOG && MODE == 0
    vColor.rgb = mix(aColor.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
#else
    vUv = aUv;
#endif
    vClip = aClip;
#if OUTLINE
    vOutline = aOutline;
#endif
})";

const char* kSpriteFs = R"(
in vec4 vColor;
in vec2 vUv;
in vec2 vClip;
in float vFog;
#if OUTLINE
in vec4 vOutline;
#endif
uniform sampler2D uTex;
uniform vec4 uClipRect;  // xmin, ymin, xmax, ymax
uniform vec3 uFogColor;
uniform float uDim;  // the share of its colour a pop-up's dim drawn later leaves (see FindDim)
out vec4 fragColor;
void main() {
#if CLIP
    if (vClip.x < uClipRect.x || vClip.y < uClipRect.y || vClip.x >= uClipRect.z || vClip.y >= uClipRect.w)
        discard;
#endif
#if DOT
    // The default particle: full at the centre, fading to nothing at the quad's inscribed circle.
    vec4 c = vec4(vColor.rgb, vColor.a * clamp(1.0 - length(vUv), 0.0, 1.0));  // vUv runs -1..1 here
#elif OUTLINE
    // An outlined glyph: the glyph (red, cut where green falls under one half: its box's edge)
    // in the vertex colour over its outline (alpha) in the outline colour, as the text drawn over
    // its outline's copies would blend. In a see-through colour the copies add up: as many as
    // their summed coverage (blue, a quarter of it) over the merged one says.
    vec4 t = texture(uTex, vUv);
    float ta = vColor.a * t.r * step(0.5, t.g);
    float copies = 4.0 * t.b / max(t.a, 1.0 / 255.0);
    float oa = t.a * (1.0 - pow(max(1.0 - vOutline.a, 1e-6), copies)) * (1.0 - ta);
    float a = ta + oa;
    vec4 c = vec4((vColor.rgb * ta + vOutline.rgb * oa) / max(a, 1e-6), a);
#elif TEXTURED
    vec4 c = texture(uTex, vUv) * vColor;
#else
    vec4 c = vColor;
#endif
#if MODE == 1
    c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#elif MODE == 2
    c.rgb = vec3(0.0);
#endif
#if FOG && !(DOT && MODE == 0)
    c.rgb = mix(c.rgb, uFogColor, clamp(vFog, 0.0, 1.0));
#endif
#if DIM
    c.rgb *= uDim;
#endif
    fragColor = c;
})";

// A software driver bins every triangle it is given before its threads fill any tile, so the main
// thread and the fill threads take turns; handing sprites over every several thousand indices lets
// them overlap. Each hand-over wakes the fill threads and has them meet at its end, so with the
// fill in the driver's own pixel order (kColorFormat) a hand-over every 12,000 indices does best:
// the hall frames 10-25% shorter than at 4,000, and none at all is no better.
constexpr uint32_t kFlushIndices = 12000;

// Every colour texture, the frame's own included, is made with the unsized internal format and
// blue-green-red-alpha data: a software driver then stores it in that order, the one its fast
// paths for flat drawing and sampling take (a sized RGBA8 is stored red first, which fills a
// plain opaque quad about 15 times and a blended textured one about 2 times slower).
constexpr GLint kColorFormat = GL_RGBA;

// Pictures up to this many texels keep their pixels after the upload (see TextureFor).
constexpr std::size_t kKeptTexels = 64 * 64;

// Texels a texture upload stages at a time (256 KB).
constexpr int kUploadTexels = 64 * 1024;

// Variant bits: mode in the low two bits, then the features.
constexpr unsigned kTextured = 4, kFog = 8, kLight = 16, kClip = 32, kDot = 64, kOutline = 128, kDim = 256;

std::string Header(unsigned variant)
{
    return "#version 330 core\n#define MODE " + std::to_string(variant & 3u) + "\n#define TEXTURED " +
           std::to_string((variant & kTextured) ? 1 : 0) + "\n#define FOG " + std::to_string((variant & kFog) ? 1 : 0) +
           "\n#define LIGHT " + std::to_string((variant & kLight) ? 1 : 0) + "\n#define CLIP " +
           std::to_string((variant & kClip) ? 1 : 0) + "\n#define DOT " + std::to_string((variant & kDot) ? 1 : 0) +
           "\n#define OUTLINE " + std::to_string((variant & kOutline) ? 1 : 0) + "\n#define DIM " +
           std::to_string((variant & kDim) ? 1 : 0) + "\n";
}

/// Per-instance data of a mesh draw: model matrix, normal matrix, colour.
struct Instance {
    float model[16];
    float normal[9];
    float color[4];
};
constexpr int kInstanceFloats = static_cast<int>(sizeof(Instance) / sizeof(float));

struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The context and its programs
// ---------------------------------------------------------------------------------------------
std::unique_ptr<GLBackend> GLBackend::CreateOffscreen(int width, int height, std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Frames are drawn into the backend's own frame buffer of the frame's size, never into the
    // window's: a one-pixel window spares a software driver copying a whole unused surface each
    // time the context is flushed.
    (void)width;
    (void)height;
    SDL_Window* w = SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        error = std::string("no GL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GLBackend> b(new GLBackend());
    if (!b->Init(w, true, error)) return nullptr;
    return b;
}

std::unique_ptr<GLBackend> GLBackend::CreateForWindow(SDL_Window* window, std::string& error)
{
    std::unique_ptr<GLBackend> b(new GLBackend());
    if (!b->Init(window, false, error)) return nullptr;
    return b;
}

bool GLBackend::Init(SDL_Window* window, bool ownsWindow, std::string& error)
{
    mWindow = window;
    mOwnsWindow = ownsWindow;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) {
        error = std::string("no GL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(mContext));
    const char* missing = nullptr;
    if (!gl.Load(missing)) {
        error = std::string("GL entry point missing: ") + missing;
        return false;
    }
    // The fullest variants must compile here, so a broken driver is found at start and not mid-frame.
    std::string compileError;
    unsigned meshTest =
        Link(Header(1 | kTextured | kFog | kLight) + kMeshVs, Header(1 | kTextured | kFog | kLight) + kMeshFs, compileError);
    unsigned spriteTest = meshTest ? Link(Header(1 | kTextured | kFog | kClip) + kSpriteVs,
                                          Header(1 | kTextured | kFog | kClip) + kSpriteFs, compileError)
                                   : 0;
    unsigned outlineTest = spriteTest ? Link(Header(1 | kOutline | kFog | kClip) + kSpriteVs,
                                             Header(1 | kOutline | kFog | kClip) + kSpriteFs, compileError)
                                      : 0;
    if (outlineTest) gl.DeleteProgram(outlineTest);
    else if (spriteTest) {
        gl.DeleteProgram(spriteTest);
        spriteTest = 0;
    }
    if (meshTest) gl.DeleteProgram(meshTest);
    if (spriteTest) gl.DeleteProgram(spriteTest);
    if (!meshTest || !spriteTest) {
        error = compileError;
        return false;
    }

    gl.GenVertexArrays(1, &mSpriteVao);
    gl.GenBuffers(1, &mSpriteVbo);
    gl.GenBuffers(1, &mSpriteEbo);
    gl.GenBuffers(1, &mInstanceVbo);
    gl.BindVertexArray(mSpriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mSpriteVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mSpriteEbo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    VertexAttrib(0, 3, GL_FLOAT, false, stride, offsetof(SpriteVertex, position));
    VertexAttrib(1, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, color));
    VertexAttrib(2, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, uv));
    VertexAttrib(3, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, clip));
    VertexAttrib(4, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, outline));
    gl.BindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &mWhite);
    gl.BindTexture(GL_TEXTURE_2D, mWhite);
    gl.TexImage2D(GL_TEXTURE_2D, 0, kColorFormat, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

unsigned GLBackend::Link(const std::string& vsText, const std::string& fsText, std::string& error)
{
    // Compile and link share one check: read the status, keep the driver's log, drop the object.
    auto checked = [&error](unsigned id, GLenum status, auto getParam, auto getLog, auto destroy,
                            const char* what) -> unsigned {
        int ok = 0;
        getParam(id, status, &ok);
        if (ok) return id;
        char log[1024] = {};
        getLog(id, sizeof log, nullptr, log);
        error = std::string(what) + log;
        destroy(id);
        return 0;
    };
    auto compile = [&](GLenum type, const std::string& text) -> unsigned {
        unsigned sh = gl.CreateShader(type);
        const char* src = text.c_str();
        gl.ShaderSource(sh, 1, &src, nullptr);
        gl.CompileShader(sh);
        return checked(sh, GL_COMPILE_STATUS, gl.GetShaderiv, gl.GetShaderInfoLog, gl.DeleteShader, "shader: ");
    };
    unsigned v = compile(GL_VERTEX_SHADER, vsText), f = v ? compile(GL_FRAGMENT_SHADER, fsText) : 0;
    if (!v || !f) {
        if (v) gl.DeleteShader(v);
        return 0;
    }
    unsigned p = gl.CreateProgram();
    gl.AttachShader(p, v);
    gl.AttachShader(p, f);
    gl.LinkProgram(p);
    gl.DeleteShader(v);
    gl.DeleteShader(f);
    return checked(p, GL_LINK_STATUS, gl.GetProgramiv, gl.GetProgramInfoLog, gl.DeleteProgram, "program: ");
}

// A program of one feature variant, linked on first use; a uniform the shader lacks stays -1.
GLBackend::Program* GLBackend::VariantProgram(std::unordered_map<unsigned, Program>& programs, unsigned variant,
                                              const char* vs, const char* fs)
{
    auto [it, fresh] = programs.try_emplace(variant);
    Program& p = it->second;
    if (fresh) {
        std::string error;
        p.id = Link(Header(variant) + vs, Header(variant) + fs, error);
        if (p.id) {
            p.uVP = gl.GetUniformLocation(p.id, "uVP");
            p.uView = gl.GetUniformLocation(p.id, "uView");
            p.uProj = gl.GetUniformLocation(p.id, "uProj");
            p.uTex = gl.GetUniformLocation(p.id, "uTex");
            p.uLightDir = gl.GetUniformLocation(p.id, "uLightDir");
            p.uLightColor = gl.GetUniformLocation(p.id, "uLightColor");
            p.uAmbient = gl.GetUniformLocation(p.id, "uAmbient");
            p.uClipRect = gl.GetUniformLocation(p.id, "uClipRect");
            p.uFogColor = gl.GetUniformLocation(p.id, "uFogColor");
            p.uFogRange = gl.GetUniformLocation(p.id, "uFogRange");
            p.uDim = gl.GetUniformLocation(p.id, "uDim");
        }
    }
    return p.id ? &p : nullptr;
}

GLBackend::Program* GLBackend::MeshProgram(unsigned variant)
{
    return VariantProgram(mMeshPrograms, variant, kMeshVs, kMeshFs);
}

GLBackend::Program* GLBackend::SpriteProgram(unsigned variant)
{
    return VariantProgram(mSpritePrograms, variant, kSpriteVs, kSpriteFs);
}

GLBackend::~GLBackend()
{
    if (mContext) {
        SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
        if (gl.DeleteProgram) {
            for (auto& [k, t] : mTextures) gl.DeleteTextures(1, &t.id);
            for (auto& [k, m] : mMeshes) {
                gl.DeleteVertexArrays(1, &m.vao);
                gl.DeleteBuffers(1, &m.vbo);
                gl.DeleteBuffers(1, &m.ebo);
            }
            for (auto& [k, t] : mTargets) DeleteTarget(t);
            for (auto& [k, p] : mMeshPrograms)
                if (p.id) gl.DeleteProgram(p.id);
            for (auto& [k, p] : mSpritePrograms)
                if (p.id) gl.DeleteProgram(p.id);
            if (mWhite) gl.DeleteTextures(1, &mWhite);
            if (mSpriteVao) gl.DeleteVertexArrays(1, &mSpriteVao);
            if (mSpriteVbo) gl.DeleteBuffers(1, &mSpriteVbo);
            if (mSpriteEbo) gl.DeleteBuffers(1, &mSpriteEbo);
            if (mInstanceVbo) gl.DeleteBuffers(1, &mInstanceVbo);
            if (mFbo) gl.DeleteFramebuffers(1, &mFbo);
            if (mFboColor) gl.DeleteFramebuffers(1, &mFboColor);
            if (mColorTex) gl.DeleteTextures(1, &mColorTex);
            if (mDepthRb) gl.DeleteRenderbuffers(1, &mDepthRb);
        }
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    }
    if (mOwnsWindow && mWindow) {
        SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GLBackend::SetVsync(bool on)
{
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

std::string GLBackend::rendererName() const
{
    const auto* s = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    return s ? s : "";
}

// ---------------------------------------------------------------------------------------------
// Frame buffers, textures and meshes on the GPU
// ---------------------------------------------------------------------------------------------
bool GLBackend::EnsureTarget(int w, int h)
{
    if (mFbo && w == mTargetW && h == mTargetH) return true;
    if (!mFbo) {
        gl.GenFramebuffers(1, &mFbo);
        gl.GenFramebuffers(1, &mFboColor);
        gl.GenTextures(1, &mColorTex);
    }
    // Colour is kept in blue-green-red-alpha order (kColorFormat).
    gl.BindTexture(GL_TEXTURE_2D, mColorTex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, kColorFormat, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mTargetW = w;
    mTargetH = h;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTex, 0);
    if (mDepthRb) DepthStorage();
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The same colour without depth, for the screen's flat canvases: that fast path is taken only
    // while no depth buffer is bound (opaque and plain sprites then fill in about 60% of the time).
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFboColor);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTex, 0);
    const bool colorComplete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    return complete && colorComplete;
}

void GLBackend::DepthStorage()
{
    if (!mDepthRb) gl.GenRenderbuffers(1, &mDepthRb);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mDepthRb);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mTargetW, mTargetH);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthRb);
}

GLBackend::GpuTarget* GLBackend::TargetFor(const std::shared_ptr<RenderTexture>& tex)
{
    auto& t = mTargets[tex.get()];
    bool fresh = t.fbo[0] == 0 || t.owner.expired() || t.owner.lock() != tex;
    if (!fresh && t.storage == tex->storageVersion()) return &t;
    if (t.fbo[0] == 0) {
        gl.GenFramebuffers(2, t.fbo);
        gl.GenTextures(2, t.color);
        gl.GenRenderbuffers(1, &t.depth);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, tex->width(), tex->height());
    // Made mid-frame when a texture is first shown: put the frame's binding and viewport back after.
    GLint previous = 0, viewport[4] = {};
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    const bool scissorWas = mScissorOn;
    const Rect scissorRect = mScissor;
    Scissor(false);
    gl.Viewport(0, 0, tex->width(), tex->height());
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        gl.BindTexture(GL_TEXTURE_2D, t.color[i]);
        gl.TexImage2D(GL_TEXTURE_2D, 0, kColorFormat, tex->width(), tex->height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo[i]);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color[i], 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // New storage is undefined: start see-through, as a camera that has not drawn yet shows nothing.
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(previous));
    gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissorWas)
        Scissor(true, static_cast<int>(scissorRect.x), static_cast<int>(scissorRect.y), static_cast<int>(scissorRect.width),
                static_cast<int>(scissorRect.height));
    t.owner = tex;
    t.storage = tex->storageVersion();
    t.shown = 0;
    t.drawing = -1;
    return &t;
}

void GLBackend::DeleteTarget(const GpuTarget& t)
{
    gl.DeleteFramebuffers(2, t.fbo);
    gl.DeleteTextures(2, t.color);
    gl.DeleteRenderbuffers(1, &t.depth);
}

unsigned GLBackend::TextureFor(const std::shared_ptr<Texture2D>& tex)
{
    if (auto* rt = dynamic_cast<RenderTexture*>(tex.get())) {
        const GpuTarget* t = TargetFor(std::shared_ptr<RenderTexture>(tex, rt));
        return t->color[t->shown];
    }
    if (!tex || !(tex->hasPixels() || tex->pixelsReleased()) || tex->width() <= 0 || tex->height() <= 0) return mWhite;
    auto& slot = mTextures[tex.get()];
    bool fresh = slot.id == 0 || slot.owner.expired() || slot.owner.lock() != tex;
    if (!fresh && slot.version == tex->version()) return slot.id;
    // A picture that gave its pixels up to another context is read from its file again.
    std::shared_ptr<Texture2D> reread;
    if (!tex->hasPixels()) {
        std::string error;
        reread = ImageFile::Load(tex->sourceFile(), error);
        if (!reread || reread->width() != tex->width() || reread->height() != tex->height()) {
            Debug::LogWarning(reread ? "picture " + tex->sourceFile() + " changed its size" : error);
            if (slot.id) gl.DeleteTextures(1, &slot.id);
            mTextures.erase(tex.get());
            return mWhite;
        }
    }
    const Texture2D& source = reread ? *reread : *tex;
    if (slot.id == 0) gl.GenTextures(1, &slot.id);
    gl.BindTexture(GL_TEXTURE_2D, slot.id);
    Upload(source);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.owner = tex;
    slot.version = tex->version();
    slot.opaque = std::all_of(source.pixels().begin(), source.pixels().end(), [](const Color32& c) { return c.a == 255; });
    // The driver holds its own copy now: a picture read from a file keeps none besides it. Small
    // pictures (a panel's sliced frame, at most 16 KB) keep theirs, so UniformColour can still
    // tell which of their parts are one colour whenever a frame stretches them over much of the
    // screen, whichever use uploaded them first.
    if (static_cast<std::size_t>(tex->width()) * tex->height() > kKeptTexels) tex->ReleasePixels();
    return slot.id;
}

void GLBackend::Upload(const Texture2D& tex)
{
    const int w = tex.width(), h = tex.height();
    // Stored in blue-green-red-alpha order like the frame's colour (kColorFormat). Texture rows
    // go from the bottom up, which is GL's order too. The pixels go over a band of rows at a time, so the staging copy
    // is of a band and not of the whole picture.
    gl.TexImage2D(GL_TEXTURE_2D, 0, kColorFormat, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int bandRows = std::clamp(kUploadTexels / w, 1, h);
    std::vector<Color32> band(static_cast<size_t>(bandRows) * w);
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        const Color32* from = tex.pixels().data() + static_cast<size_t>(y0) * w;
        for (size_t i = 0, n = static_cast<size_t>(rows) * w; i < n; ++i)
            band[i] = Color32{from[i].b, from[i].g, from[i].r, from[i].a};
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, rows, GL_BGRA, GL_UNSIGNED_BYTE, band.data());
    }
}

bool GLBackend::TextureOpaque(const std::shared_ptr<Texture2D>& tex)
{
    if (dynamic_cast<RenderTexture*>(tex.get())) return false;
    if (TextureFor(tex) == mWhite) return true;
    return mTextures[tex.get()].opaque;
}

GLBackend::GpuMesh* GLBackend::MeshFor(const std::shared_ptr<Mesh>& mesh)
{
    auto& g = mMeshes[mesh.get()];
    bool fresh = g.vao == 0 || g.owner.expired() || g.owner.lock() != mesh;
    if (!fresh && g.version == mesh->version()) return &g;
    if (g.vao == 0) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ebo);
    }
    const auto& pos = mesh->vertices();
    const auto& nrm = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors();
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        MeshVertex& v = verts[i];
        std::memcpy(v.pos, &pos[i], sizeof v.pos);
        glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0, 1, 0);
        std::memcpy(v.normal, &n, sizeof v.normal);
        glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        std::memcpy(v.uv, &t, sizeof v.uv);
        Color32 c = i < col.size() ? col[i] : Color32{};
        v.color[0] = c.r;
        v.color[1] = c.g;
        v.color[2] = c.b;
        v.color[3] = c.a;
    }
    // Out-of-range indices would read past the buffer on some drivers: clamp them.
    std::vector<uint32_t> idx = mesh->triangles();
    for (auto& i : idx)
        if (i >= pos.size()) i = 0;
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                  GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    VertexAttrib(0, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, pos));
    VertexAttrib(1, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, normal));
    VertexAttrib(2, 2, GL_FLOAT, false, stride, offsetof(MeshVertex, uv));
    VertexAttrib(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(MeshVertex, color));
    // Instance attributes step once per instance; their buffer and offsets are set per draw.
    for (unsigned loc = 4; loc <= 11; ++loc) {
        gl.EnableVertexAttribArray(loc);
        gl.VertexAttribDivisor(loc, 1);
    }
    gl.BindVertexArray(0);
    g.owner = mesh;
    g.version = mesh->version();
    return &g;
}

// ---------------------------------------------------------------------------------------------
// Meshes
// ---------------------------------------------------------------------------------------------
namespace {
int MeshMode(ShaderKind k)
{
    return k == ShaderKind::Lit ? 1 : (k == ShaderKind::BlackMask ? 2 : 0);
}

/// Draws that can share one instanced call: same geometry, program, texture and face culling.
bool SameBatch(const MeshDraw& a, const MeshDraw& b)
{
    return a.mesh == b.mesh && a.indexStart == b.indexStart && a.indexCount == b.indexCount && a.texture == b.texture &&
           MeshMode(a.shader) == MeshMode(b.shader) && a.cullBack == b.cullBack && a.mirrored == b.mirrored;
}
}  // namespace

void GLBackend::DrawMeshes(const CameraPass& pass, const std::vector<MeshDraw>& draws, bool blended)
{
    if (draws.empty()) return;
    // Opaque draws are grouped by what they share (front to back within a group, so the depth test
    // rejects hidden pixels early); blended ones keep their back-to-front order.
    mOrder.resize(draws.size());
    for (uint32_t i = 0; i < mOrder.size(); ++i) mOrder[i] = i;
    if (!blended) {
        std::stable_sort(mOrder.begin(), mOrder.end(), [&draws](uint32_t ia, uint32_t ib) {
            const MeshDraw& a = draws[ia];
            const MeshDraw& b = draws[ib];
            auto key = [](const MeshDraw& d) {
                return std::make_tuple(MeshMode(d.shader), d.texture.get(), d.mesh.get(), d.indexStart, d.indexCount,
                                       d.cullBack, d.mirrored);
            };
            auto ka = key(a), kb = key(b);
            if (ka != kb) return ka < kb;
            return a.viewDepth < b.viewDepth;
        });
    }
    mInstanceData.resize(draws.size() * kInstanceFloats);
    for (size_t k = 0; k < mOrder.size(); ++k) {
        const MeshDraw& d = draws[mOrder[k]];
        auto* inst = reinterpret_cast<Instance*>(mInstanceData.data() + k * kInstanceFloats);
        std::memcpy(inst->model, glm::value_ptr(d.model), sizeof inst->model);
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        std::memcpy(inst->normal, glm::value_ptr(nm), sizeof inst->normal);
        inst->color[0] = d.color.r;
        inst->color[1] = d.color.g;
        inst->color[2] = d.color.b;
        inst->color[3] = d.color.a;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, mInstanceVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mInstanceData.size() * sizeof(float)), mInstanceData.data(),
                  GL_STREAM_DRAW);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(blended ? GL_FALSE : GL_TRUE);
    if (blended) {
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl.Disable(GL_BLEND);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    // Clockwise seen from outside is the front in this engine's left-handed space.
    int cullState = -1;  // -1 unknown, 0 off, 1 front CW, 2 front CCW
    Program* current = nullptr;
    for (size_t k = 0; k < mOrder.size();) {
        const MeshDraw& d = draws[mOrder[k]];
        size_t end = k + 1;
        while (end < mOrder.size() && SameBatch(draws[mOrder[end]], d)) ++end;
        const size_t first = k;
        k = end;
        if (!d.mesh || d.mesh->vertices().empty() || d.indexCount == 0) continue;
        const unsigned tex = TextureFor(d.texture);
        const int mode = MeshMode(d.shader);
        unsigned variant = static_cast<unsigned>(mode) | (tex != mWhite ? kTextured : 0u);
        if (mode != 2 && pass.fog.enabled) variant |= kFog;
        if (mode == 1 && pass.light.enabled) variant |= kLight;
        if (mDimNow != 1.0f) variant |= kDim;
        Program* p = MeshProgram(variant);
        if (!p) continue;
        if (Switch(p, current)) {
            gl.UniformMatrix4fv(p->uView, 1, GL_FALSE, glm::value_ptr(pass.view));
            gl.UniformMatrix4fv(p->uProj, 1, GL_FALSE, glm::value_ptr(pass.projection));
            gl.Uniform1i(p->uTex, 0);
            gl.Uniform3f(p->uLightDir, pass.light.direction.x, pass.light.direction.y, pass.light.direction.z);
            gl.Uniform3f(p->uLightColor, pass.light.color.r * pass.light.intensity,
                         pass.light.color.g * pass.light.intensity, pass.light.color.b * pass.light.intensity);
            gl.Uniform3f(p->uAmbient, pass.light.ambient.r, pass.light.ambient.g, pass.light.ambient.b);
            gl.Uniform3f(p->uFogColor, pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
            FogUniform(p->uFogRange, pass.fog);
        }
        SetDim(p, mDimNow);
        int wantCull = !d.cullBack ? 0 : (d.mirrored ? 2 : 1);
        if (wantCull != cullState) {
            if (wantCull == 0) {
                gl.Disable(GL_CULL_FACE);
            } else {
                gl.Enable(GL_CULL_FACE);
                gl.CullFace(GL_BACK);
                gl.FrontFace(wantCull == 1 ? GL_CW : GL_CCW);
            }
            cullState = wantCull;
        }
        GpuMesh* g = MeshFor(d.mesh);
        gl.BindTexture(GL_TEXTURE_2D, tex);
        gl.BindVertexArray(g->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, mInstanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const size_t base = first * sizeof(Instance);
        for (unsigned c = 0; c < 4; ++c)
            gl.VertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 4 * sizeof(float)));
        for (unsigned c = 0; c < 3; ++c)
            gl.VertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 3 * sizeof(float)));
        gl.VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
        CountMeshes(pass, d, end - first, draws, first);
        gl.DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(d.indexStart) * sizeof(uint32_t)),
                                 static_cast<GLsizei>(end - first));
    }
    gl.BindVertexArray(0);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_TRUE);
}

// ---------------------------------------------------------------------------------------------
// What hides what: covers, occluders, one-colour parts, clips and culling
// ---------------------------------------------------------------------------------------------
namespace {
/// The rectangle (in normalised device coordinates) that the six indices from q fill: two
/// triangles over the four corners of one rectangle (every corner fully opaque, when opaque is
/// asked); false otherwise.
bool RectQuad(const SpriteList& list, uint32_t q, glm::vec4& rect, bool opaque)
{
    glm::vec2 p[6];
    for (int k = 0; k < 6; ++k) {
        const uint32_t vi = list.indices[q + k];
        if (vi >= list.vertices.size() || (opaque && list.vertices[vi].color.a != 255)) return false;
        const glm::vec4 c = list.viewProjection * glm::vec4(list.vertices[vi].position, 1.0f);
        if (!(c.w > 0.0f)) return false;
        p[k] = glm::vec2(c.x, c.y) / c.w;
    }
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const glm::vec2& v : p) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Corner bit 1 is the right side, bit 2 the top.
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        unsigned seen = 0;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2& v = p[3 * t + k];
            if (!((v.x == x0 || v.x == x1) && (v.y == y0 || v.y == y1))) return false;
            seen |= 1u << ((v.x == x1 ? 1 : 0) | (v.y == y1 ? 2 : 0));
        }
        if (__builtin_popcount(seen) != 3) return false;
        for (int c = 0; c < 4; ++c)
            if (!(seen & (1u << c))) missing[t] = c;
    }
    // Each triangle leaves out one corner; they tile the rectangle when those are opposite.
    if ((missing[0] ^ missing[1]) != 3) return false;
    rect = glm::vec4(x0, y0, x1, y1);
    return true;
}

bool OpaqueQuad(const SpriteList& list, uint32_t q, glm::vec4& rect)
{
    return RectQuad(list, q, rect, true);
}

/// Whether the list's matrix keeps it upright and flat on the target: x there follows x alone, y
/// follows y alone, both growing, w is 1.
bool Upright(const glm::mat4& m)
{
    return m[1][0] == 0.0f && m[2][0] == 0.0f && m[0][1] == 0.0f && m[2][1] == 0.0f && m[0][3] == 0.0f && m[1][3] == 0.0f &&
           m[2][3] == 0.0f && m[3][3] == 1.0f && m[0][0] > 0.0f && m[1][1] > 0.0f;
}

/// Whether a batch's pixels replace what is under them, given its texture is opaque.
bool Overwrites(const SpriteList& list, const SpriteBatch& b)
{
    return !b.softDot && !b.outline && !b.clipped && b.shader != ShaderKind::ParticleAdd && !list.depthTest &&
           list.screenSpace;
}
}  // namespace

bool GLBackend::BatchCoversTarget(const SpriteList& list, const SpriteBatch& b, const glm::vec4& area)
{
    if (!Overwrites(list, b)) return false;
    // Plain quads sample a solid texel of whichever texture their run ends up with.
    const bool texOpaque = !b.texture || TextureOpaque(b.texture);
    const uint32_t end = std::min<uint32_t>(b.firstIndex + b.indexCount, static_cast<uint32_t>(list.indices.size()));
    for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
        glm::vec4 r;
        // Reaching past every edge of the area.
        if (!OpaqueQuad(list, q, r) || r.x > area.x || r.y > area.y || r.z < area.z || r.w < area.w) continue;
        if (texOpaque) return true;
        // A quad of a see-through picture (a pop-up panel's centre under a small damage box)
        // still hides what lies under it where all it samples is one opaque colour.
        glm::vec4 uv(1e30f, 1e30f, -1e30f, -1e30f);
        for (int k = 0; k < 6; ++k) {
            const glm::vec2& t = list.vertices[list.indices[q + k]].uv;
            uv = glm::vec4(std::min(uv.x, t.x), std::min(uv.y, t.y), std::max(uv.z, t.x), std::max(uv.w, t.y));
        }
        Color32 colour;
        if (UniformColour(b.texture, uv, colour) && colour.a == 255) return true;
    }
    return false;
}

void GLBackend::AddOccluders(const SpriteList& list, int w, int h, std::vector<IRect>& out)
{
    for (const SpriteBatch& b : list.batches) {
        if (!Overwrites(list, b) || (b.texture && !TextureOpaque(b.texture))) continue;
        const uint32_t end = std::min<uint32_t>(b.firstIndex + b.indexCount, static_cast<uint32_t>(list.indices.size()));
        for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
            glm::vec4 r;
            if (!OpaqueQuad(list, q, r)) continue;
            // Only the pixels whose centres the quad surely holds (a hair inside its edges, which
            // a scaled canvas puts a rounding error off the pixel grid).
            constexpr float kInside = 1e-2f;
            auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f + kInside)); };
            auto end = [](float edge) { return static_cast<int>(std::floor(edge - 0.5f - kInside)) + 1; };
            IRect px{first((r.x * 0.5f + 0.5f) * w), first((r.y * 0.5f + 0.5f) * h), end((r.z * 0.5f + 0.5f) * w),
                     end((r.w * 0.5f + 0.5f) * h)};
            px.x0 = std::max(px.x0, 0);
            px.y0 = std::max(px.y0, 0);
            px.x1 = std::min(px.x1, w);
            px.y1 = std::min(px.y1, h);
            // Small pieces hide little and cost the search more than they save.
            if (px.x1 - px.x0 >= 16 && px.y1 - px.y0 >= 16) out.push_back(px);
        }
    }
}

namespace {
float QuadArea(const SpriteList& list, uint32_t q, glm::vec4& uv);
uint32_t BatchEnd(const SpriteList& list, uint32_t firstIndex, uint32_t indexCount);

/// The area (of the -1..1 square) between a quad's first and third index through an upright
/// matrix: the quad's own for a rectangle, and cheap enough to rule most quads out first.
float RoughArea(const SpriteList& list, uint32_t q)
{
    const uint32_t a = list.indices[q], c = list.indices[q + 2];
    if (a >= list.vertices.size() || c >= list.vertices.size()) return 0.0f;
    const glm::vec3 d = list.vertices[c].position - list.vertices[a].position;
    return std::abs(d.x * list.viewProjection[0][0] * d.y * list.viewProjection[1][1]);
}

/// The box of the six indices from q in the list's own space (all of it when one points nowhere).
glm::vec4 OwnBox(const SpriteList& list, uint32_t q)
{
    glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
    for (int k = 0; k < 6; ++k) {
        if (list.indices[q + k] >= list.vertices.size()) return glm::vec4(-1e30f, -1e30f, 1e30f, 1e30f);
        const glm::vec3& p = list.vertices[list.indices[q + k]].position;
        box = glm::vec4(std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y));
    }
    return box;
}
}  // namespace

bool GLBackend::DimQuad(const SpriteList& list, std::size_t firstBatch, uint32_t& quad, float& keep)
{
    if (!list.screenSpace || list.depthTest || !Upright(list.viewProjection)) return false;
    constexpr float kWhole = 4.0f * 0.999f;  // of the -1..1 square
    bool found = false;
    for (std::size_t bi = firstBatch; bi < list.batches.size(); ++bi) {
        const SpriteBatch& b = list.batches[bi];
        if (b.softDot || b.outline || b.clipped || b.shader != ShaderKind::UiDefault) continue;
        const uint32_t end = BatchEnd(list, b.firstIndex, b.indexCount);
        for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
            glm::vec4 r, uv;
            if (RoughArea(list, q) < kWhole || !RectQuad(list, q, r, false) || r.x > -1.0f || r.y > -1.0f || r.z < 1.0f ||
                r.w < 1.0f)
                continue;
            const Color32 c = list.vertices[list.indices[q]].color;
            bool black = c.r == 0 && c.g == 0 && c.b == 0 && c.a > 0 && c.a < 255;
            for (int k = 1; k < 6 && black; ++k) black = list.vertices[list.indices[q + k]].color == c;
            // Black in any texture; its alpha as the vertex's where the texels are opaque.
            Color32 texel;
            if (!black ||
                (b.texture && !(QuadArea(list, q, uv) > 0.0f && UniformColour(b.texture, uv, texel) && texel.a == 255)))
                continue;
            quad = q;
            keep = 1.0f - static_cast<float>(c.a) / 255.0f;
            found = true;
        }
    }
    return found;
}

void GLBackend::SetDim(Program* program, float scale)
{
    if (program->uDim < 0 || program->dim == scale) return;
    gl.Uniform1f(program->uDim, scale);
    program->dim = scale;
}

const SpriteList& GLBackend::CutUnderPanels(const SpriteList& list, std::size_t firstBatch)
{
    // A pop-up's screen dim and the opaque panel drawn over it later in the same canvas: the panel
    // replaces the dim's pixels under it, so the dim is cut into the pieces around the panel. The
    // pieces share the panel's edges exactly (the same coordinates through an upright matrix), so
    // every pixel the dim covered is still drawn once, by a piece or by the panel.
    if (!list.screenSpace || list.depthTest || !Upright(list.viewProjection)) return list;
    constexpr float kMinArea = 0.05f * 4.0f;  // of the -1..1 square: a few large pieces pay off
    constexpr float kCutArea = 0.25f * 4.0f;
    constexpr float kPieceArea = 0.004f * 4.0f;  // hidden under a panel: worth cutting out
    // Most quads are small: the area between two opposite corners (the first and third index of a
    // quad), through the upright matrix, rules them out before any corner is projected.
    auto rough = [&list](uint32_t q) { return RoughArea(list, q); };
    // The frame's dim folded into what lies under it is left out here.
    const bool dimHere = mDim.list == &list;
    bool large = false;
    for (std::size_t bi = firstBatch; bi < list.batches.size() && !large; ++bi) {
        const SpriteBatch& b = list.batches[bi];
        const uint32_t end = BatchEnd(list, b.firstIndex, b.indexCount);
        for (uint32_t q = b.firstIndex; q + 6 <= end && !large; q += 6) large = rough(q) >= kCutArea;
    }
    if (!large) return list;
    struct Panel {
        uint32_t q;
        glm::vec4 at;  ///< on the target
    };
    std::vector<Panel> panels;
    for (std::size_t bi = firstBatch; bi < list.batches.size(); ++bi) {
        const SpriteBatch& b = list.batches[bi];
        if (!Overwrites(list, b)) continue;
        const bool texOpaque = !b.texture || TextureOpaque(b.texture);
        const uint32_t end = BatchEnd(list, b.firstIndex, b.indexCount);
        for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
            glm::vec4 r, uv;
            if (rough(q) < kMinArea || !OpaqueQuad(list, q, r) || (r.z - r.x) * (r.w - r.y) < kMinArea) continue;
            Color32 colour;
            QuadArea(list, q, uv);
            if (texOpaque || (UniformColour(b.texture, uv, colour) && colour.a == 255)) panels.push_back(Panel{q, r});
        }
    }
    if (panels.empty() && !dimHere) return list;
    struct Cut {
        uint32_t q;
        glm::vec4 box;  ///< in the list's own space
        glm::vec4 uv;   ///< at the box's corners
        glm::vec4 hole;
        bool drop = false;  ///< left out whole
    };
    std::vector<Cut> cuts;
    std::vector<glm::vec4> panelBoxes;
    for (const Panel& p : panels) panelBoxes.push_back(OwnBox(list, p.q));
    for (std::size_t bi = firstBatch; bi < list.batches.size(); ++bi) {
        const SpriteBatch& b = list.batches[bi];
        const uint32_t end = BatchEnd(list, b.firstIndex, b.indexCount);
        // Whatever lies wholly under a later panel never shows (the list tests no depth).
        if (!panels.empty() && b.firstIndex < panels.back().q) {
            for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
                if (dimHere && q == mDim.quad) continue;
                const glm::vec4 box = OwnBox(list, q);
                for (std::size_t pi = 0; pi < panels.size(); ++pi) {
                    const glm::vec4& p = panelBoxes[pi];
                    if (panels[pi].q > q && box.x >= p.x && box.y >= p.y && box.z <= p.z && box.w <= p.w) {
                        cuts.push_back(Cut{q, {}, {}, {}, true});
                        break;
                    }
                }
            }
        }
        if (dimHere && mDim.quad >= b.firstIndex && mDim.quad + 6 <= end) cuts.push_back(Cut{mDim.quad, {}, {}, {}, true});
        // One colour at every corner; a picture stretched straight over the quad (its uv following
        // x and y alone), so a piece samples just what the whole did there.
        if (b.softDot || b.outline || b.clipped || b.shader == ShaderKind::ParticleAdd) continue;
        for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
            glm::vec4 r;
            if (dimHere && q == mDim.quad) continue;
            // Cutting a quad that hides little under a panel saves less than its pieces cost.
            if (rough(q) < kPieceArea || !RectQuad(list, q, r, false) || (r.z - r.x) * (r.w - r.y) < kPieceArea) continue;
            const SpriteVertex& v0 = list.vertices[list.indices[q]];
            const glm::vec4 box = OwnBox(list, q);
            glm::vec2 uv[4];  // at (x0, y0), (x1, y0), (x0, y1), (x1, y1)
            bool same = true;
            for (int k = 0; k < 6 && same; ++k) {
                const SpriteVertex& v = list.vertices[list.indices[q + k]];
                same = v.color == v0.color && v.position.z == v0.position.z;
                uv[(v.position.x == box.z ? 1 : 0) | (v.position.y == box.w ? 2 : 0)] = v.uv;
            }
            // Plain quads sample a solid texel wherever their uv points.
            const bool straight = std::abs(uv[0].x - uv[2].x) < 1e-6f && std::abs(uv[1].x - uv[3].x) < 1e-6f &&
                                  std::abs(uv[0].y - uv[1].y) < 1e-6f && std::abs(uv[2].y - uv[3].y) < 1e-6f;
            if (!same || (b.texture && !straight)) continue;
            const Panel* best = nullptr;
            float bestArea = kPieceArea;
            for (const Panel& p : panels) {
                if (p.q <= q) continue;
                const float w = std::min(r.z, p.at.z) - std::max(r.x, p.at.x);
                const float h = std::min(r.w, p.at.w) - std::max(r.y, p.at.y);
                if (w > 0.0f && h > 0.0f && w * h > bestArea) {
                    bestArea = w * h;
                    best = &p;
                }
            }
            if (!best) continue;
            const glm::vec4 panel = OwnBox(list, best->q);
            cuts.push_back(Cut{q, box, glm::vec4(uv[0], uv[3]),
                               glm::vec4(std::max(box.x, panel.x), std::max(box.y, panel.y), std::min(box.z, panel.z),
                                         std::min(box.w, panel.w)),
                               false});
        }
    }
    if (cuts.empty()) return list;
    // A quad both under a panel and cut around one is left out; the rewrite below walks in order.
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.q < b.q || (a.q == b.q && a.drop > b.drop); });
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.q == b.q; }), cuts.end());
    mCutList = list;
    mCutList.geometryId = 0;  // not the geometry the id names
    mCutList.indices.clear();
    // Where each of the list's indices went, for the batches' ranges.
    std::vector<uint32_t> moved(list.indices.size() + 1);
    std::size_t next = 0;
    for (uint32_t i = 0; i < list.indices.size();) {
        moved[i] = static_cast<uint32_t>(mCutList.indices.size());
        if (next < cuts.size() && cuts[next].q == i) {
            const Cut& c = cuts[next++];
            if (c.drop) {
                if (dimHere && i == mDim.quad) mDimSplit = static_cast<uint32_t>(mCutList.indices.size());
                for (int k = 1; k < 6; ++k) moved[i + k] = static_cast<uint32_t>(mCutList.indices.size());
                i += 6;
                continue;
            }
            const SpriteVertex& v0 = list.vertices[list.indices[i]];
            const glm::vec4 pieces[] = {{c.box.x, c.box.y, c.box.z, c.hole.y},
                                        {c.box.x, c.hole.w, c.box.z, c.box.w},
                                        {c.box.x, c.hole.y, c.hole.x, c.hole.w},
                                        {c.hole.z, c.hole.y, c.box.z, c.hole.w}};
            for (const glm::vec4& p : pieces) {
                if (!(p.z > p.x && p.w > p.y)) continue;
                const auto base = static_cast<uint32_t>(mCutList.vertices.size());
                for (const glm::vec2& corner :
                     {glm::vec2(p.x, p.y), glm::vec2(p.x, p.w), glm::vec2(p.z, p.w), glm::vec2(p.z, p.y)}) {
                    SpriteVertex v = v0;
                    v.position = glm::vec3(corner, v0.position.z);
                    const glm::vec2 f((corner.x - c.box.x) / (c.box.z - c.box.x),
                                      (corner.y - c.box.y) / (c.box.w - c.box.y));
                    v.uv = glm::vec2(c.uv.x + f.x * (c.uv.z - c.uv.x), c.uv.y + f.y * (c.uv.w - c.uv.y));
                    mCutList.vertices.push_back(v);
                }
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mCutList.indices.push_back(base + k);
            }
            for (int k = 1; k < 6; ++k) moved[i + k] = static_cast<uint32_t>(mCutList.indices.size());
            i += 6;
            continue;
        }
        mCutList.indices.push_back(list.indices[i]);
        ++i;
    }
    moved[list.indices.size()] = static_cast<uint32_t>(mCutList.indices.size());
    for (SpriteBatch& b : mCutList.batches) {
        const uint32_t first = std::min<uint32_t>(b.firstIndex, static_cast<uint32_t>(list.indices.size()));
        const uint32_t end = BatchEnd(list, b.firstIndex, b.indexCount);
        b.firstIndex = moved[first];
        b.indexCount = moved[end] - moved[first];
    }
    return mCutList;
}

bool GLBackend::DrawnBox(const CameraPass& pass, IRect& out)
{
    for (const SpriteList& c : pass.canvases)
        if (c.depthTest && !c.batches.empty()) return false;
    if (!pass.particles.batches.empty() && pass.particles.screenSpace) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto add = [&](const glm::vec4& c) {
        if (!(c.w > 1e-6f)) return false;  // reaches behind the eye: no box to trust
        const float x = pass.viewport.x + (c.x / c.w * 0.5f + 0.5f) * pass.viewport.width;
        const float y = pass.viewport.y + (c.y / c.w * 0.5f + 0.5f) * pass.viewport.height;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        return true;
    };
    const glm::mat4 vp = pass.projection * pass.view;
    for (const std::vector<MeshDraw>* draws : {&pass.opaque, &pass.blended})
        for (const MeshDraw& d : *draws) {
            if (!d.mesh) continue;
            const Bounds& b = d.mesh->bounds();
            const glm::mat4 mvp = vp * d.model;
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner =
                    b.center + glm::vec3((k & 1) ? b.extents.x : -b.extents.x, (k & 2) ? b.extents.y : -b.extents.y,
                                         (k & 4) ? b.extents.z : -b.extents.z);
                if (!add(mvp * glm::vec4(corner, 1.0f))) return false;
            }
        }
    for (const SpriteBatch& b : pass.particles.batches)
        for (uint32_t k = b.firstIndex; k < b.firstIndex + b.indexCount && k < pass.particles.indices.size(); ++k) {
            const uint32_t vi = pass.particles.indices[k];
            if (vi < pass.particles.vertices.size() &&
                !add(pass.particles.viewProjection * glm::vec4(pass.particles.vertices[vi].position, 1.0f)))
                return false;
        }
    if (x1 < x0) {
        out = IRect{};
        return true;
    }
    // A margin for anti-aliased and filtered edges.
    out = IRect{static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
                static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
    return true;
}

GLBackend::IRect GLBackend::Uncovered(const IRect& area, const std::vector<IRect>& occluders)
{
    // The box around what the rectangles leave of the area, on the grid of their edges.
    std::vector<int> xs{area.x0, area.x1}, ys{area.y0, area.y1};
    for (const IRect& r : occluders) {
        if (r.x1 <= area.x0 || r.x0 >= area.x1 || r.y1 <= area.y0 || r.y0 >= area.y1) continue;
        xs.push_back(std::clamp(r.x0, area.x0, area.x1));
        xs.push_back(std::clamp(r.x1, area.x0, area.x1));
        ys.push_back(std::clamp(r.y0, area.y0, area.y1));
        ys.push_back(std::clamp(r.y1, area.y0, area.y1));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    IRect box{area.x1, area.y1, area.x0, area.y0};
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const int cx0 = xs[i], cx1 = xs[i + 1], cy0 = ys[j], cy1 = ys[j + 1];
            bool hidden = false;
            for (const IRect& r : occluders)
                if (r.x0 <= cx0 && r.x1 >= cx1 && r.y0 <= cy0 && r.y1 >= cy1) {
                    hidden = true;
                    break;
                }
            if (hidden) continue;
            box.x0 = std::min(box.x0, cx0);
            box.y0 = std::min(box.y0, cy0);
            box.x1 = std::max(box.x1, cx1);
            box.y1 = std::max(box.y1, cy1);
        }
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return IRect{area.x0, area.y0, area.x0, area.y0};
    return box;
}

bool GLBackend::UniformColour(const std::shared_ptr<Texture2D>& tex, const glm::vec4& uv, Color32& out)
{
    UniformParts& e = mUniform[tex.get()];
    if (e.owner.expired() || e.owner.lock() != tex || e.version != tex->version()) {
        e = UniformParts{};
        e.owner = tex;
        e.version = tex->version();
    }
    for (const UniformPart& part : e.parts)
        if (part.uv == uv) {
            out = part.colour;
            return part.uniform;
        }
    // Found while the picture still has its pixels (before its first upload gives them up).
    constexpr std::size_t kPartsKept = 32;
    if (!tex->hasPixels() || e.parts.size() >= kPartsKept) return false;
    const int w = tex->width(), h = tex->height();
    if (w <= 0 || h <= 0 || static_cast<std::size_t>(w) * h != tex->pixels().size()) return false;
    // Every texel a filtered sample inside the box can reach, clamped at the edges.
    auto texel = [](float coord, int size) {
        return std::clamp(static_cast<int>(std::floor(coord * size - 0.5f)), 0, size - 1);
    };
    const int x0 = texel(uv.x, w), x1 = std::min(texel(uv.z, w) + 1, w - 1);
    const int y0 = texel(uv.y, h), y1 = std::min(texel(uv.w, h) + 1, h - 1);
    const auto& px = tex->pixels();
    const Color32 first = px[static_cast<std::size_t>(y0) * w + x0];
    bool uniform = true;
    for (int y = y0; y <= y1 && uniform; ++y)
        for (int x = x0; x <= x1 && uniform; ++x) {
            const Color32& c = px[static_cast<std::size_t>(y) * w + x];
            uniform = c.r == first.r && c.g == first.g && c.b == first.b && c.a == first.a;
        }
    e.parts.push_back(UniformPart{uv, uniform, first});
    out = first;
    return uniform;
}

bool GLBackend::ClipOnTarget(const SpriteList& list, const Rect& viewport, const Rect& clip, IRect& out)
{
    const glm::mat4& m = list.viewProjection;
    // Upright and flat: x on the target follows x alone, y follows y alone, w is 1.
    if (m[1][0] != 0.0f || m[2][0] != 0.0f || m[0][1] != 0.0f || m[2][1] != 0.0f || m[0][3] != 0.0f || m[1][3] != 0.0f ||
        m[2][3] != 0.0f || m[3][3] != 1.0f || !(m[0][0] > 0.0f) || !(m[1][1] > 0.0f))
        return false;
    auto onX = [&](float x) { return viewport.x + ((m[0][0] * x + m[3][0]) * 0.5f + 0.5f) * viewport.width; };
    auto onY = [&](float y) { return viewport.y + ((m[1][1] * y + m[3][1]) * 0.5f + 0.5f) * viewport.height; };
    // The pixels whose centres the clip keeps (it keeps min <= p < max).
    auto first = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    out = IRect{first(onX(clip.x)), first(onY(clip.y)), first(onX(clip.x + clip.width)), first(onY(clip.y + clip.height))};
    return true;
}

GLBackend::IRect GLBackend::Intersect(const IRect& a, const IRect& b)
{
    return IRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool GLBackend::CullToScissor(const SpriteList& list, const std::vector<SpriteVertex>& vertices, const Rect& viewport,
                              int fullW, int fullH)
{
    if (!mScissorOn) return false;
    const Rect& s = mScissor;
    // Worth it only when the box leaves out much of the target.
    if (s.width * s.height > 0.5f * static_cast<float>(fullW) * static_cast<float>(fullH)) return false;
    const std::size_t triangles = list.indices.size() / 3;
    // A canvas at rest keeps its geometry id: where its triangles fall is worked out once, not
    // for every box of every frame.
    std::vector<glm::vec4>* boxes = &mLooseBoxes;
    bool known = false;
    if (list.geometryId != 0) {
        TriangleBoxes& t = mTriangleBoxes[list.geometryId];
        known = t.vertices == vertices.size() && t.indices == list.indices.size() &&
                t.viewProjection == list.viewProjection && t.viewport == viewport && t.boxes.size() == triangles;
        t.viewProjection = list.viewProjection;
        t.viewport = viewport;
        t.vertices = vertices.size();
        t.indices = list.indices.size();
        t.lastFrame = mFrames;
        boxes = &t.boxes;
    }
    if (!known) {
        mCorners.resize(vertices.size());
        mCornersProjected += vertices.size();
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const glm::vec4 h = list.viewProjection * glm::vec4(vertices[i].position, 1.0f);
            // A corner behind the eye has no place on the target: its triangles are kept.
            mCorners[i] = h.w > 0.0f ? glm::vec2(viewport.x + (h.x / h.w * 0.5f + 0.5f) * viewport.width,
                                                 viewport.y + (h.y / h.w * 0.5f + 0.5f) * viewport.height)
                                     : glm::vec2(std::numeric_limits<float>::quiet_NaN());
        }
        constexpr float kAll = std::numeric_limits<float>::infinity();
        boxes->resize(triangles);
        for (std::size_t t = 0; t < triangles; ++t) {
            const uint32_t* tri = &list.indices[t * 3];
            bool all = false;
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (int k = 0; k < 3 && !all; ++k) {
                if (tri[k] >= mCorners.size()) {
                    all = true;  // the driver's business, as without the box
                    break;
                }
                const glm::vec2 c = mCorners[tri[k]];
                if (!(c.x == c.x)) all = true;
                minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
                minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
            }
            (*boxes)[t] = all ? glm::vec4(-kAll, -kAll, kAll, kAll) : glm::vec4(minX, minY, maxX, maxY);
        }
    }
    mKeptBefore.resize(triangles + 1);
    mCulledIndices.clear();
    // A pixel of margin: a corner a rounding error outside still touches the edge pixels.
    const float x0 = s.x - 1.0f, y0 = s.y - 1.0f, x1 = s.x + s.width + 1.0f, y1 = s.y + s.height + 1.0f;
    for (std::size_t t = 0; t < triangles; ++t) {
        mKeptBefore[t] = static_cast<uint32_t>(mCulledIndices.size() / 3);
        const glm::vec4& b = (*boxes)[t];
        if (b.z >= x0 && b.x <= x1 && b.w >= y0 && b.y <= y1) {
            const uint32_t* tri = &list.indices[t * 3];
            mCulledIndices.insert(mCulledIndices.end(), tri, tri + 3);
        }
    }
    mKeptBefore[triangles] = static_cast<uint32_t>(mCulledIndices.size() / 3);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sprites: batches joined into runs, flat quads, opaque stretches, each run's draws
// ---------------------------------------------------------------------------------------------
namespace {
/// Batches that may go out as one draw: the same program, dot, and clip.
bool SameSpriteState(const SpriteBatch& a, const SpriteBatch& b)
{
    return a.shader == b.shader && a.softDot == b.softDot && a.outline == b.outline && a.clipped == b.clipped &&
           (!a.clipped || (a.clipRect.x == b.clipRect.x && a.clipRect.y == b.clipRect.y &&
                           a.clipRect.width == b.clipRect.width && a.clipRect.height == b.clipRect.height));
}

/// The area on the target (of the -1..1 square) of the quad of six indices from q, and in uv the
/// box of texture it samples; zero when it reaches behind the eye or names a corner the list lacks.
float QuadArea(const SpriteList& list, uint32_t q, glm::vec4& uv)
{
    glm::vec2 ndc[6];
    uv = glm::vec4(1e30f, 1e30f, -1e30f, -1e30f);
    for (int k = 0; k < 6; ++k) {
        const uint32_t vi = list.indices[q + k];
        if (vi >= list.vertices.size()) return 0.0f;
        const SpriteVertex& v = list.vertices[vi];
        const glm::vec4 h = list.viewProjection * glm::vec4(v.position, 1.0f);
        if (!(h.w > 0.0f)) return 0.0f;
        ndc[k] = glm::vec2(h) / h.w;
        uv = glm::vec4(std::min(uv.x, v.uv.x), std::min(uv.y, v.uv.y), std::max(uv.z, v.uv.x), std::max(uv.w, v.uv.y));
    }
    float area = 0.0f;
    for (int t = 0; t < 2; ++t) {
        const glm::vec2 *a = &ndc[3 * t], *bb = a + 1, *c = a + 2;
        area += std::abs((bb->x - a->x) * (c->y - a->y) - (c->x - a->x) * (bb->y - a->y)) * 0.5f;
    }
    return area;
}

/// The index one past a batch's last, kept inside the list.
uint32_t BatchEnd(const SpriteList& list, uint32_t firstIndex, uint32_t indexCount)
{
    return std::min<uint32_t>(firstIndex + indexCount, static_cast<uint32_t>(list.indices.size()));
}
}  // namespace

/// The scissor the list was given (a damage box or none), put back after clips that use it.
struct GLBackend::BaseScissor {
    bool on;
    Rect rect;
    IRect box() const
    {
        return IRect{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.x + rect.width),
                     static_cast<int>(rect.y + rect.height)};
    }
    void RestoreIfChanged(GLBackend& g) const
    {
        if (g.mScissorOn == on && (!on || g.mScissor == rect)) return;
        const IRect b = box();
        if (on) g.Scissor(true, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        else g.Scissor(false);
    }
};

/// What the runs of one DrawSprites call share while they draw.
struct GLBackend::SpriteDraw {
    const SpriteList& list;
    const CameraPass* pass;
    const std::vector<SpriteVertex>& vertices;  ///< the list's, or the staged rewrite of them
    Rect viewport;                              ///< the list's viewport on the target
    bool fog;
    bool culled;  ///< the indices handed over are CullToScissor's
    BaseScissor base;
    Program* current = nullptr;
    int blend = -1;  ///< -1 unknown, 0 over-blended, 1 added, 2 off
};

void GLBackend::DrawSprites(const SpriteList& whole, const CameraPass* pass, int fullW, int fullH, std::size_t firstBatch)
{
    if (whole.batches.empty()) return;
    const SpriteList& list = CutUnderPanels(whole, firstBatch);
    if (list.screenSpace || !pass) gl.Viewport(0, 0, fullW, fullH);
    bool fog = list.fog && pass && pass->fog.enabled;
    if (list.depthTest && !mNoDepthTest) gl.Enable(GL_DEPTH_TEST);
    else gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    const std::shared_ptr<Texture2D>& atlas = GlyphAtlas::Shared().texture();
    GroupSpriteRuns(list, firstBatch, atlas);
    FindFlatQuads(list, atlas);
    const std::vector<SpriteVertex>& vertices = StagedSpriteVertices(list, atlas);
    // Under a damage box most of a canvas lies outside the scissor: those triangles are left out
    // of the indices handed over, in order, so the driver neither shades their corners nor bins
    // them, and a draw left with none is not made. What is left draws the same pixels.
    const Rect listViewport =
        list.screenSpace || !pass ? Rect(0.0f, 0.0f, static_cast<float>(fullW), static_cast<float>(fullH)) : pass->viewport;
    const bool cull = CullToScissor(list, vertices, listViewport, fullW, fullH);
    SpriteDraw draw{list, pass, vertices, listViewport, fog, cull, BaseScissor{mScissorOn, mScissor}};
    const std::vector<uint32_t>& indices = cull ? mCulledIndices : list.indices;
    gl.BindVertexArray(mSpriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mSpriteVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
                  GL_STREAM_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mSpriteEbo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STREAM_DRAW);
    gl.ActiveTexture(GL_TEXTURE0);
    ++mPassStamp;  // every list has its own matrices
    for (std::size_t ri = 0; ri < mSpriteRuns.size(); ++ri) DrawSpriteRun(draw, ri);
    if (mDim.list == &whole) {
        // Past the dim: drawn as it is from here on.
        mDimNow = 1.0f;
        mDimSplit = UINT32_MAX;
    }
    draw.base.RestoreIfChanged(*this);
    gl.BindVertexArray(0);
    if (pass && list.screenSpace)
        gl.Viewport(static_cast<int>(pass->viewport.x), static_cast<int>(pass->viewport.y),
                    static_cast<int>(pass->viewport.width), static_cast<int>(pass->viewport.height));
}

void GLBackend::GroupSpriteRuns(const SpriteList& list, std::size_t firstBatch, const std::shared_ptr<Texture2D>& atlas)
{
    // Plain quads next to texts sample the glyph atlas's solid texel instead of the white texture,
    // so they join the texts' draw: a texture change costs a software rasteriser more than the draw.
    mSpriteRuns.clear();
    for (std::size_t bi = firstBatch; bi < list.batches.size(); ++bi) {
        const SpriteBatch& b = list.batches[bi];
        const bool plain = !b.texture && !b.softDot;
        if (!mSpriteRuns.empty() && atlas) {
            SpriteRun& last = mSpriteRuns.back();
            const bool next = last.first->firstIndex + last.indexCount == b.firstIndex && SameSpriteState(*last.first, b);
            const bool lastPlain = !last.texture && !last.first->softDot;
            if (next && ((last.texture == atlas && (plain || b.texture == atlas)) || (lastPlain && b.texture == atlas))) {
                if (lastPlain) last.plains.push_back(last.first);
                if (plain) last.plains.push_back(&b);
                last.texture = atlas;
                last.indexCount += b.indexCount;
                continue;
            }
        }
        mSpriteRuns.push_back(SpriteRun{&b, b.texture, b.indexCount, {}});
    }
}

void GLBackend::FindFlatQuads(const SpriteList& list, const std::shared_ptr<Texture2D>& atlas)
{
    // A large quad whose texels are all one colour where it samples (a panel's stretched centre)
    // is drawn as a plain quad of that colour times its own: the same pixels without sampling,
    // which is most of a pixel's cost on a software rasteriser.
    mTriPlain.assign(list.indices.size() / 3, 0);
    mFlat.clear();
    mRunFlat.assign(mSpriteRuns.size(), 0);
    constexpr float kMinArea = 0.01f * 4.0f;  // a separate draw pays off from 1% of the target
    for (std::size_t ri = 0; ri < mSpriteRuns.size(); ++ri) {
        const SpriteRun& r = mSpriteRuns[ri];
        const SpriteBatch& b = *r.first;
        if (b.softDot || b.outline || !r.texture || dynamic_cast<RenderTexture*>(r.texture.get()) ||
            !(b.shader == ShaderKind::UiDefault || b.shader == ShaderKind::UiGray || b.shader == ShaderKind::BlackMask))
            continue;
        auto flatten = [&](uint32_t q, Color32 colour) {
            mFlat.push_back(FlatQuad{q, colour});
            mTriPlain[q / 3] = mTriPlain[q / 3 + 1] = 1;
            mRunFlat[ri] = 1;
        };
        glm::vec4 uv;
        if (!r.plains.empty()) {
            // A large plain quad among texts (a screen dim behind a pop-up's captions) leaves the
            // run's texture: sampling the atlas's white texel over it would double its cost.
            for (const SpriteBatch* pb : r.plains) {
                const uint32_t end = BatchEnd(list, pb->firstIndex, pb->indexCount);
                for (uint32_t q = pb->firstIndex; q + 6 <= end; q += 6)
                    if (QuadArea(list, q, uv) >= kMinArea) flatten(q, Color32{255, 255, 255, 255});
            }
            continue;
        }
        if (r.texture == atlas) continue;
        const uint32_t end = BatchEnd(list, b.firstIndex, r.indexCount);
        for (uint32_t q = b.firstIndex; q + 6 <= end; q += 6) {
            Color32 colour;
            if (QuadArea(list, q, uv) >= kMinArea && UniformColour(r.texture, uv, colour)) flatten(q, colour);
        }
    }
}

const std::vector<SpriteVertex>& GLBackend::StagedSpriteVertices(const SpriteList& list,
                                                                 const std::shared_ptr<Texture2D>& atlas)
{
    bool rewrite = !mFlat.empty();
    for (const SpriteRun& r : mSpriteRuns) rewrite = rewrite || !r.plains.empty();
    if (!rewrite) return list.vertices;
    // Plain quads of a run take the atlas's solid texel; flat quads take their colour times the one
    // they would have sampled.
    const float u = 0.5f / static_cast<float>(std::max(1, atlas ? atlas->width() : 1));
    const float v = 0.5f / static_cast<float>(std::max(1, atlas ? atlas->height() : 1));
    mSpriteStaging = list.vertices;
    for (const SpriteRun& r : mSpriteRuns)
        for (const SpriteBatch* pb : r.plains)
            for (uint32_t k = pb->firstIndex; k < pb->firstIndex + pb->indexCount && k < list.indices.size(); ++k)
                if (list.indices[k] < mSpriteStaging.size()) mSpriteStaging[list.indices[k]].uv = {u, v};
    auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    for (const FlatQuad& f : mFlat)
        for (uint32_t k = f.firstIndex; k < f.firstIndex + 6; ++k) {
            const uint32_t vi = list.indices[k];
            const Color32 c = list.vertices[vi].color;
            mSpriteStaging[vi].color =
                Color32{times(c.r, f.colour.r), times(c.g, f.colour.g), times(c.b, f.colour.b), times(c.a, f.colour.a)};
        }
    return mSpriteStaging;
}

std::pair<uint32_t, uint32_t> GLBackend::HandedOver(bool culled, uint32_t first, uint32_t count) const
{
    if (!culled) return {first, count};
    const uint32_t a = mKeptBefore[first / 3], b = mKeptBefore[(first + count) / 3];
    return {a * 3, (b - a) * 3};
}

void GLBackend::DrawSpriteRun(SpriteDraw& draw, std::size_t runIndex)
{
    const SpriteRun& run = mSpriteRuns[runIndex];
    const SpriteBatch& b = *run.first;
    const unsigned tex = b.softDot ? mWhite : TextureFor(run.texture);
    const uint32_t runEnd = BatchEnd(draw.list, b.firstIndex, run.indexCount);
    SplitRunSegments(draw, runIndex, runEnd);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    for (const Segment& seg : mSegments) DrawSpriteSegment(draw, run, seg);
    FlushEvery(HandedOver(draw.culled, b.firstIndex, runEnd > b.firstIndex ? runEnd - b.firstIndex : 0).second);
}

void GLBackend::SplitRunSegments(const SpriteDraw& draw, std::size_t runIndex, uint32_t runEnd)
{
    // An opaque run over-blended is a plain copy: drawing it without blending gives the same
    // pixels, and a software rasteriser then skips reading and mixing the target. A run that
    // is opaque only in part (a solid backdrop batched with a see-through bar) has its large
    // opaque stretches drawn without blending, in the same order; so do its quads drawn plain.
    const SpriteRun& run = mSpriteRuns[runIndex];
    const SpriteBatch& b = *run.first;
    const SpriteList& list = draw.list;
    const std::vector<SpriteVertex>& vertices = draw.vertices;
    mSegments.clear();
    const bool mayOverwrite = b.shader != ShaderKind::ParticleAdd && !b.softDot && !b.outline;
    const bool texOpaque = mayOverwrite && TextureOpaque(run.texture);
    if (mayOverwrite && (texOpaque || !run.plains.empty() || mRunFlat[runIndex])) {
        std::size_t plain = 0;
        for (uint32_t t = b.firstIndex; t + 3 <= runEnd; t += 3) {
            const bool flat = mTriPlain[t / 3] != 0;
            bool solid = texOpaque || flat;
            if (!solid) {
                // Plain quads sample the atlas's solid texel: opaque where their colour is.
                while (plain < run.plains.size() && run.plains[plain]->firstIndex + run.plains[plain]->indexCount <= t)
                    ++plain;
                solid = plain < run.plains.size() && run.plains[plain]->firstIndex <= t;
            }
            for (int k = 0; k < 3 && solid; ++k) {
                const uint32_t vi = list.indices[t + k];
                solid = vi < vertices.size() && vertices[vi].color.a == 255;
            }
            if (!mSegments.empty() && mSegments.back().opaque == solid && mSegments.back().flat == flat)
                mSegments.back().count += 3;
            else mSegments.push_back(Segment{t, 3, solid, flat});
        }
        // A separate draw pays off only for a large stretch.
        if (mSegments.size() > 1) BlendSmallOpaqueSegments(list, vertices);
    }
    if (mSegments.empty())
        mSegments.push_back(Segment{b.firstIndex, runEnd > b.firstIndex ? runEnd - b.firstIndex : 0, false, false});
}

void GLBackend::BlendSmallOpaqueSegments(const SpriteList& list, const std::vector<SpriteVertex>& vertices)
{
    const float minArea = 0.02f * 4.0f;  // of the -1..1 square
    for (Segment& seg : mSegments) {
        if (!seg.opaque || seg.flat) continue;
        float area = 0.0f;
        for (uint32_t t = seg.first; t < seg.first + seg.count && area < minArea; t += 3) {
            glm::vec2 c[3];
            for (int k = 0; k < 3; ++k) {
                const glm::vec4 h = list.viewProjection * glm::vec4(vertices[list.indices[t + k]].position, 1.0f);
                c[k] = h.w > 0.0f ? glm::vec2(h) / h.w : glm::vec2(0.0f);
            }
            area += std::abs((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y)) * 0.5f;
        }
        seg.opaque = area >= minArea;
    }
    // Neighbours alike again are one stretch.
    std::size_t n = 0;
    for (const Segment& seg : mSegments) {
        if (n > 0 && mSegments[n - 1].opaque == seg.opaque && mSegments[n - 1].flat == seg.flat)
            mSegments[n - 1].count += seg.count;
        else mSegments[n++] = seg;
    }
    mSegments.resize(n);
}

void GLBackend::DrawSpriteSegment(SpriteDraw& draw, const SpriteRun& run, const Segment& seg)
{
    if (seg.first < mDimSplit && mDimSplit < seg.first + seg.count) {
        // What was under the dim takes its scale, what was over it none.
        DrawSpriteSegment(draw, run, Segment{seg.first, mDimSplit - seg.first, seg.opaque, seg.flat});
        DrawSpriteSegment(draw, run, Segment{mDimSplit, seg.first + seg.count - mDimSplit, seg.opaque, seg.flat});
        return;
    }
    if (HandedOver(draw.culled, seg.first, seg.count).second == 0) return;
    const float dim = seg.first >= mDimSplit ? 1.0f : mDimNow;
    const SpriteBatch& b = *run.first;
    unsigned variant = b.shader == ShaderKind::UiGray ? 1u : (b.shader == ShaderKind::BlackMask ? 2u : 0u);
    // Plain quads between textured items join their run and sample its white texel, as a
    // program change costs more than their few samples; a run of plain quads alone (a
    // screen dim) skips sampling, which on a software rasteriser is most of a pixel's cost.
    if (b.softDot) variant |= kDot;
    else if (b.outline) variant |= kOutline;
    else if (run.texture && !seg.flat) variant |= kTextured;
    if (draw.fog) variant |= kFog;
    if (dim != 1.0f) variant |= kDim;
    // A clip that is an upright rectangle on the target (a list's mask on a flat canvas)
    // cuts with the scissor instead of throwing pixels away one by one: the pixels outside
    // are never shaded and the driver keeps its fast path.
    IRect clipBox;
    const bool clipByScissor = b.clipped && ClipOnTarget(draw.list, draw.viewport, b.clipRect, clipBox);
    if (b.clipped && !clipByScissor) variant |= kClip;
    if (clipByScissor) {
        const IRect cut = draw.base.on ? Intersect(clipBox, draw.base.box()) : clipBox;
        if (cut.x1 <= cut.x0 || cut.y1 <= cut.y0) return;
        Scissor(true, cut.x0, cut.y0, cut.x1 - cut.x0, cut.y1 - cut.y0);
    } else {
        draw.base.RestoreIfChanged(*this);
    }
    Program* p = SpriteProgram(variant);
    if (!p) return;
    if (Switch(p, draw.current)) {
        gl.UniformMatrix4fv(p->uVP, 1, GL_FALSE, glm::value_ptr(draw.list.viewProjection));
        gl.UniformMatrix4fv(p->uView, 1, GL_FALSE, glm::value_ptr(draw.list.view));
        gl.Uniform1i(p->uTex, 0);
        if (draw.fog) {
            gl.Uniform3f(p->uFogColor, draw.pass->fog.color.r, draw.pass->fog.color.g, draw.pass->fog.color.b);
            FogUniform(p->uFogRange, draw.pass->fog);
        }
    }
    SetDim(p, dim);
    if (b.clipped && !clipByScissor)
        gl.Uniform4f(p->uClipRect, b.clipRect.x, b.clipRect.y, b.clipRect.x + b.clipRect.width,
                     b.clipRect.y + b.clipRect.height);
    const int wantBlend = seg.opaque ? 2 : (b.shader == ShaderKind::ParticleAdd ? 1 : 0);
    SpriteBlend(wantBlend, draw.blend);
    CountSprites(draw.list, draw.vertices, seg.first, seg.count, draw.viewport, wantBlend != 2);
    const auto [first, count] = HandedOver(draw.culled, seg.first, seg.count);
    if (count > 0)
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

void GLBackend::SpriteBlend(int want, int& blend)
{
    if (want == blend) return;
    if (want == 2) {
        gl.Disable(GL_BLEND);
    } else {
        if (blend == 2 || blend == -1) gl.Enable(GL_BLEND);
        if (want) gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    blend = want;
}

// ---------------------------------------------------------------------------------------------
// Drawing state: program switches, flushes, fog, the scissor, forgetting unheld copies
// ---------------------------------------------------------------------------------------------
bool GLBackend::Switch(Program* program, Program*& current)
{
    if (program == current) return false;
    gl.UseProgram(program->id);
    current = program;
    if (program->passStamp == mPassStamp) return false;
    program->passStamp = mPassStamp;
    return true;
}

void GLBackend::FlushEvery(uint32_t indices)
{
    mSinceFlush += indices;
    if (mSinceFlush < kFlushIndices) return;
    gl.Flush();
    mSinceFlush = 0;
}

void GLBackend::FogUniform(int location, const FogState& fog)
{
    // Linear fog from start to end; when they meet, a step at start (full fog from there on).
    const float span = fog.end - fog.start;
    if (span > 0.0f) gl.Uniform3f(location, fog.start, 1.0f / span, 0.0f);
    else gl.Uniform3f(location, fog.start, 1e6f, 1.0f);
}

void GLBackend::VertexAttrib(unsigned index, int count, unsigned type, bool normalized, int stride, std::size_t offset)
{
    gl.EnableVertexAttribArray(index);
    gl.VertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

void GLBackend::Collect()
{
    // Forget GPU copies of textures, meshes and targets nobody holds any more.
    const auto dropOrphans = [](auto& copies, auto release) {
        std::erase_if(copies, [&](const auto& entry) {
            if (!entry.second.owner.expired()) return false;
            release(entry.second);
            return true;
        });
    };
    dropOrphans(mTextures, [this](const GpuTexture& t) { gl.DeleteTextures(1, &t.id); });
    dropOrphans(mUniform, [](const UniformParts&) {});
    dropOrphans(mMeshes, [this](const GpuMesh& m) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ebo);
    });
    dropOrphans(mTargets, [this](const GpuTarget& t) { DeleteTarget(t); });
    // Boxes of geometry no list has shown for a while (a canvas that changed).
    std::erase_if(mTriangleBoxes, [this](const auto& entry) { return entry.second.lastFrame + 120 < mFrames; });
}

void GLBackend::SetDamage(const Rect* damage)
{
    mHasDamage = damage != nullptr;
    if (!damage) return;
    mDamageX = static_cast<int>(damage->x);
    mDamageY = static_cast<int>(damage->y);
    mDamageW = static_cast<int>(damage->width);
    mDamageH = static_cast<int>(damage->height);
}

void GLBackend::RestoreScissor()
{
    if (!mHasDamage) Scissor(false);
    else Scissor(true, mDamageX, mDamageY, mDamageW, mDamageH);
}

void GLBackend::Scissor(bool on, int x, int y, int w, int h)
{
    mScissorOn = on;
    if (!on) {
        gl.Disable(GL_SCISSOR_TEST);
        return;
    }
    mScissor = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(x, y, w, h);
}

// ---------------------------------------------------------------------------------------------
// The fill count
// ---------------------------------------------------------------------------------------------
void GLBackend::CountClear(int vx, int vy, int vw, int vh)
{
    if (!mCountFill) return;
    const Rect r = Rect(static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vw), static_cast<float>(vh));
    const Rect cut = mScissorOn ? r.Intersect(mScissor) : r;
    mFill.clears += static_cast<double>(cut.width) * cut.height;
}

void GLBackend::CountSprites(const SpriteList& list, const std::vector<SpriteVertex>& vertices, uint32_t firstIndex,
                             uint32_t indexCount, const Rect& viewport, bool blended)
{
    if (!mCountFill || mNoFillCount) return;
    ++mFill.draws;
    const Rect scissor = mScissorOn ? mScissor : viewport;
    double area = 0;
    const uint32_t end = std::min<uint32_t>(firstIndex + indexCount, static_cast<uint32_t>(list.indices.size()));
    for (uint32_t t = firstIndex; t + 3 <= end; t += 3) {
        glm::vec4 c[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            const uint32_t vi = list.indices[t + k];
            ok = ok && vi < vertices.size();
            if (ok) c[k] = list.viewProjection * glm::vec4(vertices[vi].position, 1.0f);
        }
        // Clipped pixels are shaded and then thrown away: they count.
        if (ok) area += fill::TriangleArea(c, viewport, scissor);
    }
    (blended ? mFill.blended : mFill.opaque) += area;
}

void GLBackend::CountMeshes(const CameraPass& pass, const MeshDraw& d, std::size_t instances,
                            const std::vector<MeshDraw>& draws, std::size_t first)
{
    if (!mCountFill) return;
    ++mFill.draws;
    const Rect& viewport = pass.viewport;
    const Rect scissor = mScissorOn ? mScissor : viewport;
    const auto& pos = d.mesh->vertices();
    const auto& tri = d.mesh->triangles();
    const glm::mat4 vp = pass.projection * pass.view;
    for (std::size_t i = 0; i < instances; ++i) {
        const MeshDraw& m = draws[mOrder[first + i]];
        const glm::mat4 mvp = vp * m.model;
        const int cull = !d.cullBack ? 0 : (d.mirrored ? 2 : 1);
        const uint32_t end = std::min<uint32_t>(d.indexStart + d.indexCount, static_cast<uint32_t>(tri.size()));
        for (uint32_t t = d.indexStart; t + 3 <= end; t += 3) {
            glm::vec4 c[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                ok = ok && tri[t + k] < pos.size();
                if (ok) c[k] = mvp * glm::vec4(pos[tri[t + k]], 1.0f);
            }
            if (!ok) continue;
            double sign = 0;
            const double a = fill::TriangleArea(c, viewport, scissor, &sign);
            // Counter-clockwise on screen is a back face when clockwise is the front.
            if ((cull == 1 && sign > 0) || (cull == 2 && sign < 0)) continue;
            mFill.meshes += a;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The frame: the cover, depth, the clears, each pass, the overlays
// ---------------------------------------------------------------------------------------------
namespace {
// Depth and stencil share a buffer: clearing both at once is a plain fill, depth alone is not.
constexpr GLbitfield kDepthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

bool ClearsColour(const CameraPass& pass)
{
    return pass.clear == CameraClearFlags::SolidColor || pass.clear == CameraClearFlags::Skybox;
}

/// Whether the pass's viewport reaches over all of x0, y0 .. x1, y1.
bool ViewportHolds(const CameraPass& pass, float x0, float y0, float x1, float y1)
{
    return pass.viewport.x <= x0 && pass.viewport.y <= y0 && pass.viewport.x + pass.viewport.width >= x1 &&
           pass.viewport.y + pass.viewport.height >= y1;
}

/// Whether anything of the pass tests and writes depth.
bool DrawsDepth(const CameraPass& p)
{
    if (!p.opaque.empty() || !p.blended.empty() || (p.particles.depthTest && !p.particles.batches.empty())) return true;
    for (const SpriteList& c : p.canvases)
        if (c.depthTest && !c.batches.empty()) return true;
    return false;
}
}  // namespace

/// The last opaque quad over what the frame draws (see FindCover): from where it lies on, the
/// frame is drawn; before it, nothing on the frame shows.
struct GLBackend::Cover {
    bool covered = false;
    std::size_t pass = 0;  ///< its pass, or the number of passes when it lies in an overlay
    std::size_t list = 0, batch = 0;
};

void GLBackend::Execute(const RenderFrame& frame)
{
    if (!BeginFrame(frame)) return;
    const Cover cover = FindCover(frame);
    if (!mDepthRb && FrameTestsDepth(frame, cover)) DepthStorage();
    ClearFrame(frame, cover);
    FindShownBoxes(frame);
    FindGunFirst(frame, cover);
    FindDim(frame, cover);
    unsigned bound = mFbo;
    for (std::size_t pi = 0; pi < frame.passes.size(); ++pi) {
        // A render texture is not under the frame's dim; where the frame shows it, it is.
        const float dim = mDimNow;
        if (frame.passes[pi].target) mDimNow = 1.0f;
        DrawPass(frame, pi, cover, bound);
        if (frame.passes[pi].target) mDimNow = dim;
    }
    if (bound != mFboColor) gl.BindFramebuffer(GL_FRAMEBUFFER, mFboColor);
    const bool overlaysCovered = cover.covered && cover.pass == frame.passes.size();
    for (std::size_t li = overlaysCovered ? cover.list : 0; li < frame.overlays.size(); ++li)
        DrawSprites(frame.overlays[li], nullptr, frame.width, frame.height,
                    overlaysCovered && li == cover.list ? cover.batch : 0);
    EndFrame();
}

bool GLBackend::BeginFrame(const RenderFrame& frame)
{
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    // A new or resized target holds no last frame to keep.
    if (mHasDamage && (frame.width != mTargetW || frame.height != mTargetH)) mHasDamage = false;
    if (!EnsureTarget(frame.width, frame.height)) return false;
    mFill.Clear();
    mTexturesPending = false;
    if (mHasDamage) mUnpresented.push_back(IRect{mDamageX, mDamageY, mDamageX + mDamageW, mDamageY + mDamageH});
    else mUnpresentedAll = true;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    gl.Disable(GL_CULL_FACE);
    RestoreScissor();
    gl.Viewport(0, 0, frame.width, frame.height);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LEQUAL);
    return true;
}

long GLBackend::LastCoveringBatch(const SpriteList& list, const glm::vec4& area)
{
    for (std::size_t bi = list.batches.size(); bi-- > 0;)
        if (BatchCoversTarget(list, list.batches[bi], area)) return static_cast<long>(bi);
    return -1L;
}

GLBackend::Cover GLBackend::FindCover(const RenderFrame& frame)
{
    // The last opaque quad over the whole frame hides everything drawn on the frame before it
    // (a hall's backdrop over the 3D scene behind it): those passes and batches are skipped, as
    // long as nothing after it tests against the depth they would have left.
    Cover cover;
    cover.pass = frame.passes.size();
    bool depthRead = false;  // something after the candidate reads depth the skipped part wrote
    // What must be covered: the damage box when only that is drawn, else the whole frame.
    const IRect areaPx = mHasDamage ? IRect{mDamageX, mDamageY, mDamageX + mDamageW, mDamageY + mDamageH}
                                    : IRect{0, 0, frame.width, frame.height};
    const glm::vec4 area(areaPx.x0 * 2.0f / frame.width - 1.0f, areaPx.y0 * 2.0f / frame.height - 1.0f,
                         areaPx.x1 * 2.0f / frame.width - 1.0f, areaPx.y1 * 2.0f / frame.height - 1.0f);
    for (std::size_t li = frame.overlays.size(); li-- > 0 && !cover.covered;) {
        const long bi = depthRead ? -1 : LastCoveringBatch(frame.overlays[li], area);
        if (bi >= 0) {
            cover.covered = true;
            cover.list = li;
            cover.batch = static_cast<std::size_t>(bi);
        }
        depthRead = depthRead || frame.overlays[li].depthTest;
    }
    for (std::size_t pi = frame.passes.size(); pi-- > 0 && !cover.covered;) {
        const CameraPass& pass = frame.passes[pi];
        if (pass.target) continue;
        const bool fullView = ViewportHolds(pass, areaPx.x0, areaPx.y0, areaPx.x1, areaPx.y1);
        for (std::size_t li = pass.canvases.size(); li-- > 0 && !cover.covered;) {
            const long bi = depthRead || !fullView ? -1 : LastCoveringBatch(pass.canvases[li], area);
            if (bi >= 0) {
                cover.covered = true;
                cover.pass = pi;
                cover.list = li;
                cover.batch = static_cast<std::size_t>(bi);
            }
            depthRead = depthRead || pass.canvases[li].depthTest;
        }
        const bool drawsDepth = !pass.opaque.empty() || !pass.blended.empty() || pass.particles.depthTest;
        if (pass.clear != CameraClearFlags::Nothing) depthRead = false;
        else depthRead = depthRead || drawsDepth;
    }
    return cover;
}

void GLBackend::FindDim(const RenderFrame& frame, const Cover& cover)
{
    // The last dim drawn wins: it dims the ones before it too.
    mDim = Dim{};
    mDimSplit = UINT32_MAX;
    auto look = [this](const SpriteList& list, std::size_t firstBatch) {
        Dim d{&list, 0, 1.0f};
        if (DimQuad(list, firstBatch, d.quad, d.keep)) mDim = d;
    };
    for (std::size_t pi = 0; pi < frame.passes.size(); ++pi) {
        const CameraPass& pass = frame.passes[pi];
        if (pass.target || (cover.covered && pi < cover.pass)) continue;
        const bool cut = cover.covered && pi == cover.pass;
        for (std::size_t li = cut ? cover.list : 0; li < pass.canvases.size(); ++li)
            look(pass.canvases[li], cut && li == cover.list ? cover.batch : 0);
    }
    const bool overlaysCovered = cover.covered && cover.pass == frame.passes.size();
    for (std::size_t li = overlaysCovered ? cover.list : 0; li < frame.overlays.size(); ++li)
        look(frame.overlays[li], overlaysCovered && li == cover.list ? cover.batch : 0);
    mDimNow = mDim.keep;
}

bool GLBackend::FrameTestsDepth(const RenderFrame& frame, const Cover& cover) const
{
    // The frame's buffer gets its depth once a pass drawn on it tests depth.
    bool depthTested = false;
    for (std::size_t pi = 0; pi < frame.passes.size() && !depthTested; ++pi) {
        const CameraPass& pass = frame.passes[pi];
        if (pass.target || (cover.covered && pi < cover.pass)) continue;
        const bool cut = cover.covered && pi == cover.pass;  // only its canvases from the cover on
        depthTested = !cut && (!pass.opaque.empty() || !pass.blended.empty() ||
                               (pass.particles.depthTest && !pass.particles.batches.empty()));
        for (std::size_t li = cut ? cover.list : 0; li < pass.canvases.size() && !depthTested; ++li)
            depthTested = pass.canvases[li].depthTest && !pass.canvases[li].batches.empty();
    }
    return depthTested;
}

void GLBackend::ClearFrame(const RenderFrame& frame, const Cover& cover)
{
    // Skip the frame's own clear when its first screen pass clears all of it anyway.
    const CameraPass* firstScreen = nullptr;
    for (const CameraPass& pass : frame.passes)
        if (!pass.target) {
            firstScreen = &pass;
            break;
        }
    const bool coveredByFirst =
        firstScreen && ClearsColour(*firstScreen) &&
        ViewportHolds(*firstScreen, 0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height));
    // Under a cover the frame needs no clear: its opaque quad writes every pixel, and it is only
    // taken while nothing drawn after it tests a depth it has not cleared itself (a full-screen
    // window over the hall clears nothing).
    if (!cover.covered && !coveredByFirst) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | kDepthBits);
        CountClear(0, 0, frame.width, frame.height);
    }
}

void GLBackend::FindShownBoxes(const RenderFrame& frame)
{
    // A screen pass's 3D part shows only where the opaque quads drawn after it leave a gap (the
    // hall's gun area between its panels): its clear and meshes are cut to the box around that
    // gap. That holds while nothing drawn after it reads the depth it leaves: flat lists only, and
    // later passes that clear depth before they test it. A pass that tests no depth clears none.
    mShown.assign(frame.passes.size(), IRect{0, 0, frame.width, frame.height});
    mDepthNeeded.assign(frame.passes.size(), true);
    mOccluders.clear();
    bool flatAfter = true;    // nothing after this point reads depth left from before it
    bool depthLater = false;  // a later pass tests depth it does not clear first
    for (const SpriteList& o : frame.overlays) {
        flatAfter = flatAfter && !o.depthTest;
        AddOccluders(o, frame.width, frame.height, mOccluders);
    }
    for (std::size_t pi = frame.passes.size(); pi-- > 0;) {
        const CameraPass& pass = frame.passes[pi];
        if (pass.target) continue;
        for (const SpriteList& c : pass.canvases) {
            flatAfter = flatAfter && !c.depthTest;
            AddOccluders(c, frame.width, frame.height, mOccluders);
        }
        const bool depth = DrawsDepth(pass);
        mDepthNeeded[pi] = depth || depthLater;
        if (flatAfter && !mOccluders.empty()) {
            const IRect view{static_cast<int>(pass.viewport.x), static_cast<int>(pass.viewport.y),
                             static_cast<int>(pass.viewport.x + pass.viewport.width),
                             static_cast<int>(pass.viewport.y + pass.viewport.height)};
            mShown[pi] = Uncovered(view, mOccluders);
        }
        // A pass that clears only depth changes pixels only where it draws (a gun over the
        // scene): its clear and draws are cut to the box around them on screen.
        IRect drawn;
        if (pass.clear == CameraClearFlags::Depth && !depthLater && DrawnBox(pass, drawn)) {
            IRect& shown = mShown[pi];
            shown = IRect{std::max(shown.x0, drawn.x0), std::max(shown.y0, drawn.y0), std::min(shown.x1, drawn.x1),
                          std::min(shown.y1, drawn.y1)};
            if (shown.x1 <= shown.x0 || shown.y1 <= shown.y0) shown = IRect{};
        }
        if (pass.clear == CameraClearFlags::Nothing) {
            flatAfter = flatAfter && !depth;
            depthLater = depthLater || depth;
        } else {
            depthLater = false;
        }
    }
}

void GLBackend::FindGunFirst(const RenderFrame& frame, const Cover& cover)
{
    // A gun's pass over the scene clears depth only so that the scene's depth cannot hide it.
    // When the scene's own clear reached all of the gun's box, the gun's opaque models are drawn
    // first instead, right after that clear, marking their pixels in the stencil; the scene then
    // draws only where they are not, and the gun's see-through parts test the gun's depth where
    // it is and nothing elsewhere. Every pixel comes out as before, with one clear fewer (a
    // depth-only clear is a drawn quad on this driver, or a plain fill of the whole frame).
    mHasGunFirst = false;
    if (cover.covered) return;  // passes under a cover are skipped
    auto inside = [](const IRect& a, const IRect& b) {
        return a.x1 <= a.x0 || a.y1 <= a.y0 || (a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1);
    };
    for (std::size_t b = 1; b < frame.passes.size(); ++b) {
        const CameraPass& scene = frame.passes[b - 1];
        const CameraPass& gun = frame.passes[b];
        if (scene.target || gun.target || !mDepthNeeded[b - 1] || !mDepthNeeded[b]) continue;
        if (!(ClearsColour(scene) || scene.clear == CameraClearFlags::Depth) || gun.clear != CameraClearFlags::Depth)
            continue;
        if (!(scene.viewport == gun.viewport) || !inside(mShown[b], mShown[b - 1])) continue;
        // The scene's canvases are drawn where no stencil is; the gun's see-through models would
        // need the scene's colour under them; later passes must not read the depth left.
        bool fits = scene.canvases.empty() && gun.blended.empty() && !gun.opaque.empty();
        for (const SpriteList& c : gun.canvases) fits = fits && !c.depthTest;
        for (std::size_t k = b + 1; k < frame.passes.size() && fits; ++k) fits = frame.passes[k].target || !mDepthNeeded[k];
        if (!fits) continue;
        mGunFirst = b;
        mHasGunFirst = true;
        return;
    }
}

unsigned GLBackend::PassFramebuffer(const CameraPass& pass, int& fullW, int& fullH)
{
    if (!pass.target) return mFbo;
    GpuTarget* t = TargetFor(pass.target);
    fullW = pass.target->width();
    fullH = pass.target->height();
    if (t->drawnFrame != mFrames + 1) {
        // The frame's first pass into it: one that clears all of it draws into the buffer
        // not shown; one that keeps some of what is there draws over the shown one.
        const bool whole =
            ClearsColour(pass) && ViewportHolds(pass, 0, 0, static_cast<float>(fullW), static_cast<float>(fullH));
        t->drawing = whole ? 1 - t->shown : -1;
        t->drawnFrame = mFrames + 1;
    }
    // Drawn whole, whatever box of the frame this one is limited to.
    if (mScissorOn) Scissor(false);
    return t->fbo[t->drawing >= 0 ? t->drawing : t->shown];
}

GLBackend::IRect GLBackend::PassBox(const CameraPass& pass, std::size_t passIndex, const IRect& view) const
{
    // The part of the target the pass's clear and 3D part reach: its viewport, cut to what
    // the quads above leave showing and to the damage.
    IRect box = view;
    if (!pass.target) {
        box = Intersect(box, mShown[passIndex]);
        if (mHasDamage) box = Intersect(box, IRect{mDamageX, mDamageY, mDamageX + mDamageW, mDamageY + mDamageH});
    }
    return IRect{box.x0, box.y0, box.x0 + std::max(0, box.x1 - box.x0), box.y0 + std::max(0, box.y1 - box.y0)};
}

void GLBackend::ClearPass(const CameraPass& pass, const IRect& view, const IRect& box, int fullW, int fullH, bool partial,
                          bool depthNeeded)
{
    const int vw = view.x1 - view.x0, vh = view.y1 - view.y0;
    const int sw = box.x1 - box.x0, sh = box.y1 - box.y0;
    if (ClearsColour(pass)) {
        gl.ClearColor(pass.background.r * mDimNow, pass.background.g * mDimNow, pass.background.b * mDimNow,
                      pass.background.a);
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | (depthNeeded ? kDepthBits : 0u));
        CountClear(view.x0, view.y0, vw, vh);
    } else if (pass.clear == CameraClearFlags::Depth && depthNeeded) {
        gl.DepthMask(GL_TRUE);
        // Depth alone under a scissor is cleared by drawing a quad, per pixel about six
        // times a plain fill of the whole target (a gun's box of 640 x 450 on a 640 x
        // 1200 frame: 0.8 against 0.3 ms of fill). A pass over the whole target may clear
        // all of its depth, which is what it asks for; only a small box keeps the quad.
        const bool plain = partial && view.x0 <= 0 && view.y0 <= 0 && view.x1 >= fullW && view.y1 >= fullH &&
                           4LL * sw * sh >= static_cast<long long>(fullW) * fullH;
        if (plain) Scissor(false);
        gl.Clear(kDepthBits);
        CountClear(view.x0, view.y0, vw, vh);
        if (plain) Scissor(true, box.x0, box.y0, sw, sh);
    }
}

void GLBackend::DrawCanvas(const SpriteList& canvas, const CameraPass& pass, unsigned fbo, unsigned& bound, int fullW,
                           int fullH, std::size_t firstBatch)
{
    // Flat canvases on the frame never test depth: draw them where there is none.
    const unsigned want = (fbo == mFbo && !canvas.depthTest) ? mFboColor : fbo;
    if (want != bound) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, want);
        bound = want;
    }
    DrawSprites(canvas, &pass, fullW, fullH, firstBatch);
}

void GLBackend::DrawPass(const RenderFrame& frame, std::size_t passIndex, const Cover& cover, unsigned& bound)
{
    const CameraPass& pass = frame.passes[passIndex];
    if (cover.covered && !pass.target && passIndex < cover.pass) return;  // hidden under the cover
    if (mHasDamage && pass.target && !pass.redraw) return;                // unchanged: the texture keeps what it shows
    int fullW = frame.width, fullH = frame.height;
    const unsigned fbo = PassFramebuffer(pass, fullW, fullH);
    if (fbo != bound) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        bound = fbo;
    }
    ++mPassStamp;
    const int vx = static_cast<int>(pass.viewport.x), vy = static_cast<int>(pass.viewport.y);
    const int vw = static_cast<int>(pass.viewport.width), vh = static_cast<int>(pass.viewport.height);
    gl.Viewport(vx, vy, vw, vh);
    // A scissor over part of the target makes some drivers clear by drawing a quad, so it is set
    // only when needed.
    const IRect view{vx, vy, vx + vw, vy + vh};
    const IRect box = PassBox(pass, passIndex, view);
    const int sw = box.x1 - box.x0, sh = box.y1 - box.y0;
    const bool partial = box.x0 > 0 || box.y0 > 0 || box.x1 < fullW || box.y1 < fullH;
    if (partial) Scissor(true, box.x0, box.y0, sw, sh);
    const bool gun = mHasGunFirst && passIndex == mGunFirst;           // its models are drawn already
    const bool underGun = mHasGunFirst && passIndex + 1 == mGunFirst;  // draws where they are not
    const bool depthNeeded = pass.target || (mDepthNeeded[passIndex] && !gun);
    if (sw > 0 && sh > 0) ClearPass(pass, view, box, fullW, fullH, partial, depthNeeded);
    if (underGun && sw > 0 && sh > 0) DrawGunFirst(frame.passes[mGunFirst], view, fullW, fullH, box);
    if (cover.covered && passIndex == cover.pass) {
        if (partial) RestoreScissor();
        for (std::size_t li = cover.list; li < pass.canvases.size(); ++li)
            DrawCanvas(pass.canvases[li], pass, fbo, bound, fullW, fullH, li == cover.list ? cover.batch : 0);
        return;
    }
    if (sw > 0 && sh > 0 && gun) {
        // Its models lie where the stencil is set: its dots test their depth there and nothing
        // elsewhere, once each (the pixels are counted once).
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        gl.StencilFunc(GL_EQUAL, 1, 0xFF);
        DrawSprites(pass.particles, &pass, fullW, fullH);
        gl.StencilFunc(GL_EQUAL, 0, 0xFF);
        mNoDepthTest = true;
        mNoFillCount = true;
        DrawSprites(pass.particles, &pass, fullW, fullH);
        mNoDepthTest = false;
        mNoFillCount = false;
        gl.Disable(GL_STENCIL_TEST);
    } else if (sw > 0 && sh > 0) {
        if (underGun) {
            gl.Enable(GL_STENCIL_TEST);
            gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            gl.StencilFunc(GL_EQUAL, 0, 0xFF);
        }
        DrawMeshes(pass, pass.opaque, false);
        DrawMeshes(pass, pass.blended, true);
        DrawSprites(pass.particles, &pass, fullW, fullH);
        if (underGun) gl.Disable(GL_STENCIL_TEST);
    }
    // The canvases are what hides the rest: they draw wherever the damage lets them (all over
    // a texture).
    if (partial) {
        if (pass.target) Scissor(false);
        else RestoreScissor();
    }
    for (const SpriteList& c : pass.canvases) DrawCanvas(c, pass, fbo, bound, fullW, fullH, 0);
    if (pass.target) RestoreScissor();
}

void GLBackend::DrawGunFirst(const CameraPass& gun, const IRect& view, int fullW, int fullH, const IRect& sceneBox)
{
    // The gun's opaque models, in its own box, into the depth the scene's clear just left,
    // marking their pixels; then the scene's box again for the scene.
    const IRect box = PassBox(gun, mGunFirst, view);
    const int sw = box.x1 - box.x0, sh = box.y1 - box.y0;
    if (sw <= 0 || sh <= 0) return;
    const bool partial = box.x0 > 0 || box.y0 > 0 || box.x1 < fullW || box.y1 < fullH;
    if (partial) Scissor(true, box.x0, box.y0, sw, sh);
    else Scissor(false);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_ALWAYS, 1, 0xFF);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    ++mPassStamp;  // the gun's camera, then the scene's again
    DrawMeshes(gun, gun.opaque, false);
    ++mPassStamp;
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    gl.Disable(GL_STENCIL_TEST);
    const int bw = sceneBox.x1 - sceneBox.x0, bh = sceneBox.y1 - sceneBox.y0;
    const bool scenePartial = sceneBox.x0 > 0 || sceneBox.y0 > 0 || sceneBox.x1 < fullW || sceneBox.y1 < fullH;
    if (scenePartial) Scissor(true, sceneBox.x0, sceneBox.y0, bw, bh);
    else Scissor(false);
}

void GLBackend::EndFrame()
{
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    Scissor(false);  // presenting and reading pixels take the whole frame
    // Render textures drawn into their hidden buffer show it from now on.
    for (auto& [key, t] : mTargets)
        if (t.drawnFrame == mFrames + 1 && t.drawing >= 0) {
            t.shown = t.drawing;
            t.drawing = -1;
            mTexturesPending = true;
        }
    if (++mFrames % 120 == 0) Collect();
}

// ---------------------------------------------------------------------------------------------
// Presenting and reading back
// ---------------------------------------------------------------------------------------------
void GLBackend::Finish()
{
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    gl.Finish();
}

void GLBackend::FindCopySubBuffer()
{
    mCopySubBufferLooked = true;
    if (!mWindow) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(mWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    using QueryFn = const char* (*)(void* display, int screen);
    auto query = reinterpret_cast<QueryFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query) return;
    const char* extensions = query(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return;
    mCopySubBuffer = reinterpret_cast<CopySubBufferFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    mXDisplay = info.info.x11.display;
    mXWindow = info.info.x11.window;
}

void GLBackend::Present()
{
    if (!mWindow || !mFbo) return;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(mWindow, &ww, &wh);
    if (!mCopySubBufferLooked) FindCopySubBuffer();
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The software driver sizes the window's back buffer again only when it is swapped: after the
    // window changed size (or the X server refused a copy), a sub-buffer copy of the new size would
    // read past the old buffer, which the X server refuses. The first present at a new size swaps.
    const bool resized = ww != mDrawableW || wh != mDrawableH;
    mDrawableW = ww;
    mDrawableH = wh;
    if (mCopySubBuffer && !resized && !mSwapNext && ww == mTargetW && wh == mTargetH) {
        // The back buffer is never swapped here, so it keeps the last frame: only the boxes drawn
        // again are copied into it and on to the screen. A present with nothing new (the window
        // shown again) sends the whole frame.
        // A resized or swapped back buffer holds nothing of the last frame.
        if (mUnpresentedAll || mUnpresented.empty() || ww != mPresentedW || wh != mPresentedH)
            mUnpresented.assign(1, IRect{0, 0, ww, wh});
        gl.Enable(GL_SCISSOR_TEST);
        for (IRect& r : mUnpresented) {
            r = IRect{std::clamp(r.x0, 0, ww), std::clamp(r.y0, 0, wh), std::clamp(r.x1, 0, ww), std::clamp(r.y1, 0, wh)};
            if (r.x1 <= r.x0 || r.y1 <= r.y0) continue;
            gl.Scissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            gl.BlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // Every box is copied into the back buffer before any goes on to the screen: each copy to
        // the screen flushes the driver, and the copies between them would each wake its threads.
        for (const IRect& r : mUnpresented)
            if (r.x1 > r.x0 && r.y1 > r.y0) mCopySubBuffer(mXDisplay, mXWindow, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        gl.Disable(GL_SCISSOR_TEST);
        mScissorOn = false;
        mPresentedW = ww;
        mPresentedH = wh;
    } else {
        gl.BlitFramebuffer(0, 0, mTargetW, mTargetH, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(mWindow);
        mPresentedW = mPresentedH = 0;
        mSwapNext = false;
    }
    mUnpresented.clear();
    mUnpresentedAll = false;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

bool GLBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba)
{
    if (!mFbo) return false;
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    width = mTargetW;
    height = mTargetH;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read in the colour's own blue-green-red-alpha order, a plain copy for the driver (another
    // order has it convert through a staging frame it keeps), then swapped to red-green-blue here.
    gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
        rgba[i + 3] = 255;  // screenshots are opaque
    }
    // GL reads from the bottom row up: turned over in place rather than through a second frame.
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (height - 1 - y) * row);
    return true;
}

}  // namespace engine
