/*
 * Tells the player in a message box when saves fail and when they work again. Install registers
 * Push as the watcher of SaveFailures, and Push queues one entry per report. Routine takes entries
 * out in order, one box at a time, and only while the hall is free for it. The queue is shared
 * under a mutex, so reports may come from another thread than the one showing the box.
 */
#include "app/startup/SaveNotice.h"

#include "collection/guide/GuideWin.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/windows/MessageCloseWin.h"
#include "framework/ui/windows/StartWin.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/SaveFailures.h"
#include "hall/screen/HallWin.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::string> causes;  // one per message; "" tells that saves succeed again
};

Queue& Messages()
{
    static Queue queue;
    return queue;
}

// An empty string marks recovery, so a failure without a cause gets a placeholder text to stay
// distinguishable.
void Push(bool failing, const std::string& cause)
{
    Queue& q = Messages();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.causes.push_back(failing ? (cause.empty() ? std::string("unknown cause") : cause) : std::string());
}

// Returns false and leaves cause untouched when nothing is queued.
bool TakeNext(std::string& cause)
{
    Queue& q = Messages();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.causes.empty()) return false;
    cause = std::move(q.causes.front());
    q.causes.pop_front();
    return true;
}

bool Shown(const UIWindow* window)
{
    return window && window->IsActive();
}

/// The hall is the screen and the box is free.
bool CanShow()
{
    if (!LanguageUtil::HasTable()) return false;
    MessageCloseWin* box = PanelManager::Find<MessageCloseWin>();
    // The box must exist, not just be free: Routine uses it without a null check.
    return box && !Shown(box) && Shown(PanelManager::Find<HallWin>()) && !Shown(PanelManager::Find<StartWin>()) &&
           !Shown(PanelManager::Find<GuideWin>());
}

/// The cause in the player's language: the system's words for it (English, with the folder's
/// path at times) are for the terminal's line.
std::string CauseText(const std::string& cause)
{
    struct Kind {
        int error;
        const char* key;
    };
    static const Kind kKinds[] = {
        {ENOSPC, "SaveCauseNoSpace"}, {EDQUOT, "SaveCauseNoSpace"},  {EFBIG, "SaveCauseTooLarge"},
        {EROFS, "SaveCauseReadOnly"}, {EACCES, "SaveCauseNoAccess"}, {EPERM, "SaveCauseNoAccess"},
    };
    for (const Kind& kind : kKinds) {
        // Recognises the error by its system text inside the cause, first match wins: a cause
        // containing the text for ENOSPC gives SaveCauseNoSpace. With no match the general text is
        // used.
        if (cause.find(std::strerror(kind.error)) != std::string::npos) return LanguageUtil::GetLanguage(kind.key);
    }
    return LanguageUtil::GetLanguage(SaveNotice::OtherCauseKey);
}

std::string TextOf(const std::string& cause)
{
    if (cause.empty()) return LanguageUtil::GetLanguage(SaveNotice::RecoveredKey);
    std::string text = LanguageUtil::GetLanguage(SaveNotice::FailedKey);
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, CauseText(cause));
    return text;
}

}  // namespace

void SaveNotice::Install()
{
    {
        // The inner block releases the lock before Push below takes the same mutex, which is not
        // recursive and would deadlock.
        Queue& q = Messages();
        std::lock_guard<std::mutex> lock(q.mutex);
        q.causes.clear();
    }
    SaveFailures::SetWatcher(Push);
    // A failure from before the watcher was set would otherwise go untold.
    if (SaveFailures::Failing()) Push(true, SaveFailures::Cause());
}

engine::Routine SaveNotice::Routine()
{
    for (;;) {
        co_await engine::NextFrame{};
        std::string cause;
        // CanShow is asked first, so a message stays queued until it can be shown.
        if (!CanShow() || !TakeNext(cause)) continue;
        PanelManager::Find<MessageCloseWin>()->ShowByContent(TextOf(cause), nullptr, nullptr);
        // Until the player has closed it: a second request would only swap the box's buttons.
        for (int frame = 0; frame < 600 && !Shown(PanelManager::Find<MessageCloseWin>()); ++frame) {
            // Allows the box up to 600 frames to appear, about 10 s at 60 frames a second, so one
            // that never opens does not hold up later messages.
            co_await engine::NextFrame{};
        }
        while (Shown(PanelManager::Find<MessageCloseWin>())) co_await engine::NextFrame{};
    }
}
