#pragma once
#include <functional>
#include <string_view>

namespace engine {

class Object;

/// Severity of a platform log line.
enum class LogLevel { Info, Warning, Error };

/// The platform log: plain, warning and error lines, optionally with a context object.
/// Default sink: stderr, which shows warnings and errors, and plain lines only when verbose (the
/// game's debug and analytics lines would flood a terminal). Tests and hosts replace the sink.
class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view message, const Object* context)>;
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
    /// Replaces the sink (empty: back to stderr). Returns the previous one.
    static Sink SetSink(Sink sink);
    /// Whether the default sink prints plain lines too (off at start).
    static void SetVerbose(bool verbose);
};

}  // namespace engine
