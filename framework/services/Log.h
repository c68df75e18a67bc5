#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {
class Object;
}

/// Log levels; a line is printed when its level is at most the current one.
enum class LogType : int { Invalid = -1, Error = 0, Warning = 1, Info = 2, Debug = 3 };

/// The levelled log: "[yyyy-MM-dd HH:mm:ss] [Level] message" lines to the platform log.
class Log {
public:
    /// Receives finished lines; kind is Error or Warning for those, Info for plain lines.
    using Sink = std::function<void(LogType kind, const std::string& line, const engine::Object* context)>;

    /// Prints "[time] [level name] message" when the current level admits type.
    static void Print(LogType type, const std::string& message, const engine::Object* context = nullptr);
    static void Error(const std::string& message, const engine::Object* context = nullptr);
    static void Warning(const std::string& message, const engine::Object* context = nullptr);
    static void Info(const std::string& message, const engine::Object* context = nullptr);
    static void Debug(const std::string& message, const engine::Object* context = nullptr);
    /// Debug of a C text; a null pointer prints "Null".
    static void Debug(const char* message, const engine::Object* context = nullptr);
    /// Debug of no value: prints "Null".
    static void Debug(std::nullptr_t, const engine::Object* context = nullptr);
    /// Debug of a number or flag in its usual text ("True"/"False", invariant digits).
    template <class T>
    requires std::is_arithmetic_v<T>
    static void Debug(T value, const engine::Object* context = nullptr) { Debug(ValueText(value), context); }

    /// The current level (Debug at start).
    static LogType LogLevel();
    /// Steps the level Invalid -> Error -> Warning -> Info -> Debug -> Invalid.
    static void NextLogType();
    /// Sets the level directly (tests and tools).
    static void SetLogLevel(LogType level);
    /// Prints "[time] [EventLog] message" as a plain line at every level.
    static void EventLog(const std::string& message);
    /// One plain line per frame of the caller's stack: "File :<module>, <function> <offset>".
    static void DumpCallstack();

    /// Writes a raw line to the platform log, with no level filter and no prefix.
    static void PlatformLog(LogType kind, const std::string& line, const engine::Object* context = nullptr);
    /// Captures the lines (tests); an empty sink hands them to engine::Debug again (stderr by default).
    static void SetSink(Sink sink);
    /// The level's name: "Error", "Warning", "Info", "Debug"; "Invalid" otherwise.
    static const char* LevelName(LogType type);
    /// Local now as "yyyy-MM-dd HH:mm:ss".
    static std::string TimeText();

private:
    static std::string ValueText(bool value);
    static std::string ValueText(float value);
    static std::string ValueText(double value);
    static std::string ValueText(long double value);
    template <class T>
    requires std::is_integral_v<T>
    static std::string ValueText(T value) { return std::to_string(value); }
};
