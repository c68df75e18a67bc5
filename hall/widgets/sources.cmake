# Decorative and input widgets, the reward widgets and the coin burst.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FiveRewardView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GetAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemBaseView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberRoll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShakeSortBag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextGradient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleModifyLabelColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Underline.cpp
)
