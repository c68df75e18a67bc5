#pragma once

/// Supply kinds; the numbers are stored and set in scenes.
enum class KongTouSupplyType : int { Gun = 1, OutputMuliti = 2, AutoMix = 3, SuperGun = 4, Mountings = 5, Total = 5 };
