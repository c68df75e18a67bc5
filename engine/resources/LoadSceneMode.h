#pragma once

namespace engine {

/// Single replaces every loaded scene (scene-surviving objects stay); Additive adds to them.
enum class LoadSceneMode { Single, Additive };

}  // namespace engine
