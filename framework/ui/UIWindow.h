#pragma once

#include "engine/core/Ref.h"
#include "framework/services/EventManger.h"
#include "framework/ui/UIBehavior.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The controller of a window: created once at start-up and kept; its view (a UIBehavior) is
/// made from UIPath on the first Show and destroyed on a full close.
///
/// States: Unbound (no view) -> Loading (template loading) -> Opening ("Open" playing) -> Open
/// -> Closing ("Close" playing) -> Unbound (full close) or Hidden (view kept, inactive, events
/// still registered). Show on an active view is ignored and its callback not called; Hide during
/// a close is refused with a debug line; OnlyHide during a close restarts it as an only-hide.
class UIWindow {
public:
    /// Event name to handler, registered in this order while the window is shown.
    using ListenMap = std::vector<std::pair<std::string, EventFunc>>;
    using ShowCallback = std::function<void(UIWindow*)>;

    virtual ~UIWindow();

    /// The view template's resource path.
    virtual std::string UIPath() = 0;
    /// The events this window listens to while shown (may be empty).
    virtual ListenMap ListenEvents() = 0;
    /// Called once per bound view, after binding: wire the view's controls here.
    virtual void OnSetBehavior() = 0;
    /// Caches UIPath and ListenEvents.
    virtual void Init();
    /// Binds a view: its open/close actions reach this controller, then OnSetBehavior.
    virtual void SetBehavior(UIBehavior* view);
    /// Opens the window; the callback gets the controller once the view is shown.
    virtual void Show(ShowCallback callBack = {});
    /// Full close (only-hide windows override it).
    virtual void Hide();
    /// Close that keeps the view and the event registrations.
    virtual void OnlyHide();
    /// Hook at the start of every close.
    virtual void OnBeginPlayHideAni() {}
    /// Activates the view, raises EVENT_GAME_UI_SHOW, starts the open animation.
    virtual void OnShow();
    /// Hook when the open animation ends.
    virtual void OnOpenAniComplete() {}
    /// Hook when Show could not make the view (its template is missing or broken).
    virtual void OnViewLoadFailed() {}
    /// Ends a close: only-hide keeps the view, a full close destroys it.
    virtual void OnCloseAniComplete();
    /// Raises EVENT_GAME_UI_HIDE.
    virtual void OnHide();
    /// The desktop Back key while this window is on top: what its close button does, when the
    /// player could tap it now; nothing otherwise.
    virtual void OnBackKey();
    /// Hook after the screen changed size and the layer roots were laid out again, on each open
    /// window: what it placed at a screen position (a hand over a target) it places again.
    virtual void OnScreenLaidOut() {}

    /// A view is bound.
    bool IsBindUI() const { return _mUIRes.Get() != nullptr; }
    /// A view is bound and its object is active in the hierarchy.
    bool IsActive() const;
    /// The bound view, nullptr when none.
    UIBehavior* mUIRes() const { return _mUIRes.Get(); }
    /// False from the start of a close until the next open.
    bool isCanHide() const { return _isCanHide; }
    /// The listen events are registered on the bus.
    bool IsRegisterListener() const { return isRegisterListener; }
    const std::string& CachedUIPath() const { return mUIPath; }

    /// Hooks of the sound manager (lower and restore the less important sounds); empty until set.
    static void SetSfxHooks(std::function<void()> playImportant, std::function<void()> recoverNormal);
    /// Which of the two sound hooks are set: {lower, restore}.
    static std::pair<bool, bool> HasSfxHooks();

protected:
    /// The bound view as the window's own view class, nullptr when none or of another class.
    template <class T>
    T* ViewAs() const
    {
        return dynamic_cast<T*>(_mUIRes.Get());
    }

    engine::Ref<UIBehavior> _mUIRes;
    std::string mUIPath;
    bool isRegisterListener = false;
    ListenMap mListenEvents;
    bool mIsOnlyHide = false;
    bool _isCanHide = true;

private:
    void RegisterListeners();
    void UnregisterListeners();
    void StartClose();
    void AfterViewShown(const ShowCallback& callBack);
};
