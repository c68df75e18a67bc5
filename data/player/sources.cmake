# Player record, save files, player-data container and proxies, item rules and saved-list codecs.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BagItemText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BattleSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CfgMuzzleFXProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientLocalDataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyFreeCountProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameDB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogicUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixBagSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NullableString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendantSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBaseProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerChallengeProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerFreeGoldProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerKVProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerLocalData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSimpleData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivilegeBonusSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedUpSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupplySource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskBookSource.cpp
)
