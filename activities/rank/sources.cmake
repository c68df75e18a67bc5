# The leaderboards.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RankBhvr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RankItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RankWin.cpp
)
