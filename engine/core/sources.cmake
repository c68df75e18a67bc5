# Objects, components, transforms, scenes, the frame loop and its C++20 routines, time, input,
# application state, and the registry of types by name the objects carry.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsyncOperation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AwakeBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Behaviour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CryptoRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Debug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Routine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineScheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SeededRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticResets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypeInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypeRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Value.cpp
)
# The cryptographic random source.
find_package(OpenSSL REQUIRED)
list(APPEND ENGINE_LINK_LIBS OpenSSL::Crypto)
