#pragma once

/// Registers the task window's, shop's and timed props' components and windows.
void RegisterStoreTypes();
/// Fills the hooks the task window, shop and timed props serve.
void InstallStoreHooks();
