# Configuration tables, their row records and the balance constants.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AppConstConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigTableReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameConfigManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemBaseData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguageData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuckDrawData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MountingsData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MuzzleFXData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerLevelData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivilegeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignInRewardData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageElementData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TargetStyleData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimePropsData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WeaponData.cpp
)
