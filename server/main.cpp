// lumo_server: the game-server peer on 127.0.0.1, for ./play and for trying the game by hand.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "server/GameServer.h"
#include "server/ServerConfig.h"

namespace {

void PrintUsage()
{
    // Goes to stderr even for --help, so stdout carries nothing but the two startup lines main
    // prints.
    std::fprintf(stderr,
                 "usage: lumo_server [--port N] [--settings FILE] [--data DIR] [--db FILE] [--switches FILE]\n"
                 "                   [--maintenance] [--clock-offset SECONDS] [--threads N] [--quiet]\n"
                 "  --port 0 picks a free port; without --port the port of the configured server address is used.\n"
                 "  LUMO_SIGNKEY and the other LUMO_<KEY> variables override the settings file.\n");
}

// Resolves the /proc/self/exe link, so the answer depends neither on the working directory nor on
// how argv[0] was spelled; when the link can't be read, the working directory stands in.
std::string ExecutableDir()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path().string() : self.parent_path().string();
}

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME the
// result is /home/u/.local/share/lumo-server; with neither, a directory relative to the working
// one.
std::string DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/lumo-server";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/lumo-server";
    }
    return "lumo-server-data";
}

// Accepts the text only when strtoll consumed all of it: "80" and "-5" pass, "80x" and "" fail.
// `out` is overwritten even on failure, so use it only after true.
bool ParseInt(const char* text, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the process's file-size limit (an operator's `ulimit -f`) fails with its error,
    // as on a full disk, and is answered 500; the signal would end the program mid-commit.
    std::signal(SIGXFSZ, SIG_IGN);
    server::GameServer::Options options;
    // -1 stands for "no --port given", since 0 is already a valid request for a free port.
    options.port = -1;
    options.log = true;
    std::string settingsPath;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value, or whose number doesn't parse, matches no branch and
        // ends in the final else with exit code 2.
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--port" && hasValue && ParseInt(argv[i + 1], number)) {
            options.port = static_cast<int>(number);
            // The number was only peeked at in the condition, so the index moves past it here; the
            // string options do both with argv[++i].
            ++i;
        } else if (arg == "--settings" && hasValue) {
            settingsPath = argv[++i];
        } else if (arg == "--data" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--db" && hasValue) {
            options.dbPath = argv[++i];
        } else if (arg == "--switches" && hasValue) {
            options.switchesPath = argv[++i];
        } else if (arg == "--maintenance") {
            options.maintenance = true;
        } else if (arg == "--clock-offset" && hasValue && ParseInt(argv[i + 1], number)) {
            options.clockOffsetSeconds = number;
            ++i;
        } else if (arg == "--threads" && hasValue && ParseInt(argv[i + 1], number)) {
            options.threads = static_cast<int>(number);
            ++i;
        } else if (arg == "--quiet") {
            options.log = false;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "lumo_server: unknown or incomplete option %s\n", arg.c_str());
            PrintUsage();
            return 2;
        }
    }

    // An explicit --settings is never replaced; otherwise the search starts from the executable's
    // directory, then from the working directory.
    if (settingsPath.empty()) {
        settingsPath = server::ServerConfig::FindSettingsUpwards(ExecutableDir());
    }
    if (settingsPath.empty()) {
        settingsPath = server::ServerConfig::FindSettingsUpwards(std::filesystem::current_path().string());
    }
    server::ServerConfig config;
    std::string error;
    if (settingsPath.empty() || !config.LoadFile(settingsPath, &error)) {
        std::fprintf(stderr, "lumo_server: %s\n", settingsPath.empty() ? "no settings.json found" : error.c_str());
        return 1;
    }
    if (!config.Apply(options, &error)) {
        std::fprintf(stderr, "lumo_server: %s\n", error.c_str());
        return 1;
    }

    if (dataDir.empty()) {
        dataDir = DefaultDataDir();
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Filled in only while still empty, so --db and --switches win over --data.
    if (options.dbPath.empty()) {
        options.dbPath = dataDir + "/server.db";
    }
    if (options.switchesPath.empty()) {
        options.switchesPath = dataDir + "/switches.json";
    }

    // Signals are taken by sigwait below, so every thread starts with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before Start: new threads inherit the mask, and a thread without it could take
    // SIGINT's default action, ending the process before Stop runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Each connection is a descriptor; the usual soft limit of 1024 is far below what the peer serves.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges; if the call
        // fails, the old limit stays.
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    server::GameServer peer;
    if (!peer.Start(options)) {
        std::fprintf(stderr, "lumo_server: %s\n", peer.LastError().c_str());
        return 1;
    }
    std::printf("lumo_server listening on %s\n", peer.ApiUrl().c_str());
    std::printf("port %d\n", peer.port());
    // Into a pipe stdout is fully buffered, and main now blocks in sigwait: without the flush a
    // launcher waiting for the port would see nothing until exit.
    std::fflush(stdout);

    int received = 0;
    // Either signal means the same shutdown, so `received` isn't looked at. Stop then runs as
    // ordinary code on this thread, free of the limits on signal handlers.
    sigwait(&signals, &received);
    peer.Stop();
    std::fprintf(stderr, "[server] stopped\n");
    return 0;
}
