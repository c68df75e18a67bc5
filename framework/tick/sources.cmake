# Tickers: callbacks run once per frame with the frame time, and the one ticker of the run.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GlobalTicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ticker.cpp
)
