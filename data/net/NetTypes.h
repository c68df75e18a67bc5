#pragma once

/// Registers the scene components of the server link and edition switches (RouletteEnable,
/// LogoAutoSelector, ObjAutoSelector); repeated calls do nothing.
void RegisterNetTypes();
