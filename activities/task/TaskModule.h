#pragma once

/// Registers the task window's and the leaderboards' components and windows.
void RegisterTaskTypes();
/// Registers the task book with the player-data container.
void RegisterTaskProxies();
/// Fills the data's task-book interface.
void InstallTaskHooks();
