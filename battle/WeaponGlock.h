#pragma once

#include "battle/WeaponBase.h"

/// A handgun: the base behaviour unchanged.
class WeaponGlock : public WeaponBase {};
