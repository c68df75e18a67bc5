#pragma once

/// Where a battle was entered from: numbered stages or the timed challenge.
enum class GamePlayType : int { Stage = 1, Challenge = 2 };

/// Which game mode runs in the battle scene.
enum class GameModeType : int { Level = 1, Challenge = 2, Gold = 3 };
