# Player record, save files, player-data container and proxies, item rules and saved-list codecs.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/player/BagItemText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/BattleSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/MixBagSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/CfgMuzzleFXProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/ClientDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/ClientLocalDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/DailyFreeCountProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/GameDB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/LogicUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/NullableString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerBaseProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerChallengeProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerFreeGoldProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerKVProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerLocalData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PendantSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PrivilegeBonusSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/PlayerSimpleData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/SpeedUpSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/TaskBookSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player/SupplySource.cpp
)
