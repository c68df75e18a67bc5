#pragma once
#include <memory>
#include <string_view>

namespace engine {

class Material;

/// The shader programs the renderer has; material shader names map onto them.
enum class ShaderKind {
    UiDefault,    ///< texture x colour
    UiGray,       ///< "UISprites/DefaultGray": luminance of texture x colour
    Unlit,        ///< colour and texture, no light, fog
    Lit,          ///< one directional light plus ambient, fog
    Transparent,  ///< unlit, alpha blended, drawn back to front after opaque meshes
    BlackMask,    ///< flat black keeping alpha (locked silhouettes)
    Particle,     ///< alpha-blended billboards
    ParticleAdd,  ///< additive billboards
};

/// Shader names and the built-in materials.
class BuiltinShader {
public:
    static constexpr const char* kUnlitColor = "Unlit/Color";
    static constexpr const char* kUnlitTexture = "Unlit/Texture";
    static constexpr const char* kLit = "Standard";
    static constexpr const char* kTransparent = "Unlit/Transparent";
    static constexpr const char* kBlackMask = "Unlit/BlackMask";
    static constexpr const char* kParticle = "Particles/Alpha Blended";
    static constexpr const char* kParticleAdditive = "Particles/Additive";

    /// The program for a shader name; unknown names draw lit (meshes) or as default UI (sprites).
    static ShaderKind KindOf(std::string_view shaderName, bool forMesh);
    /// Whether the kind blends with what is behind it.
    static bool IsBlended(ShaderKind k);
    /// A new material on a shader; "UISprites/DefaultGray" is named "DefaultGray" as the game expects.
    static std::shared_ptr<Material> CreateMaterial(std::string_view shaderName);
    /// The shared default materials.
    static const std::shared_ptr<Material>& DefaultLit();
    static const std::shared_ptr<Material>& DefaultParticle();
    static const std::shared_ptr<Material>& BlackMaskMaterial();
    static const std::shared_ptr<Material>& UiGrayMaterial();
};

}  // namespace engine
