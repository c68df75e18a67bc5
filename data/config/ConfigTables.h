#pragma once

// The 13 table classes; each is named like its resource ("Config/CfgWeapon").

#include "data/config/ConfigDic.h"
#include "data/config/ConfigList.h"
#include "data/config/ItemBaseData.h"
#include "data/config/LanguageData.h"
#include "data/config/LuckDrawData.h"
#include "data/config/MountingsData.h"
#include "data/config/MuzzleFXData.h"
#include "data/config/PlayerLevelData.h"
#include "data/config/PrivilegeData.h"
#include "data/config/SignInRewardData.h"
#include "data/config/StageElementData.h"
#include "data/config/TargetStyleData.h"
#include "data/config/TaskData.h"
#include "data/config/TimePropsData.h"
#include "data/config/WeaponData.h"

namespace Configs {

using CfgWeapon = ConfigDic<WeaponData>;
using CfgLanguage = ConfigDic<LanguageData>;
using CfgPlayerLevel = ConfigDic<PlayerLevelData>;
using CfgItemBase = ConfigDic<ItemBaseData>;
using CfgTask = ConfigDic<TaskData>;
using CfgSignInReward = ConfigDic<SignInRewardData>;
using CfgTimeProps = ConfigDic<TimePropsData>;
using CfgLuckDraw = ConfigDic<LuckDrawData>;
using CfgPrivilege = ConfigDic<PrivilegeData>;
using CfgTargetStyle = ConfigList<TargetStyleData>;
using CfgStageElement = ConfigList<StageElementData>;
using CfgMuzzleFX = ConfigDic<MuzzleFXData>;
using CfgMountings = ConfigDic<MountingsData>;

}  // namespace Configs
