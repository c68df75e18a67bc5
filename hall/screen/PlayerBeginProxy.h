#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Value.h"
#include "framework/ui/ViewName.h"
#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// The pop-ups opened one after another on entering the hall after start-up: the offline income,
/// the daily sign-in, the lucky wheel. Entry i is (test i, opener i, view name i); an entry ends
/// when its window closes, wherever it stands, and the first remaining entry is tried again.
///
/// An entry whose window is already open or still loading is waited for, never opened a second
/// time (a second opening of the offline pop-up would pay the same absence again). When a guide
/// is due at hall entry the queue does not run, and the offline gold is paid at once instead.
class PlayerBeginProxy : public DataInterface {
public:
    using Check = std::function<bool()>;
    using Opener = std::function<void(const engine::Args&)>;

    void Init() override;
    void Uninit() override;

    /// The queue is running.
    bool IsBeginActive() const { return mIsBeginActive; }
    /// Appends the three entries and the parameter list [offline gold, offline seconds].
    void PushList();
    /// Opens or skips the first entry.
    void DoOpen();

    /// EVENT_GAME_ENTER_HALL: pays the offline gold directly when a guide is due, else starts the queue.
    void OnEnterHall(const engine::Args& args);
    /// EVENT_GAME_UI_HIDE [ViewName]: ends the closed window's entry.
    void OnUIHide(const engine::Args& args);
    /// EVENT_GAME_RELOGIN: the queue stops following window closes.
    void OnRelogin(const engine::Args& args);

    /// The view names of the entries still queued, first first.
    const std::vector<ViewName>& ViewNames() const { return mViewNames; }

private:
    /// A guide that holds the queue back: the first-run guide, the challenge or the attachment guide.
    bool IsGuideDue() const;
    /// Pays the waiting offline gold without the pop-up, restarts the output and reports it.
    void PayOfflineDirectly();
    /// The queued window of a view is open or its view is loading.
    static bool IsWindowOpenOrLoading(ViewName view);
    void RemoveEntry(ViewName view);

    std::shared_ptr<PlayerSimpleData> mData;
    bool mIsBeginActive = false;
    bool mIsHideListened = false;
    bool mHandlersOn = false;
    std::vector<Check> mCheckIsOpenList;
    std::vector<Opener> mDoOpenList;
    std::vector<ViewName> mViewNames;
    std::vector<engine::Args> mDoParamsList;
};
