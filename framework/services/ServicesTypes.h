#pragma once

/// Registers the service components (GlobalTick, GlobalCoroutine, TimerManager, ResourceManager,
/// ObjectPoolManager) by type name, so scenes can place them. Idempotent.
void RegisterServicesTypes();
