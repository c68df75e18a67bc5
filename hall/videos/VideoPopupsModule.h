#pragma once

/// Registers the rewarded-video pop-ups (offline income, speed-up, supply, free challenge): their
/// view components with the type registry and their controllers with the window registry.
void RegisterVideoPopupTypes();
/// Fills the hall hooks these pop-ups serve: the offline pop-up and the supply pop-up.
void InstallVideoPopupHooks();
