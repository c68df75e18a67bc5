#pragma once
// Where the tests find the clone they were built from and the programs built beside them.
// BuildPaths.cpp is the one test object compiled with these folders: every other test compiles the
// same in any clone, so a second clone on the machine takes its objects from the compiler cache.

#include <filesystem>
#include <string_view>

namespace buildpaths {

/// The source folder the tests were built from.
std::filesystem::path SourceDir();
/// A file or folder under the source folder, named relative to it: Source("resources/Config").
std::filesystem::path Source(std::string_view relative);
/// A file or folder under the top build folder, named relative to it.
std::filesystem::path Build(std::string_view relative);

/// The game's executable; empty where it is not built (a test that runs it is registered with
/// GAME_TEST_HAS_GAME defined).
std::filesystem::path GameBinary();
/// The lumo_server executable; empty where it is not built (GAME_TEST_HAS_SERVER).
std::filesystem::path ServerBinary();

}  // namespace buildpaths
