# Tweens: eases, value tweens, sequences and the runner in the animators/tweens phase.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Ease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sequence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TweenManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tweens.cpp)
