#pragma once

/// Registers the views of the windows written here (start, loading, hall) with the type
/// registry, installs their controllers in the window registry and the loading window as the
/// cover of scene switches. Idempotent.
void RegisterWindowViewTypes();
