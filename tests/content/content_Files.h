#pragma once

// Reading committed content and comparing it with what a script writes now into a scratch folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/BuildPaths.h"

namespace contenttest {

namespace fs = std::filesystem;

inline const fs::path kRoot = buildpaths::SourceDir();

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A path quoted for the shell.
inline std::string Quote(const fs::path& p)
{
    return "'" + p.string() + "'";
}

/// A scratch folder of this process, removed at the end of the test.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& tag)
        : path(fs::temp_directory_path() / ("game_" + tag + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
};

/// Fails, naming the first line that differs, when the committed file is not byte for byte what
/// the script wrote; `shown` names the file, `rerun` says how to bring it up to date.
inline void ExpectCommittedAsWritten(const fs::path& committed, const fs::path& written, const std::string& shown,
                                     const std::string& rerun)
{
    const std::string have = ReadFile(committed), want = ReadFile(written);
    if (have == want) {
        return;
    }
    int line = 1;
    for (size_t i = 0; i < have.size() && i < want.size() && have[i] == want[i]; ++i) {
        line += have[i] == '\n';
    }
    ADD_FAILURE() << shown << " differs from what the script writes from line " << line << ": " << rerun;
}

}  // namespace contenttest
