#pragma once

/// The gun viewer, its muzzle-effect picker and the attachment screen: component types and
/// window controllers.
void RegisterGunViewerTypes();
/// Fills the hall's gun button and the weapon model's viewer camera.
void InstallGunViewerHooks();
