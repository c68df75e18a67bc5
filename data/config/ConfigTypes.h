#pragma once

/// Registers the scene types of the configuration module (AppConstConfig, its row and enum types). Idempotent.
void RegisterConfigTypes();
/// Forgets the loaded tables (the start-up registers it with engine::StaticResets).
void ResetConfigStatics();
