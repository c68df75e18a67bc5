#pragma once

/// Registers the scene types of the configuration module (AppConstConfig, its row and enum types). Idempotent.
void RegisterConfigTypes();
