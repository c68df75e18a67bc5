#pragma once

#include "battle/weapon/WeaponBase.h"

/// A handgun: the base behaviour unchanged.
class WeaponGlock : public WeaponBase {};
