#pragma once

/// Registers the tutorial overlay's view types and its window factory.
void RegisterGuideTypes();
/// Fills the hall's guide hooks with the overlay.
void InstallGuideHooks();
