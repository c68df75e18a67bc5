#pragma once

/// Registers the window framework's components (views, UILocation), its enums and the
/// TopPlayerWinConfig record with the type registry, so templates can carry them. Idempotent.
void RegisterWindowTypes();
