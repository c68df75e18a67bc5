#include "tests/support/BuildPaths.h"

// The folders and programs come from the build (tests/support/CMakeLists.txt).
#ifndef BUILD_SOURCE_DIR
#error "BUILD_SOURCE_DIR must name the source folder"
#endif
#ifndef BUILD_BINARY_DIR
#error "BUILD_BINARY_DIR must name the build folder"
#endif
#ifndef BUILD_GAME_BINARY
#define BUILD_GAME_BINARY ""
#endif
#ifndef BUILD_SERVER_BINARY
#define BUILD_SERVER_BINARY ""
#endif

namespace buildpaths {

std::filesystem::path SourceDir() { return BUILD_SOURCE_DIR; }

std::filesystem::path Source(std::string_view relative) { return SourceDir() / relative; }

std::filesystem::path BuildDir() { return BUILD_BINARY_DIR; }

std::filesystem::path Build(std::string_view relative) { return BuildDir() / relative; }

bool HasGameBinary() { return BUILD_GAME_BINARY[0] != '\0'; }

std::filesystem::path GameBinary() { return BUILD_GAME_BINARY; }

bool HasServerBinary() { return BUILD_SERVER_BINARY[0] != '\0'; }

std::filesystem::path ServerBinary() { return BUILD_SERVER_BINARY; }

}  // namespace buildpaths
