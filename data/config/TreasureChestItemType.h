#pragma once

/// Chest reward kinds; the numbers are set in scenes.
enum class TreasureChestItemType : int { Gold = 1, Diamond = 2, Supply = 3, Fx = 4, Pendant = 5 };
