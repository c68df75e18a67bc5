#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/server/TestClient.h"
#include "tests/support/BuildPaths.h"

extern char** environ;

namespace servertest {

// The lumo_server program in a process of its own, on a free loopback port, with a database in a
// fresh folder; stopped with SIGTERM like ./play stops it. Needs the lumo_server program built
// (GAME_TEST_HAS_SERVER).
class PeerProcess {
public:
    /// Starts the program; after Kill, again on the same folder (a restart).
    bool Start()
    {
        if (mDir.empty()) {
            mDir = std::filesystem::temp_directory_path() / ("peer_process_" + std::to_string(::getpid()));
            std::filesystem::remove_all(mDir);
            std::filesystem::create_directories(mDir);
        }
        mPort = 0;
        int out[2];
        if (::pipe(out) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = mDir.string();
        const std::string program = buildpaths::ServerBinary().string();
        const std::string settings = buildpaths::Source("settings.json").string();
        std::vector<std::string> args = {program, "--port", "0", "--settings", settings, "--data", data, "--quiet"};
        // An operator's limit on open files, as a shell's `ulimit -n` would set it (soft and hard).
        if (fileLimit > 0) {
            const std::string limit = "--nofile=" + std::to_string(fileLimit) + ":" + std::to_string(fileLimit);
            args.insert(args.begin(), {"prlimit", limit, "--"});
        }
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {std::string("LUMO_SIGNKEY=") + servertest::kTestKey};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string_view(*e).rfind("LUMO_", 0) != 0) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int spawned = fileLimit > 0 ? posix_spawnp(&mPid, "prlimit", &actions, nullptr, argv.data(), envp.data())
                                          : posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            mPid = 0;
            return false;
        }
        // It prints "port N" once it listens.
        FILE* lines = ::fdopen(out[0], "r");
        char line[256];
        while (std::fgets(line, sizeof(line), lines) != nullptr) {
            if (std::sscanf(line, "port %d", &mPort) == 1) break;
        }
        std::fclose(lines);
        return mPort > 0;
    }

    /// Peak resident memory of the process so far (VmHWM), in KiB.
    long PeakKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        }
        return -1;
    }

    /// Resident memory of the process now (VmRSS), in KiB.
    long RssKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        }
        return -1;
    }

    int port() const { return mPort; }
    /// The data folder (the database is server.db in it).
    const std::filesystem::path& dir() const { return mDir; }

    /// Ends the process at once (SIGKILL, as a crash would), keeping its folder for the next Start.
    void Kill()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            int status = 0;
            ::waitpid(mPid, &status, 0);
            mPid = 0;
        }
    }

    ~PeerProcess()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            int status = 0;
            ::waitpid(mPid, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    /// More "NAME=value" entries of the program's environment (set before Start).
    std::vector<std::string> extraEnv;
    /// Open files the program may have (0: the test's own limit); set before Start.
    int fileLimit = 0;

private:
    std::filesystem::path mDir;
    pid_t mPid = 0;
    int mPort = 0;
};

}  // namespace servertest
