/*
 * Describes the render enums and components to the reflection layer by name, and supplies the
 * loaders that turn files into textures, sprites, meshes and materials. RegisterRenderTypes is the
 * one entry point: it names the enums first, then the fields of the components, then hands the
 * loaders to AssetLoaders. A loader returns the finished asset with its resource path set, or null
 * on failure. LoadMaterial also calls back into Resources for its texture. Fields that a plain
 * member pointer does not fit go through getter and setter pairs, some of which reshape the data.
 */
#include "engine/render/scene/RenderTypes.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/EnumRegistry.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/backend/BuiltinShader.h"
#include "engine/render/scene/CameraClear.h"
#include "engine/render/backend/ImageFile.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/Mesh.h"
#include "engine/render/scene/MeshFilter.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/ParticleSystemRenderer.h"
#include "engine/render/scene/SceneRenderSettings.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/resources/Resources.h"
#include "engine/gfx/Material.h"
#include "engine/ui/widgets/RawImage.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

namespace {
// The channel order here must mirror ToColor, or a colour would come back from a write and a read
// with its channels swapped.
glm::vec4 ToVec(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(const glm::vec4& v)
{
    return {v.x, v.y, v.z, v.w};
}

// Colour fields are written as [r, g, b, a] through vec4, which the reflection layer knows.
#define COLOR_PROP(T, name, expr) \
    Property<glm::vec4>(          \
        name, [](const T& o) { return ToVec(o.expr); }, [](T& o, glm::vec4 v) { o.expr = ToColor(v); })
// For fields inside a nested struct, such as main.duration, which a pointer to a member of T
// cannot name. The macro starts at Property without a dot, so that a call chain can write
// .VALUE_PROP(...). The lambdas capture nothing; expr is pasted in as text after "o.".
#define VALUE_PROP(T, V, name, expr) \
    Property<V>(                     \
        name, [](const T& o) { return o.expr; }, [](T& o, V v) { o.expr = v; })

// A null from ImageFile::Load is passed on as the failure; error is filled there, if at all, since
// nothing is added here.
std::shared_ptr<Asset> LoadTexture(const AssetSource& src, std::string& error)
{
    auto t = ImageFile::Load(src.file.string(), error);
    if (t) t->SetPath(src.resourcePath);
    return t;
}

// Makes a sprite over a whole image: a 64 x 32 file gives the rect {0, 0, 64, 32}. The texture
// comes straight from ImageFile::Load rather than through Resources. Texture, sprite and the
// sprite's texture path all get the same resource path.
std::shared_ptr<Asset> LoadSprite(const AssetSource& src, std::string& error)
{
    auto t = ImageFile::Load(src.file.string(), error);
    if (!t) return nullptr;
    t->SetPath(src.resourcePath);
    auto s = Sprite::Create(t, Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())});
    s->SetTexturePath(src.resourcePath);
    s->SetPath(src.resourcePath);
    return s;
}

// Reads a JSON mesh: "vertices" is required, "uv" and "triangles" are optional. The lists are
// gathered first and then moved into the mesh, which is checked before normals are worked out.
std::shared_ptr<Asset> LoadMesh(const AssetSource& src, std::string& error)
{
    std::string text;
    if (!AssetLoaders::ReadFile(src.file, text)) {
        error = "cannot read " + src.file.string();
        return nullptr;
    }
    // With the last argument false, broken JSON gives a discarded value instead of an exception,
    // so it ends in the error return below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    // The order of the tests matters: contains must come before j["vertices"], because indexing a
    // non-const object with a missing key inserts a null entry.
    if (j.is_discarded() || !j.is_object() || !j.contains("vertices") || !j["vertices"].is_array()) {
        error = "mesh file needs a \"vertices\" array: " + src.file.string();
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec3> v;
    for (const auto& p : j["vertices"])
        if (p.is_array() && p.size() == 3) v.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    std::vector<glm::vec2> uv;
    if (j.contains("uv") && j["uv"].is_array())
        for (const auto& p : j["uv"])
            if (p.is_array() && p.size() == 2) uv.push_back({p[0].get<float>(), p[1].get<float>()});
    // Negative numbers are left out because the cast would wrap them: -1 would become 4294967295.
    std::vector<uint32_t> tris;
    if (j.contains("triangles") && j["triangles"].is_array())
        for (const auto& i : j["triangles"])
            if (i.is_number_integer() && i.get<int64_t>() >= 0) tris.push_back(static_cast<uint32_t>(i.get<int64_t>()));
    mesh->SetVertices(std::move(v));
    // Compares with the mesh's own vertices, because v was moved from just above. UVs are used
    // only when there is one per vertex: 4 vertices with 3 UV pairs leave the mesh without any
    // from the file.
    if (uv.size() == mesh->vertices().size()) mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(tris));
    // Must come after both vertices and triangles are set, and before the normals, which are
    // computed from triangles that name existing vertices.
    if (!mesh->IsValid()) {
        error = "mesh triangles name missing vertices: " + src.file.string();
        return nullptr;
    }
    mesh->RecalculateNormals();
    mesh->SetPath(src.resourcePath);
    return mesh;
}

// Builds the material from its shader name and then applies the optional keys over it. A key that
// is absent, or a name, colour or texture of the wrong JSON kind, leaves what CreateMaterial set;
// a missing "shader" means the lit one.
std::shared_ptr<Asset> LoadMaterial(const AssetSource& src, std::string& error)
{
    std::string text;
    if (!AssetLoaders::ReadFile(src.file, text)) {
        error = "cannot read " + src.file.string();
        return nullptr;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "material file is not a JSON object: " + src.file.string();
        return nullptr;
    }
    auto m = BuiltinShader::CreateMaterial(j.value("shader", std::string(BuiltinShader::kLit)));
    if (j.contains("name") && j["name"].is_string()) m->SetMaterialName(j["name"].get<std::string>());
    // Alpha may be left out: [1, 0, 0] becomes {1, 0, 0, 1}. Entries after the fourth are ignored.
    if (j.contains("color") && j["color"].is_array() && j["color"].size() >= 3) {
        const auto& c = j["color"];
        m->SetColor({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.0f});
    }
    if (j.contains("texture") && j["texture"].is_string()) {
        // The string goes to Resources as written, with nothing joined from src. A texture that
        // fails to load fails the whole material rather than giving an untextured one.
        auto t = Resources::Load<Texture2D>(j["texture"].get<std::string>());
        if (!t) {
            error = "material texture missing: " + j["texture"].get<std::string>();
            return nullptr;
        }
        m->SetMainTexture(t);
    }
    m->SetPath(src.resourcePath);
    return m;
}
}  // namespace

// Keeps no flag of its own, so a repeated call goes through the registrations again. The strings
// are the names that data uses for types, values and fields: renaming a C++ member is harmless to
// data, renaming its string is not.
void RegisterRenderTypes()
{
    ReflectEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                       {"SolidColor", CameraClearFlags::SolidColor},
                                                       {"Depth", CameraClearFlags::Depth},
                                                       {"Nothing", CameraClearFlags::Nothing}});
    // None is a value like the others because a MeshFilter with a mesh of its own reports it as
    // its primitive.
    ReflectEnum<PrimitiveType>("PrimitiveType", {{"None", PrimitiveType::None},
                                                 {"Cube", PrimitiveType::Cube},
                                                 {"Sphere", PrimitiveType::Sphere},
                                                 {"Cylinder", PrimitiveType::Cylinder},
                                                 {"Capsule", PrimitiveType::Capsule},
                                                 {"Cone", PrimitiveType::Cone},
                                                 {"Plane", PrimitiveType::Plane},
                                                 {"Quad", PrimitiveType::Quad}});
    ReflectEnum<LightType>(
        "LightType", {{"Spot", LightType::Spot}, {"Directional", LightType::Directional}, {"Point", LightType::Point}});
    using PS = ParticleSystem;
    ReflectEnum<PS::SimulationSpace>("ParticleSystemSimulationSpace", {{"Local", PS::SimulationSpace::Local},
                                                                       {"World", PS::SimulationSpace::World},
                                                                       {"Custom", PS::SimulationSpace::Custom}});
    ReflectEnum<PS::ShapeType>("ParticleSystemShapeType", {{"Sphere", PS::ShapeType::Sphere},
                                                           {"Hemisphere", PS::ShapeType::Hemisphere},
                                                           {"Cone", PS::ShapeType::Cone},
                                                           {"Box", PS::ShapeType::Box},
                                                           {"Circle", PS::ShapeType::Circle},
                                                           {"Point", PS::ShapeType::Point}});
    using PR = ParticleSystemRenderer;
    // The data name "Stretch" is shorter than its enumerator, StretchedBillboard; the two need not
    // match.
    ReflectEnum<PR::RenderMode>("ParticleSystemRenderMode", {{"Billboard", PR::RenderMode::Billboard},
                                                             {"Stretch", PR::RenderMode::StretchedBillboard},
                                                             {"HorizontalBillboard", PR::RenderMode::HorizontalBillboard},
                                                             {"VerticalBillboard", PR::RenderMode::VerticalBillboard}});

    Reflect<CameraClear>("CameraClear")
        .Base<Behaviour>()
        .Field("clearFlags", &CameraClear::clearFlags)
        .COLOR_PROP(CameraClear, "backgroundColor", backgroundColor);
    Reflect<Light>("Light")
        .Base<Behaviour>()
        .Field("type", &Light::type)
        .COLOR_PROP(Light, "color", color)
        .Field("intensity", &Light::intensity)
        .Field("cullingMask", &Light::cullingMask);
    // The fog mode has no field here, so it is set only through RenderSettings::SetFogMode and
    // ResetState as far as reflected data goes.
    Reflect<SceneRenderSettings>("SceneRenderSettings")
        .Base<Behaviour>()
        .Field("fog", &SceneRenderSettings::fog)
        .COLOR_PROP(SceneRenderSettings, "fogColor", fogColor)
        .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .COLOR_PROP(SceneRenderSettings, "ambientLight", ambientLight);
    // A filter's shape is described by an asset mesh, a primitive or inline lists. The "mesh"
    // getter gives null while a primitive is set, so the built-in mesh is not also reported as a
    // mesh reference; "primitive" alone then carries the shape.
    Reflect<MeshFilter>("MeshFilter")
        .Base<Component>()
        .Property<std::shared_ptr<Mesh>>(
            "mesh", [](const MeshFilter& f) { return f.primitive() == PrimitiveType::None ? f.sharedMesh() : nullptr; },
            [](MeshFilter& f, std::shared_ptr<Mesh> m) { f.SetSharedMesh(std::move(m)); })
        .Property<PrimitiveType>(
            "primitive", [](const MeshFilter& f) { return f.primitive(); },
            [](MeshFilter& f, PrimitiveType t) { f.SetPrimitive(t); })
        .Property<std::vector<glm::vec3>>(
            "vertices", [](const MeshFilter& f) { return f.inlineVertices(); },
            [](MeshFilter& f, std::vector<glm::vec3> v) { f.SetInlineVertices(std::move(v)); })
        .Property<std::vector<glm::vec2>>(
            "uv",
            [](const MeshFilter& f) {
                // UVs are reported only for inline geometry, so those of an asset or built-in mesh
                // are not copied into the component's data. The sharedMesh test guards the
                // dereference that follows.
                return f.inlineVertices().empty() || !f.sharedMesh() ? std::vector<glm::vec2>{} : f.sharedMesh()->uv();
            },
            [](MeshFilter& f, std::vector<glm::vec2> v) { f.SetInlineUv(std::move(v)); })
        .Property<std::vector<int>>(
            "triangles", [](const MeshFilter& f) { return f.inlineTriangles(); },
            [](MeshFilter& f, std::vector<int> t) { f.SetInlineTriangles(std::move(t)); });
    // The order of the list counts: Renderer.cpp gives sub-mesh i the material i, and the last one
    // to those beyond the end. With 2 materials, sub-mesh 2 takes material 1. An empty list or a
    // null entry draws with the default lit material.
    Reflect<MeshRenderer>("MeshRenderer")
        .Base<Behaviour>()
        .Property<std::vector<std::shared_ptr<Material>>>(
            "materials", [](const MeshRenderer& r) { return r.sharedMaterials(); },
            [](MeshRenderer& r, std::vector<std::shared_ptr<Material>> m) { r.SetSharedMaterials(std::move(m)); });
    // Materials come from the MeshRenderer base. The mesh is a field of its own because the
    // renderer reads it from here, not from a MeshFilter.
    Reflect<SkinnedMeshRenderer>("SkinnedMeshRenderer").Base<MeshRenderer>().Field("mesh", &SkinnedMeshRenderer::sharedMesh);
    // The two scales matter only for stretched billboards, whose length is size * lengthScale +
    // speed * velocityScale: size 0.5, scale 2, speed 3 and velocity scale 0.1 give 1 + 0.3 = 1.3.
    // Lower sorting orders are drawn first.
    Reflect<ParticleSystemRenderer>("ParticleSystemRenderer")
        .Base<Component>()
        .Field("material", &PR::material)
        .Field("renderMode", &PR::renderMode)
        .Field("sortingOrder", &PR::sortingOrder)
        .Field("lengthScale", &PR::lengthScale)
        .Field("velocityScale", &PR::velocityScale);
    Reflect<RawImage>("RawImage")
        .Base<Graphic>()
        .Property<std::shared_ptr<Texture2D>>(
            "texture", [](const RawImage& r) { return r.texture(); },
            [](RawImage& r, std::shared_ptr<Texture2D> t) { r.SetTexture(std::move(t)); })
        .Property<glm::vec4>(
            "uvRect", [](const RawImage& r) { return r.uvRect(); }, [](RawImage& r, glm::vec4 v) { r.SetUvRect(v); });
    // The nested modules (main, emission, shape and so on) are flattened into one level of names,
    // with each min and max range split into two fields. The setters write straight into the
    // modules, without checking that a min stays below its max.
    Reflect<ParticleSystem>("ParticleSystem")
        .Base<Behaviour>()
        .VALUE_PROP(PS, float, "duration", main.duration)
        .VALUE_PROP(PS, bool, "looping", main.loop)
        .VALUE_PROP(PS, float, "startLifetimeMin", main.startLifetime.min)
        .VALUE_PROP(PS, float, "startLifetimeMax", main.startLifetime.max)
        .VALUE_PROP(PS, float, "startSpeedMin", main.startSpeed.min)
        .VALUE_PROP(PS, float, "startSpeedMax", main.startSpeed.max)
        .VALUE_PROP(PS, float, "startSizeMin", main.startSize.min)
        .VALUE_PROP(PS, float, "startSizeMax", main.startSize.max)
        .COLOR_PROP(PS, "startColor", main.startColor)
        .VALUE_PROP(PS, float, "gravityModifier", main.gravityModifier)
        .VALUE_PROP(PS, PS::SimulationSpace, "simulationSpace", main.simulationSpace)
        .VALUE_PROP(PS, Ref<Transform>, "customSimulationSpace", main.customSimulationSpace)
        .VALUE_PROP(PS, float, "simulationSpeed", main.simulationSpeed)
        .VALUE_PROP(PS, bool, "playOnAwake", main.playOnAwake)
        .VALUE_PROP(PS, bool, "useUnscaledTime", main.useUnscaledTime)
        .VALUE_PROP(PS, int, "maxParticles", main.maxParticles)
        .VALUE_PROP(PS, bool, "emissionEnabled", emission.enabled)
        .VALUE_PROP(PS, float, "rateOverTime", emission.rateOverTime)
        .Property<std::vector<glm::vec4>>(
            "bursts",  // [time, count, cycles, interval] each
            [](const PS& p) {
                // The two counts travel as floats to fit a vec4, which is exact up to 16777216. A
                // burst at 0.5 s of 10 particles, 3 cycles, 0.25 apart becomes [0.5, 10, 3, 0.25].
                std::vector<glm::vec4> out;
                for (const auto& b : p.emission.bursts)
                    out.push_back({b.time, static_cast<float>(b.count), static_cast<float>(b.cycleCount), b.repeatInterval});
                return out;
            },
            [](PS& p, std::vector<glm::vec4> v) {
                // The new list replaces the old one. Fractions are cut off, so 2.9 cycles become
                // 2, and cycles below 1 are raised to 1.
                p.emission.bursts.clear();
                for (const auto& b : v)
                    p.emission.bursts.push_back({b.x, static_cast<int>(b.y), std::max(1, static_cast<int>(b.z)), b.w});
            })
        .VALUE_PROP(PS, bool, "shapeEnabled", shape.enabled)
        .VALUE_PROP(PS, PS::ShapeType, "shapeType", shape.shapeType)
        .VALUE_PROP(PS, float, "shapeAngle", shape.angle)
        .VALUE_PROP(PS, float, "shapeRadius", shape.radius)
        .VALUE_PROP(PS, bool, "colorOverLifetimeEnabled", colorOverLifetime.enabled)
        .Property<std::vector<glm::vec4>>(
            "colorOverLifetimeEnd",  // the colour ramp from the start colour to this at death
            [](const PS& p) {
                // Only the colours are given out, without their key times; the setter works out
                // times from the positions in the list.
                std::vector<glm::vec4> out;
                for (const auto& [t, c] : p.colorOverLifetime.color.keys) out.push_back(ToVec(c));
                return out;
            },
            [](PS& p, std::vector<glm::vec4> v) {
                // Spreads the colours evenly over the lifetime: three land at 0, 0.5 and 1. A
                // single colour gets time 0, which avoids dividing by zero, and an empty list
                // leaves no keys.
                p.colorOverLifetime.color.keys.clear();
                for (size_t i = 0; i < v.size(); ++i)
                    p.colorOverLifetime.color.keys.push_back(
                        {v.size() > 1 ? static_cast<float>(i) / static_cast<float>(v.size() - 1) : 0.0f, ToColor(v[i])});
            })
        .VALUE_PROP(PS, bool, "sizeOverLifetimeEnabled", sizeOverLifetime.enabled)
        .Property<std::vector<glm::vec2>>(
            "sizeOverLifetime",  // (time, multiplier) keys
            [](const PS& p) {
                // Unlike the colour ramp, each key carries its time, so uneven spacing survives a
                // write and a read.
                std::vector<glm::vec2> out;
                for (const auto& [t, s] : p.sizeOverLifetime.size.keys) out.push_back({t, s});
                return out;
            },
            [](PS& p, std::vector<glm::vec2> v) {
                // Keys are stored in the order given, neither sorted nor clamped.
                p.sizeOverLifetime.size.keys.clear();
                for (const auto& k : v) p.sizeOverLifetime.size.keys.push_back({k.x, k.y});
            })
        .VALUE_PROP(PS, uint32_t, "randomSeed", randomSeed)
        .MethodFn("Play", [](PS& p, const Args&) { p.Play(); })
        .MethodFn("Stop", [](PS& p, const Args&) { p.Stop(); })
        .MethodFn("Clear", [](PS& p, const Args&) { p.Clear(); });

    AssetLoaders::Register(AssetLoader{typeid(Texture2D), "Texture2D", {".png", ".jpg"}, LoadTexture});
    // Textures and sprites both claim ".png", so the requested type tells them apart. A sprite
    // loader registered before this call is kept, which makes the order of the registration calls
    // matter.
    if (AssetLoaders::For(typeid(Sprite)).empty())
        AssetLoaders::Register(AssetLoader{typeid(Sprite), "Sprite", {".png"}, LoadSprite});
    AssetLoaders::Register(AssetLoader{typeid(Mesh), "Mesh", {".mesh.json"}, LoadMesh});
    // Materials carry colour and texture as well as the shader, so this loader replaces a plainer one.
    AssetLoaders::Register(AssetLoader{typeid(Material), "Material", {".mat.json"}, LoadMaterial});
}

}  // namespace engine
