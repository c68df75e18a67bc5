#pragma once

/// Registers the tutorial overlay's view types and its window factory.
void RegisterGuideTypes();
/// Fills the hall's guide hooks with the overlay and the hall's attachment-guide check.
void InstallGuideHooks();
/// The hall's attachment-guide check: with an attachment owned and none equipped, the
/// attachment guide starts again from its first step on the hall's gun-viewer button.
void CheckMountingsGuide();
