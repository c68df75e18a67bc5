# The game library: one folder per subsystem, each with its own explicit source list.
set(GAME_SOURCES "")
set(GAME_LINK_LIBS "")  # third-party targets a folder's sources.cmake needs
foreach(dir framework data sdk collection battle hall activities app/startup)
  include(${CMAKE_SOURCE_DIR}/${dir}/sources.cmake)
endforeach()
add_library(game ${GAME_LIB_TYPE} ${GAME_SOURCES})
target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game PUBLIC engine ${GAME_LINK_LIBS})
target_precompile_headers(game PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional>)
