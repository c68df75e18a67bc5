#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a line shown by the log viewer, most severe first.
enum class LogViewerLevel : int { Error = 0, Warning = 1, Info = 2, Debug = 3 };

/// The lines handed to the in-game log viewer: bounded, thread-safe, and off until switched on,
/// so a build without the viewer pays one check per line for it.
class LogViewerFeed {
public:
    /// Lines kept; older ones are dropped first.
    static constexpr size_t kMaxLines = 1000;

    struct Entry {
        uint64_t seq;  ///< 1, 2, 3... in feeding order
        LogViewerLevel level;
        std::string text;
    };

    /// Starts or stops keeping fed lines.
    static void SetCapture(bool capture);
    static bool IsCapturing();
    /// Keeps one line while capturing (any thread). Nothing otherwise.
    static void Feed(LogViewerLevel level, std::string_view text);
    /// The kept lines fed after seq, oldest first.
    static std::vector<Entry> Since(uint64_t seq);
    /// Forgets every kept line.
    static void Clear();
    /// "Error", "Warning", "Info", "Debug".
    static const char* LevelName(LogViewerLevel level);
};

}  // namespace engine
