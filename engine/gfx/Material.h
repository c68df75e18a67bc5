#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/gfx/Color.h"

namespace engine {

class Texture2D;

/// A named material: shader name, tint and main texture. Graphics without one use the default UI
/// material; "UISprites/DefaultGray" is the grey shader the game applies to locked pictures.
class Material : public Asset {
public:
    Material() = default;
    /// A new material on the shader with that name (no check that the renderer knows it).
    explicit Material(std::string shaderName) : mShader(std::move(shaderName)) {}

    /// Name of the material (the game names its grey copies "DefaultGray").
    const std::string& materialName() const { return mName; }
    void SetMaterialName(std::string n) { mName = std::move(n); }
    const std::string& shaderName() const { return mShader; }
    const Color& color() const { return mColor; }
    void SetColor(const Color& c) { mColor = c; }
    const std::shared_ptr<Texture2D>& mainTexture() const { return mMainTexture; }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { mMainTexture = std::move(t); }

    /// Shader of graphics that have no material.
    static constexpr const char* kDefaultUiShader = "UI/Default";
    static constexpr const char* kGrayUiShader = "UISprites/DefaultGray";

private:
    std::string mName;
    std::string mShader = kDefaultUiShader;
    Color mColor = Color::white();
    std::shared_ptr<Texture2D> mMainTexture;
};

}  // namespace engine
