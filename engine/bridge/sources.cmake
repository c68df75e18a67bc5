# Java-bridge stand-in: host-implemented "Java" classes, messages back to scene objects, and the
# desktop native helper.
set(GAME_APP_VERSION "1.0.0" CACHE STRING "Version name the desktop build reports")
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DesktopMiCaller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopNativeUtil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JavaBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JavaClass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JavaInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JavaObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafeFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoStandIn.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/DesktopNativeUtil.cpp PROPERTIES
  COMPILE_DEFINITIONS "GAME_APP_VERSION=\"${GAME_APP_VERSION}\"")
