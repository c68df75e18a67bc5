#pragma once

/// Registers the player info and rename dialogs, the settings switches and the hall's small
/// decorative and input widgets with the type and window registries.
void RegisterDialogTypes();
