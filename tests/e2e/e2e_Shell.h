#pragma once

// Running the game's programs from a test through the shell: quoting, and a run whose output goes
// to a log file that is read back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace e2etest {

/// text in single quotes for the shell (the paths tests use hold no quote).
inline std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

/// The whole content of a file ("" when it cannot be read).
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Polls the file until it holds text (every 50 ms, at most seconds); whether it came.
inline bool WaitForText(const std::filesystem::path& path, const std::string& text, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if (ReadBytes(path).find(text) != std::string::npos) return true;
        ::usleep(50 * 1000);
    }
    return ReadBytes(path).find(text) != std::string::npos;
}

/// Runs command with its output and errors written to log; output gets what it printed. Returns
/// the exit status, or -1 when it did not exit normally.
inline int RunLogged(const std::string& command, const std::filesystem::path& log, std::string& output)
{
    const int status = std::system((command + " >" + Quote(log.string()) + " 2>&1").c_str());
    output = ReadBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2etest
