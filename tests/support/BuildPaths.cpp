/*
 * Turns the folder and program macros set by the build into filesystem paths, joining relative
 * names onto the folders without looking at the disk.
 */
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

std::filesystem::path SourceDir()
{
    return BUILD_SOURCE_DIR;
}

std::filesystem::path Source(std::string_view relative)
{
    // The / operator drops the left side when the right is absolute, so relative must not start at
    // the root.
    return SourceDir() / relative;
}

std::filesystem::path Build(std::string_view relative)
{
    return std::filesystem::path(BUILD_BINARY_DIR) / relative;
}

std::filesystem::path GameBinary()
{
    return BUILD_GAME_BINARY;
}

std::filesystem::path ServerBinary()
{
    return BUILD_SERVER_BINARY;
}

}  // namespace buildpaths
