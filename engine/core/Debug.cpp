/*
 * Sends each log call through Write, which hands it to the installed sink or, without one, prints
 * it to stderr.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace engine {
namespace {
Debug::Sink& CurrentSink()
{
    static Debug::Sink sink;
    return sink;
}

std::atomic<bool>& Verbose()
{
    static std::atomic<bool> verbose{false};
    return verbose;
}
}  // namespace

void Debug::Write(LogLevel level, std::string_view message, const Object* context)
{
    // A sink gets every level, Info included, since the verbose switch is checked only for stderr.
    if (auto& s = CurrentSink()) {
        s(level, message, context);
        return;
    }
    if (level == LogLevel::Info && !Verbose().load(std::memory_order_relaxed)) return;
    const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

void Debug::Log(std::string_view m, const Object* c)
{
    Write(LogLevel::Info, m, c);
}
void Debug::LogWarning(std::string_view m, const Object* c)
{
    Write(LogLevel::Warning, m, c);
}
void Debug::LogError(std::string_view m, const Object* c)
{
    Write(LogLevel::Error, m, c);
}

Debug::Sink Debug::SetSink(Sink sink)
{
    // The previous sink is returned so that a caller can put it back; an empty one brings back
    // stderr.
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Debug::SetVerbose(bool verbose)
{
    Verbose().store(verbose, std::memory_order_relaxed);
}

}  // namespace engine
