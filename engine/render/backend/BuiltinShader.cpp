/*
 * Maps material shader names to the renderer's shader kinds and builds the default materials by
 * name. KindOf tests names in a fixed order, exact ones before prefixes and substrings. The
 * default materials are made on first use and then shared, so a change to one reaches every user
 * of it.
 */
#include "engine/render/backend/BuiltinShader.h"

#include <string>

#include "engine/gfx/Material.h"

namespace engine {

ShaderKind BuiltinShader::KindOf(std::string_view s, bool forMesh)
{
    if (s == Material::kGrayUiShader) return ShaderKind::UiGray;
    if (s == Material::kDefaultUiShader || s == "UI/DefaultUI") return forMesh ? ShaderKind::Unlit : ShaderKind::UiDefault;
    if (s == kBlackMask || s == "Mask/Black") return ShaderKind::BlackMask;
    if (s.starts_with("Particles/"))
        return s.find("Additive") != std::string_view::npos ? ShaderKind::ParticleAdd : ShaderKind::Particle;
    // Has to come before the "Unlit/" test: "Unlit/Transparent" matches both and would otherwise
    // become Unlit.
    if (s.find("Transparent") != std::string_view::npos) return ShaderKind::Transparent;
    if (s.starts_with("Unlit/")) return ShaderKind::Unlit;
    return forMesh ? ShaderKind::Lit : ShaderKind::UiDefault;
}

bool BuiltinShader::IsBlended(ShaderKind k)
{
    // BlackMask is not listed, so AddMeshes puts a mesh using it among the opaque ones unless its
    // colour's alpha is below 1.
    return k == ShaderKind::Transparent || k == ShaderKind::Particle || k == ShaderKind::ParticleAdd ||
           k == ShaderKind::UiDefault || k == ShaderKind::UiGray;
}

std::shared_ptr<Material> BuiltinShader::CreateMaterial(std::string_view shaderName)
{
    auto m = std::make_shared<Material>(std::string(shaderName));
    if (shaderName == Material::kGrayUiShader) m->SetMaterialName("DefaultGray");
    else if (shaderName == kBlackMask) m->SetMaterialName("BlackMask");
    else m->SetMaterialName(std::string(shaderName));
    if (shaderName == kBlackMask) m->SetColor(Color::black());
    return m;
}

const std::shared_ptr<Material>& BuiltinShader::DefaultLit()
{
    static auto m = CreateMaterial(kLit);
    return m;
}
const std::shared_ptr<Material>& BuiltinShader::DefaultParticle()
{
    static auto m = CreateMaterial(kParticle);
    return m;
}
const std::shared_ptr<Material>& BuiltinShader::BlackMaskMaterial()
{
    static auto m = CreateMaterial(kBlackMask);
    return m;
}
const std::shared_ptr<Material>& BuiltinShader::UiGrayMaterial()
{
    static auto m = CreateMaterial(Material::kGrayUiShader);
    return m;
}

}  // namespace engine
