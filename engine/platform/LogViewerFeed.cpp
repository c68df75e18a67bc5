/*
 * Holds a bounded backlog of numbered log lines in one process-wide state, whose mutex is taken
 * around each access. Feed appends while capture is on, and a reader can poll Since with the last
 * seq it saw to get just the newer lines.
 */
#include "engine/platform/LogViewerFeed.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {

struct FeedState {
    std::mutex mutex;
    bool capture = false;
    uint64_t nextSeq = 1;
    std::deque<LogViewerFeed::Entry> lines;
};

FeedState& State()
{
    static FeedState state;
    return state;
}

}  // namespace

void LogViewerFeed::SetCapture(bool capture)
{
    FeedState& f = State();
    std::lock_guard lock(f.mutex);
    f.capture = capture;
}

bool LogViewerFeed::IsCapturing()
{
    FeedState& f = State();
    std::lock_guard lock(f.mutex);
    return f.capture;
}

void LogViewerFeed::Feed(LogViewerLevel level, std::string_view text)
{
    FeedState& f = State();
    std::lock_guard lock(f.mutex);
    if (!f.capture) {
        return;
    }
    f.lines.push_back({f.nextSeq++, level, std::string(text)});
    while (f.lines.size() > kMaxLines) {
        f.lines.pop_front();
    }
}

std::vector<LogViewerFeed::Entry> LogViewerFeed::Since(uint64_t seq)
{
    FeedState& f = State();
    std::lock_guard lock(f.mutex);
    // Seqs rise from front to back, so the walk from the end can stop at the first line already
    // seen: with 5, 6, 7 kept and seq 5, it returns 6 and 7.
    auto it = f.lines.end();
    while (it != f.lines.begin() && std::prev(it)->seq > seq) {
        --it;
    }
    return {it, f.lines.end()};
}

void LogViewerFeed::Clear()
{
    FeedState& f = State();
    std::lock_guard lock(f.mutex);
    // nextSeq runs on, so a seq remembered by a reader still works after a clear.
    f.lines.clear();
}

const char* LogViewerFeed::LevelName(LogViewerLevel level)
{
    switch (level) {
    case LogViewerLevel::Error: return "Error";
    case LogViewerLevel::Warning: return "Warning";
    case LogViewerLevel::Info: return "Info";
    case LogViewerLevel::Debug: return "Debug";
    }
    return "Info";
}

}  // namespace engine
