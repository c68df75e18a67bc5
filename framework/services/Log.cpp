/*
 * Turns log calls into finished lines and sends them through a single exit, Emit. The levelled
 * calls meet in Print, which filters by the current level and adds time and level name; EventLog
 * and DumpCallstack go through PlatformLog and so skip the filter. Emit gives the line to the
 * installed sink, or to the platform log when there is none, and then to the in-game viewer. Sink
 * and level are shared by all threads and are touched only under the mutex in LogState.
 */
#include "framework/services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/data/DateTime.h"
#include "engine/data/NumberText.h"
#include "engine/platform/LogViewerFeed.h"

namespace {

struct LogState {
    // Recursive because Emit calls the sink with the lock held: a sink that asks for LogLevel()
    // locks again on the same thread, which a plain mutex does not allow.
    std::recursive_mutex mutex;
    Log::Sink sink;
    LogType level = LogType::Debug;
};

// Built on first use, so logging already works from the constructor of another static object,
// whatever the order of initialisation.
LogState& State()
{
    static LogState state;
    return state;
}

// Without a sink of its own the log hands its lines to the engine's platform log.
void WritePlatform(LogType kind, const std::string& line, const engine::Object* context)
{
    // Everything that is neither Error nor Warning goes out as Info, including a Debug or Invalid
    // kind passed straight to PlatformLog.
    const engine::LogLevel level = kind == LogType::Error     ? engine::LogLevel::Error
                                   : kind == LogType::Warning ? engine::LogLevel::Warning
                                                              : engine::LogLevel::Info;
    engine::Debug::Write(level, line, context);
}

// Keeps Debug apart from Info, which the platform log does not; Invalid falls to Info.
engine::LogViewerLevel ViewerLevel(LogType type)
{
    switch (type) {
    case LogType::Error: return engine::LogViewerLevel::Error;
    case LogType::Warning: return engine::LogViewerLevel::Warning;
    case LogType::Debug: return engine::LogViewerLevel::Debug;
    default: return engine::LogViewerLevel::Info;
    }
}

// Hands a finished line to the sink (or the platform log) and to the in-game log viewer, which
// keeps it only while a test build shows it. `level` is the line's own level, `kind` how the
// platform log treats it.
void Emit(LogType level, LogType kind, const std::string& line, const engine::Object* context)
{
    LogState& state = State();
    {
        // The lock covers the whole call, so lines from two threads reach the sink one after the
        // other. It is released before the viewer is fed, so the viewer runs outside the lock.
        std::lock_guard lock(state.mutex);
        if (state.sink) {
            state.sink(kind, line, context);
        } else {
            WritePlatform(kind, line, context);
        }
    }
    engine::LogViewerFeed::Feed(ViewerLevel(level), line);
}

}  // namespace

const char* Log::LevelName(LogType type)
{
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Warning: return "Warning";
    case LogType::Info: return "Info";
    case LogType::Debug: return "Debug";
    default: return "Invalid";
    }
}

std::string Log::TimeText()
{
    const engine::DateTime now = engine::DateTime::Now();
    char buffer[32];
    // The usual text is 19 characters plus the terminator and fits in 32; snprintf would cut a
    // longer one rather than overrun. The padding, such as month 3 as "03", keeps the width fixed,
    // so lines sort by time as text.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return buffer;
}

void Log::PlatformLog(LogType kind, const std::string& line, const engine::Object* context)
{
    Emit(kind, kind, line, context);
}

void Log::SetSink(Sink sink)
{
    LogState& state = State();
    // Waits for a line being delivered on another thread, so once this returns no other thread is
    // still inside the old sink.
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void Log::Print(LogType type, const std::string& message, const engine::Object* context)
{
    // At level Warning (1), Error (0) passes and Info (2) is dropped; at level Invalid (-1) even
    // Error is dropped. The second test is needed because a line of type Invalid (-1) would
    // otherwise pass at every level.
    if (static_cast<int>(LogLevel()) < static_cast<int>(type) || type == LogType::Invalid) {
        return;
    }
    const std::string line = "[" + TimeText() + "] [" + LevelName(type) + "] " + message;
    // Debug becomes Info for the sink, while Emit still receives the real type so the viewer can
    // show it as Debug.
    const LogType kind = (type == LogType::Error || type == LogType::Warning) ? type : LogType::Info;
    Emit(type, kind, line, context);
}

void Log::Error(const std::string& message, const engine::Object* context)
{
    Print(LogType::Error, message, context);
}

void Log::Warning(const std::string& message, const engine::Object* context)
{
    Print(LogType::Warning, message, context);
}

void Log::Info(const std::string& message, const engine::Object* context)
{
    Print(LogType::Info, message, context);
}

void Log::Debug(const std::string& message, const engine::Object* context)
{
    Print(LogType::Debug, message, context);
}

void Log::Debug(const char* message, const engine::Object* context)
{
    // Building a std::string from a null pointer is undefined, hence the check before the
    // conversion.
    Print(LogType::Debug, message != nullptr ? std::string(message) : std::string("Null"), context);
}

// A literal nullptr matches this overload exactly and so is chosen over the const char* one; both
// print the same text.
void Log::Debug(std::nullptr_t, const engine::Object* context)
{
    Print(LogType::Debug, "Null", context);
}

LogType Log::LogLevel()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    return state.level;
}

void Log::SetLogLevel(LogType level)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.level = level;
}

void Log::NextLogType()
{
    LogState& state = State();
    // Reading and stepping happen under one lock, so two simultaneous calls move the level two
    // steps. The default branch takes Debug, and any value outside the enum, to Invalid, which
    // silences Print.
    std::lock_guard lock(state.mutex);
    switch (state.level) {
    case LogType::Invalid: state.level = LogType::Error; break;
    case LogType::Error: state.level = LogType::Warning; break;
    case LogType::Warning: state.level = LogType::Info; break;
    case LogType::Info: state.level = LogType::Debug; break;
    default: state.level = LogType::Invalid; break;
    }
}

void Log::EventLog(const std::string& message)
{
    PlatformLog(LogType::Info, "[" + TimeText() + "] [EventLog] " + message);
}

void Log::DumpCallstack()
{
    void* frames[64];
    // Captures at most 64 frames, innermost first; callers further out are left off.
    const int count = backtrace(frames, 64);
    // backtrace_symbols allocates one block for the array and its texts, so only the outer pointer
    // is freed. It returns null when the allocation fails, and then nothing is printed.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols) {
        return;
    }
    for (int i = 1; i < count; ++i) {  // frame 0 is this function
        // backtrace_symbols gives "module(function+offset) [address]".
        const std::string text = symbols.get()[i];
        const auto open = text.find('(');
        // The search starts at the parenthesis so that a plus sign in the module name, as in
        // "libstdc++.so(", is not taken for the offset mark.
        const auto plus = text.find('+', open == std::string::npos ? 0 : open);
        const auto close = text.find(')', open == std::string::npos ? 0 : open);
        std::string module = text;
        std::string function;
        std::string offset;
        if (open != std::string::npos && close != std::string::npos) {
            module = text.substr(0, open);
            // For "libgame.so(run+0x1c)" open is 10, plus 14 and close 19, giving module
            // "libgame.so", function "run" and offset "0x1c". Without a plus the name runs to the
            // closing parenthesis and the offset stays empty; without parentheses the whole text
            // is kept as the module.
            const auto nameEnd = (plus != std::string::npos && plus < close) ? plus : close;
            function = text.substr(open + 1, nameEnd - open - 1);
            if (nameEnd < close) {
                offset = text.substr(nameEnd + 1, close - nameEnd - 1);
            }
        }
        PlatformLog(LogType::Info, "File :" + module + ", " + function + " " + offset);
    }
}

// As a non-template this wins over the integral template in the class, which would print a flag as
// 1 or 0.
std::string Log::ValueText(bool value)
{
    return value ? "True" : "False";
}

// Separate from double so the formatter sees the float itself; widened first, 0.1f would become
// 0.10000000149011612.
std::string Log::ValueText(float value)
{
    return engine::FloatToString(value);
}

std::string Log::ValueText(double value)
{
    return engine::DoubleToString(value);
}

// Without this overload a long double would fit float, double and bool equally well and the call
// would not compile. Digits beyond a double's precision are lost.
std::string Log::ValueText(long double value)
{
    return engine::DoubleToString(static_cast<double>(value));
}
