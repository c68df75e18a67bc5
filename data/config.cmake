# Configuration tables, their row records and the balance constants.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/config/AppConstConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/ConfigTableReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/ConfigTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/GameConfigManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/ItemBaseData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/LanguageData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/LuckDrawData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/MountingsData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/MuzzleFXData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/PlayerLevelData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/PrivilegeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/SignInRewardData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/StageElementData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/TargetStyleData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/TaskData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/TimePropsData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/WeaponData.cpp)
