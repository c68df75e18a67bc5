#pragma once

namespace engine {

/// Registers every UI component type with its fields, the "rectTransform" template block, the
/// sprite, font and material loaders, and installs the UI's frame callbacks (pointer events in
/// the input phase, canvas updates before rendering). Idempotent.
void RegisterUiTypes();

}  // namespace engine
