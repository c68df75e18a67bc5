/*
 * Draws a RenderFrame with OpenGL 3.3 core into a framebuffer object, which can then be shown in a
 * window or read back as bytes. A factory creates the object and Init builds the context, two
 * shader programs and shared sprite buffers, so the drawing methods rely on Init having succeeded.
 * Execute sizes the target, then draws each camera pass as opaque meshes, blended meshes,
 * particles and canvases, and the overlays last. MeshFor and TextureFor upload on demand and keep
 * GPU copies keyed by object address, which Collect prunes. Present and ReadPixels use whatever
 * Execute left in the target.
 */
#include "engine/render/GLBackend.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/Texture2D.h"

namespace engine {

namespace {
// vDist is the depth along the view axis, not the straight-line distance to the camera, so fog
// forms flat layers parallel to the screen. The absolute value makes it independent of which way
// the view matrix points z.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vec4 v = uView * (uModel * vec4(aPos, 1.0));
    vDist = abs(v.z);
    gl_Position = uProj * v;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
})";

const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform int uMode;       // 0 unlit, 1 lit, 2 black
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLightOn;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * uColor * vColor;
    if (uMode == 2) { fragColor = vec4(0.0, 0.0, 0.0, c.a); return; }
    if (uMode == 1) {
        vec3 l = uAmbient;
        if (uLightOn == 1) l += uLightColor * max(dot(normalize(vNormal), -uLightDir), 0.0);
        c.rgb *= l;
    }
    if (uFog == 1) {
        float span = uFogRange.y - uFogRange.x;
        float f = span > 0.0 ? clamp((vDist - uFogRange.x) / span, 0.0, 1.0) : (vDist >= uFogRange.x ? 1.0 : 0.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
})";

// Positions go straight through uVP with no model matrix, so sprite vertices must already be in
// the space that matrix expects. uView is needed just for the fog depth. aClip is a separate
// position, compared with the clip rectangle per fragment.
const char* kSpriteVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aClip;
uniform mat4 uVP;
uniform mat4 uView;
out vec4 vColor;
out vec2 vUv;
out vec2 vClip;
out float vDist;
void main() {
    gl_Position = uVP * vec4(aPos, 1.0);
    vDist = abs((uView * vec4(aPos, 1.0)).z);
    vColor = aColor;
    vUv = aUv;
    vClip = aClip;
})";

// The clip test is half-open: the minimum edge is kept and the maximum edge discarded, so two
// rectangles that touch never both draw a fragment on their shared edge. Grey mode replaces the
// colour by its weighted brightness after tinting, and alpha is unchanged in each mode.
const char* kSpriteFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec2 vClip;
in float vDist;
uniform sampler2D uTex;
uniform int uMode;       // 0 normal, 1 grey, 2 black
uniform int uClip;
uniform vec4 uClipRect;  // xmin, ymin, xmax, ymax
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    if (uClip == 1 && (vClip.x < uClipRect.x || vClip.y < uClipRect.y || vClip.x >= uClipRect.z || vClip.y >= uClipRect.w))
        discard;
    vec4 c = texture(uTex, vUv) * vColor;
    if (uMode == 1) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    if (uMode == 2) c.rgb = vec3(0.0);
    if (uFog == 1) {
        float span = uFogRange.y - uFogRange.x;
        float f = span > 0.0 ? clamp((vDist - uFogRange.x) / span, 0.0, 1.0) : (vDist >= uFogRange.x ? 1.0 : 0.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
})";

// Interleaved layout of the mesh vertex buffer, 12 + 12 + 8 + 4 = 36 bytes. The attribute calls in
// MeshFor take their offsets from it, and their indices must match the locations in kMeshVs.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
}  // namespace

// Makes a hidden window just to obtain a GL context; pictures are drawn to the framebuffer object,
// whose size comes from the frame and not from this window. Returns nullptr with the reason in
// error.
std::unique_ptr<GLBackend> GLBackend::CreateOffscreen(int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL wants the context attributes before the window is created, because they can affect how
    // the window is set up.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Sizes below 1 are raised to 1, so a zero or negative request still asks for a valid window.
    SDL_Window* w = SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, std::max(1, width),
                                     std::max(1, height), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        error = std::string("no GL window: ") + SDL_GetError();
        // No backend owns the video subsystem yet, so it has to be released by hand here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<GLBackend> b(new GLBackend());
    // From here the backend owns the window. If Init fails, the destructor of b destroys it and
    // releases the video subsystem.
    if (!b->Init(w, true, error)) return nullptr;
    return b;
}

// The caller keeps ownership of the window and must keep it alive longer than the backend, since
// the destructor makes the context current on it once more.
std::unique_ptr<GLBackend> GLBackend::CreateForWindow(SDL_Window* window, std::string& error) {
    std::unique_ptr<GLBackend> b(new GLBackend());
    if (!b->Init(window, false, error)) return nullptr;
    return b;
}

// Stores the window and its ownership first, so that the destructor can clean up after a failure
// at any later step. On false, error says which step failed.
bool GLBackend::Init(SDL_Window* window, bool ownsWindow, std::string& error) {
    mWindow = window;
    mOwnsWindow = ownsWindow;
    // Set again because CreateForWindow gets here without setting them. Version 3.3 core matches
    // the "#version 330 core" line of the shaders.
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
    // Entry points can be loaded only once a context is current, and every gl call below depends
    // on them.
    if (!gl.Load(missing)) {
        error = std::string("GL entry point missing: ") + missing;
        return false;
    }
    // Compile and link share one check: read the status, keep the driver's log, drop the object.
    auto checked = [&error](unsigned id, GLenum status, auto getParam, auto getLog, auto destroy,
                            const char* what) -> unsigned {
        int ok = 0;
        getParam(id, status, &ok);
        if (ok) return id;
        // Zero-filled, so the text is still terminated if the driver writes no log. Longer logs
        // are cut to fit the buffer.
        char log[1024] = {};
        getLog(id, sizeof log, nullptr, log);
        error = std::string(what) + log;
        destroy(id);
        return 0;
    };
    auto compile = [&](GLenum type, const char* src) -> unsigned {
        unsigned s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        return checked(s, GL_COMPILE_STATUS, gl.GetShaderiv, gl.GetShaderInfoLog, gl.DeleteShader, "shader: ");
    };
    auto link = [&](const char* vs, const char* fs) -> unsigned {
        // The fragment shader is compiled only after the vertex shader succeeds, so error keeps
        // the first failure and is not overwritten by a second one.
        unsigned v = compile(GL_VERTEX_SHADER, vs), f = v ? compile(GL_FRAGMENT_SHADER, fs) : 0;
        if (!v || !f) {
            if (v) gl.DeleteShader(v);
            return 0;
        }
        unsigned p = gl.CreateProgram();
        gl.AttachShader(p, v);
        gl.AttachShader(p, f);
        gl.LinkProgram(p);
        // GL keeps attached shaders alive until the program goes away, so their names can be
        // released right after linking, whether or not it worked.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        return checked(p, GL_LINK_STATUS, gl.GetProgramiv, gl.GetProgramInfoLog, gl.DeleteProgram, "program: ");
    };
    mMeshProgram = link(kMeshVs, kMeshFs);
    mSpriteProgram = mMeshProgram ? link(kSpriteVs, kSpriteFs) : 0;
    if (!mMeshProgram || !mSpriteProgram) return false;

    gl.GenVertexArrays(1, &mSpriteVao);
    gl.GenBuffers(1, &mSpriteVbo);
    gl.GenBuffers(1, &mSpriteEbo);
    // The vertex array object records the attribute layout and the element buffer binding. It is
    // set up once here, and DrawSprites just refills the buffers.
    gl.BindVertexArray(mSpriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mSpriteVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mSpriteEbo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    VertexAttrib(0, 3, GL_FLOAT, false, stride, offsetof(SpriteVertex, position));
    VertexAttrib(1, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(SpriteVertex, color));
    VertexAttrib(2, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, uv));
    VertexAttrib(3, 2, GL_FLOAT, false, stride, offsetof(SpriteVertex, clip));
    // Unbinding keeps later element buffer binds from changing the sprite vertex array.
    gl.BindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by 1 leaves the tint and vertex
    // colour unchanged, so the shaders need no untextured variant.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &mWhite);
    gl.BindTexture(GL_TEXTURE_2D, mWhite);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter needs mipmaps. Without this line the single-level texture would
    // be incomplete and would not sample as white.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

GLBackend::~GLBackend() {
    if (mContext) {
        // GL deletes objects in the current context, so this one must be made current before its
        // names are freed.
        SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
        // A failed load in Init can leave this pointer null, in which case no GL object has been
        // created yet.
        if (gl.DeleteProgram) {
            for (auto& [k, t] : mTextures) gl.DeleteTextures(1, &t.id);
            for (auto& [k, m] : mMeshes) {
                gl.DeleteVertexArrays(1, &m.vao);
                gl.DeleteBuffers(1, &m.vbo);
                gl.DeleteBuffers(1, &m.ebo);
            }
            if (mWhite) gl.DeleteTextures(1, &mWhite);
            if (mSpriteVao) gl.DeleteVertexArrays(1, &mSpriteVao);
            if (mSpriteVbo) gl.DeleteBuffers(1, &mSpriteVbo);
            if (mSpriteEbo) gl.DeleteBuffers(1, &mSpriteEbo);
            if (mFbo) gl.DeleteFramebuffers(1, &mFbo);
            if (mColorRb) gl.DeleteRenderbuffers(1, &mColorRb);
            if (mDepthRb) gl.DeleteRenderbuffers(1, &mDepthRb);
            if (mMeshProgram) gl.DeleteProgram(mMeshProgram);
            if (mSpriteProgram) gl.DeleteProgram(mSpriteProgram);
        }
        // The context goes before the window it was created for.
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
    }
    if (mOwnsWindow && mWindow) {
        SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The swap interval belongs to the current context, so this backend's context must be current when
// it is called.
void GLBackend::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

std::string GLBackend::rendererName() const {
    const auto* s = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    // GL gives a null pointer when it cannot answer; building a std::string from that would be
    // undefined, so it becomes an empty string.
    return s ? s : "";
}

// Keeps one offscreen target and reallocates its storage only when the size changes. The GL names
// are created once and reused. A call that reallocates leaves mFbo bound, while the early return
// binds nothing, so Execute binds it itself.
bool GLBackend::EnsureTarget(int w, int h) {
    if (mFbo && w == mTargetW && h == mTargetH) return true;
    if (!mFbo) {
        gl.GenFramebuffers(1, &mFbo);
        gl.GenRenderbuffers(1, &mColorRb);
        gl.GenRenderbuffers(1, &mDepthRb);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, mColorRb);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.BindRenderbuffer(GL_RENDERBUFFER, mDepthRb);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorRb);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthRb);
    mTargetW = w;
    mTargetH = h;
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Returns the GL texture for tex, uploading its pixels when there is no copy yet or its version
// has changed. Textures that are null, empty or without pixels give the white texel. An upload
// changes the texture bound to the active unit.
unsigned GLBackend::TextureFor(const std::shared_ptr<Texture2D>& tex) {
    if (!tex || !tex->hasPixels() || tex->width() <= 0 || tex->height() <= 0) return mWhite;
    auto& slot = mTextures[tex.get()];
    // The key is a raw address, which a new texture may reuse after an old one is freed. Checking
    // the weak owner catches this, as a matching version number alone could belong to the old
    // texture.
    bool fresh = slot.id == 0 || slot.owner.expired() || slot.owner.lock() != tex;
    if (!fresh && slot.version == tex->version()) return slot.id;
    // A stale slot keeps its GL name and just gets new contents, so nothing leaks when an address
    // is reused.
    if (slot.id == 0) gl.GenTextures(1, &slot.id);
    gl.BindTexture(GL_TEXTURE_2D, slot.id);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture rows are stored from the bottom up, which is GL's order too.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  tex->pixels().data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.owner = tex;
    slot.version = tex->version();
    return slot.id;
}

// Returns the GPU copy of the mesh, rebuilding it when it is new, its address was reused or its
// version changed. The mesh must not be null. The pointer refers to an entry in mMeshes and must
// not be kept past Collect, which may erase it.
GLBackend::GpuMesh* GLBackend::MeshFor(const std::shared_ptr<Mesh>& mesh) {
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
        // Attribute arrays may be shorter than the vertex array. Vertices beyond their end get an
        // upward normal, zero texture coordinates and a default Color32.
        glm::vec3 n = i < nrm.size() ? nrm[i] : glm::vec3(0, 1, 0);
        std::memcpy(v.normal, &n, sizeof v.normal);
        glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        std::memcpy(v.uv, &t, sizeof v.uv);
        Color32 c = i < col.size() ? col[i] : Color32{};
        v.color[0] = c.r; v.color[1] = c.g; v.color[2] = c.b; v.color[3] = c.a;
    }
    // Out-of-range indices would read past the buffer on some drivers: clamp them.
    std::vector<uint32_t> idx = mesh->triangles();
    // With 4 vertices, an index of 7 becomes 0. This works on a copy, so the mesh keeps its own
    // indices. DrawMeshes skips meshes without vertices, so vertex 0 exists.
    for (auto& i : idx)
        if (i >= pos.size()) i = 0;
    // The vertex array must be bound first: it captures both the element buffer binding and the
    // attribute pointers set below.
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    VertexAttrib(0, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, pos));
    VertexAttrib(1, 3, GL_FLOAT, false, stride, offsetof(MeshVertex, normal));
    VertexAttrib(2, 2, GL_FLOAT, false, stride, offsetof(MeshVertex, uv));
    VertexAttrib(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(MeshVertex, color));
    gl.BindVertexArray(0);
    g.owner = mesh;
    g.version = mesh->version();
    return &g;
}

// Draws the list in the given order without sorting it. Blended draws are still tested against
// depth but do not write it, so opaque meshes hide them while they do not hide one another.
void GLBackend::DrawMeshes(const CameraPass& pass, const std::vector<MeshDraw>& draws, bool blended) {
    if (draws.empty()) return;
    unsigned p = mMeshProgram;
    gl.UseProgram(p);
    auto loc = [this, p](const char* n) { return gl.GetUniformLocation(p, n); };
    gl.UniformMatrix4fv(loc("uView"), 1, GL_FALSE, glm::value_ptr(pass.view));
    gl.UniformMatrix4fv(loc("uProj"), 1, GL_FALSE, glm::value_ptr(pass.projection));
    gl.Uniform1i(loc("uTex"), 0);
    gl.Uniform1i(loc("uLightOn"), pass.light.enabled ? 1 : 0);
    gl.Uniform3f(loc("uLightDir"), pass.light.direction.x, pass.light.direction.y, pass.light.direction.z);
    // Intensity is multiplied in here, so the shader needs one colour: a channel of 0.5 at
    // intensity 2 arrives as 1.0.
    gl.Uniform3f(loc("uLightColor"), pass.light.color.r * pass.light.intensity, pass.light.color.g * pass.light.intensity,
                 pass.light.color.b * pass.light.intensity);
    gl.Uniform3f(loc("uAmbient"), pass.light.ambient.r, pass.light.ambient.g, pass.light.ambient.b);
    gl.Uniform1i(loc("uFog"), pass.fog.enabled ? 1 : 0);
    gl.Uniform3f(loc("uFogColor"), pass.fog.color.r, pass.fog.color.g, pass.fog.color.b);
    gl.Uniform2f(loc("uFogRange"), pass.fog.start, pass.fog.end);
    // These four change per draw, so their locations are looked up once, outside the loop.
    int uModel = loc("uModel"), uNormal = loc("uNormalMat"), uMode = loc("uMode"), uColor = loc("uColor");
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(blended ? GL_FALSE : GL_TRUE);
    if (blended) {
        gl.Enable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up properly: 0.5 drawn over 0.5 gives
        // 0.5 + 0.5 * (1 - 0.5) = 0.75.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl.Disable(GL_BLEND);
    }
    // Unit 0 is what uTex reads, and uploads made by TextureFor inside the loop bind to the active
    // unit too.
    gl.ActiveTexture(GL_TEXTURE0);
    for (const MeshDraw& d : draws) {
        if (!d.mesh || d.mesh->vertices().empty()) continue;
        // This may upload and then unbind the vertex array, so it has to come before the bind that
        // precedes the draw call.
        GpuMesh* g = MeshFor(d.mesh);
        gl.UniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale. With a
        // scale of (2, 1, 1), the x part of a normal is halved, not doubled; the shader restores
        // unit length.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
        gl.UniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(nm));
        int mode = d.shader == ShaderKind::Lit ? 1 : (d.shader == ShaderKind::BlackMask ? 2 : 0);
        gl.Uniform1i(uMode, mode);
        gl.Uniform4f(uColor, d.color.r, d.color.g, d.color.b, d.color.a);
        gl.BindTexture(GL_TEXTURE_2D, TextureFor(d.texture));
        gl.BindVertexArray(g->vao);
        // GL wants a byte offset into the element buffer: an indexStart of 6 becomes 6 * 4 = 24.
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(d.indexStart) * sizeof(uint32_t)));
    }
    // Depth writes are switched back on because the mask would otherwise stay off after a blended
    // list.
    gl.DepthMask(GL_TRUE);
}

// Uploads the whole list once, then draws its batches in order. Depth is never written, so that
// order alone decides which sprite covers which. pass is null for overlays, which then get no fog
// and the full target.
void GLBackend::DrawSprites(const SpriteList& list, const CameraPass* pass, int fullW, int fullH) {
    if (list.batches.empty()) return;
    // Screen-space lists cover the whole target even inside a camera pass with a smaller viewport.
    // The end of the method restores the pass viewport for the lists that follow.
    if (list.screenSpace || !pass) gl.Viewport(0, 0, fullW, fullH);
    unsigned p = mSpriteProgram;
    gl.UseProgram(p);
    auto loc = [this, p](const char* n) { return gl.GetUniformLocation(p, n); };
    gl.UniformMatrix4fv(loc("uVP"), 1, GL_FALSE, glm::value_ptr(list.viewProjection));
    gl.UniformMatrix4fv(loc("uView"), 1, GL_FALSE, glm::value_ptr(list.view));
    gl.Uniform1i(loc("uTex"), 0);
    bool fog = list.fog && pass && pass->fog.enabled;
    gl.Uniform1i(loc("uFog"), fog ? 1 : 0);
    // The shader reads these uniforms only while uFog is 1, so they can keep old values otherwise.
    if (fog) {
        gl.Uniform3f(loc("uFogColor"), pass->fog.color.r, pass->fog.color.g, pass->fog.color.b);
        gl.Uniform2f(loc("uFogRange"), pass->fog.start, pass->fog.end);
    }
    int uMode = loc("uMode"), uClip = loc("uClip"), uClipRect = loc("uClipRect");
    if (list.depthTest) gl.Enable(GL_DEPTH_TEST);
    else gl.Disable(GL_DEPTH_TEST);
    // This stays off when the method returns, so code that clears or writes depth afterwards must
    // enable it first, as Execute and DrawMeshes do.
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_BLEND);
    gl.BindVertexArray(mSpriteVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, mSpriteVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(SpriteVertex)), list.vertices.data(),
                  GL_STREAM_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mSpriteEbo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)), list.indices.data(),
                  GL_STREAM_DRAW);
    gl.ActiveTexture(GL_TEXTURE0);
    for (const SpriteBatch& b : list.batches) {
        // Additive particles add their colour scaled by alpha to what is there and leave the
        // target's alpha alone, so overlapping ones grow brighter.
        if (b.shader == ShaderKind::ParticleAdd) gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.Uniform1i(uMode, b.shader == ShaderKind::UiGray ? 1 : (b.shader == ShaderKind::BlackMask ? 2 : 0));
        gl.Uniform1i(uClip, b.clipped ? 1 : 0);
        // Position and size become minimum and maximum corners: x = 10 with width 20 is sent as 10
        // and 30.
        gl.Uniform4f(uClipRect, b.clipRect.x, b.clipRect.y, b.clipRect.x + b.clipRect.width, b.clipRect.y + b.clipRect.height);
        gl.BindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    gl.BindVertexArray(0);
    if (pass && list.screenSpace)
        gl.Viewport(static_cast<int>(pass->viewport.x), static_cast<int>(pass->viewport.y), static_cast<int>(pass->viewport.width),
                    static_cast<int>(pass->viewport.height));
}

// Describes one attribute of the buffer bound to GL_ARRAY_BUFFER and stores it in the bound vertex
// array, so both must be bound first. With normalized set, byte values 0 to 255 reach the shader
// as 0.0 to 1.0.
void GLBackend::VertexAttrib(unsigned index, int count, unsigned type, bool normalized, int stride, std::size_t offset) {
    gl.EnableVertexAttribArray(index);
    gl.VertexAttribPointer(index, count, type, normalized ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

void GLBackend::Collect() {
    // Forget GPU copies of textures and meshes nobody holds any more.
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (it->second.owner.expired()) {
            gl.DeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the loop advances only in the other branch.
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mMeshes.begin(); it != mMeshes.end();) {
        if (it->second.owner.expired()) {
            gl.DeleteVertexArrays(1, &it->second.vao);
            gl.DeleteBuffers(1, &it->second.vbo);
            gl.DeleteBuffers(1, &it->second.ebo);
            it = mMeshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Renders the frame into the offscreen target; nothing reaches the window until Present. If the
// target cannot be set up, the frame is skipped.
void GLBackend::Execute(const RenderFrame& frame) {
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    if (!EnsureTarget(frame.width, frame.height)) return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    // Triangles are drawn from both sides, so winding does not affect visibility.
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, frame.width, frame.height);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    // Clears the whole target first, so areas that no camera covers are black and not left over
    // from the last frame.
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Less-or-equal lets a later draw at exactly the same depth appear on top of an earlier one.
    gl.DepthFunc(GL_LEQUAL);
    for (const CameraPass& pass : frame.passes) {
        int vx = static_cast<int>(pass.viewport.x), vy = static_cast<int>(pass.viewport.y);
        int vw = static_cast<int>(pass.viewport.width), vh = static_cast<int>(pass.viewport.height);
        gl.Viewport(vx, vy, vw, vh);
        // glClear ignores the viewport but respects the scissor box. Without it, a camera covering
        // part of the target would wipe what other cameras drew.
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(vx, vy, vw, vh);
        // Skybox is cleared to the background colour just like SolidColor. With Depth, the earlier
        // picture stays and new meshes draw over it; other values clear nothing.
        if (pass.clear == CameraClearFlags::SolidColor || pass.clear == CameraClearFlags::Skybox) {
            gl.ClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            // glClear also obeys the depth mask, which the sprites of the previous pass leave off.
            gl.DepthMask(GL_TRUE);
            gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClearFlags::Depth) {
            gl.DepthMask(GL_TRUE);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
        gl.Disable(GL_SCISSOR_TEST);
        DrawMeshes(pass, pass.opaque, false);
        DrawMeshes(pass, pass.blended, true);
        DrawSprites(pass.particles, &pass, frame.width, frame.height);
        for (const SpriteList& c : pass.canvases) DrawSprites(c, &pass, frame.width, frame.height);
    }
    for (const SpriteList& c : frame.overlays) DrawSprites(c, nullptr, frame.width, frame.height);
    // Unused GPU copies are looked for once every 120 drawn frames, after drawing, so no MeshFor
    // pointer is in use.
    if (++mFrames % 120 == 0) Collect();
}

// Copies the target to the window, stretched to the drawable size, which can differ from the
// window size on high-density screens. Does nothing before the first target exists. It expects
// this context to be current, as Execute leaves it.
void GLBackend::Present() {
    if (!mWindow || !mFbo) return;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(mWindow, &ww, &wh);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, mTargetW, mTargetH, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(mWindow);
    // The blit left the window as the draw framebuffer, so the offscreen target is bound again for
    // both reading and drawing.
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
}

// Copies the last rendered target to rgba as tightly packed rows, top row first. Returns false and
// leaves the outputs alone when there is no target yet.
bool GLBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!mFbo) return false;
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFbo);
    width = mTargetW;
    height = mTargetH;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are reversed: at height 3, output row 0 comes from
    // row 2.
    for (int y = 0; y < height; ++y) std::memcpy(rgba.data() + y * row, bottomUp.data() + (height - 1 - y) * row, row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // screenshots are opaque
    return true;
}

}  // namespace engine
