#pragma once

namespace engine {

/// Registers the render components (CameraClear, MeshFilter, MeshRenderer, SkinnedMeshRenderer,
/// Light, ParticleSystem, ParticleSystemRenderer, SceneRenderSettings), their enums, and the loaders
/// of textures (".png"), sprites (".png", unless the UI has one), meshes (".mesh.json") and
/// materials (".mat.json": shader, name, colour, texture).
/// Idempotent.
void RegisterRenderTypes();

}  // namespace engine
