#pragma once

/// Registers the service components (GlobalTick, GlobalCoroutine, TimerManager, ResourceManager,
/// ObjectPoolManager) by type name, so scenes can place them. Idempotent.
void RegisterServicesTypes();
/// Puts the framework's process-wide state back to its start: the event bus, the rewards still
/// shown, the UI tools' icon queue and hooks, the sound hooks, the word filter, the language
/// table, the global ticker, the native bridge's objects, the save-key report, the save failures
/// and the log sink. The start-up registers it with engine::StaticResets.
void ResetFrameworkStatics();
