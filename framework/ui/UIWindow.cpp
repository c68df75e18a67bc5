/*
 * Runs a window from Show to close. Show creates the view or reuses a kept one, registers the
 * listeners and raises the show event; Hide and OnlyHide go through StartClose to
 * OnCloseAniComplete. _isCanHide tells a shown window from a closing one, and mIsOnlyHide picks
 * how the close ends. Init must run before Show, which uses the path and listeners it caches.
 * Events and hooks may close the window from inside a call, so _mUIRes is read again after them.
 */
#include "framework/ui/UIWindow.h"

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Button.h"
#include "framework/services/EventName.h"
#include "framework/ui/BackKey.h"
#include "framework/ui/PanelManager.h"

namespace {
// Shared by all windows, and each is tested before its call because it may be unset.
std::function<void()> gPlayImportantSfx;
std::function<void()> gRecoverNormalSfx;
}  // namespace

UIWindow::~UIWindow()
{
    // The bus holds handlers bound to this controller.
    UnregisterListeners();
}

void UIWindow::SetSfxHooks(std::function<void()> playImportant, std::function<void()> recoverNormal)
{
    gPlayImportantSfx = std::move(playImportant);
    gRecoverNormalSfx = std::move(recoverNormal);
}

std::pair<bool, bool> UIWindow::HasSfxHooks()
{
    return {static_cast<bool>(gPlayImportantSfx), static_cast<bool>(gRecoverNormalSfx)};
}

bool UIWindow::IsActive() const
{
    UIBehavior* view = _mUIRes.Get();
    return view && view->gameObject()->activeInHierarchy();
}

void UIWindow::OnBackKey()
{
    // A window that is closing already took its close.
    if (!_isCanHide || !IsActive()) return;
    if (engine::Button* close = BackKey::CloseButtonOf(_mUIRes.Get())) close->Press();
}

void UIWindow::Init()
{
    mUIPath = UIPath();
    // Cached so that registering and unregistering work from the same list of handlers.
    mListenEvents = ListenEvents();
}

void UIWindow::SetBehavior(UIBehavior* view)
{
    // Both actions below capture this, so the controller must live as long as the view can call
    // them.
    _mUIRes = engine::Ref<UIBehavior>(view);
    // Animation events that arrive outside the matching state are stray: a close that ended
    // is not ended twice, and an open does not end during a close.
    view->OpenAction = [this] {
        if (_isCanHide && IsActive()) {
            OnOpenAniComplete();
        }
    };
    view->CloseAction = [this] {
        if (!_isCanHide && IsBindUI()) {
            OnCloseAniComplete();
        }
    };
    // Comes last, so the override finds the view bound and its actions set.
    OnSetBehavior();
}

void UIWindow::RegisterListeners()
{
    // An only-hide keeps the registrations, so without this check the next Show would register
    // each handler twice.
    if (isRegisterListener) {
        return;
    }
    for (const auto& [name, handler] : mListenEvents) {
        EventManger::Instance().Register(name, handler);
    }
    isRegisterListener = true;
}

void UIWindow::UnregisterListeners()
{
    if (!isRegisterListener) {
        return;
    }
    for (const auto& [name, handler] : mListenEvents) {
        EventManger::Instance().Unregister(name, handler);
    }
    isRegisterListener = false;
}

void UIWindow::AfterViewShown(const ShowCallback& callBack)
{
    // Registered before OnShow, so the window's own handlers can already hear EVENT_GAME_UI_SHOW.
    RegisterListeners();
    OnShow();
    // Runs even if a listener closed the window during OnShow, so a callback must not assume a
    // bound view.
    if (callBack) {
        callBack(this);
    }
}

void UIWindow::Show(ShowCallback callBack)
{
    UIBehavior* view = _mUIRes.Get();
    if (!view) {
        PanelManager::Instance()->CreatePanel(mUIPath, [this, callBack](UIBehavior* made) {
            if (!made) {
                OnViewLoadFailed();
                return;
            }
            // The manager bound the new view to the controller of its class; a template
            // whose view class belongs to another window leaves this one unbound.
            if (!IsBindUI()) {
                engine::Debug::LogError("view at \"" + mUIPath + "\" belongs to another window");
                return;
            }
            AfterViewShown(callBack);
        });
        return;
    }
    // A view playing its close animation is still active, so Show does nothing then too.
    if (view->gameObject()->activeInHierarchy()) {
        return;
    }
    PanelManager::Instance()->SetDepth(view);
    AfterViewShown(callBack);
}

void UIWindow::OnShow()
{
    UIBehavior* view = _mUIRes.Get();
    if (!view) {
        return;
    }
    view->SetActive(true);
    EventManger::Instance().Trigger(EventName::EVENT_GAME_UI_SHOW, {view->ViewName, view});
    // Listeners may have closed the window again.
    view = _mUIRes.Get();
    if (!view) {
        return;
    }
    // Must be true before the animation ends, as OpenAction ignores the end of "Open" while it is
    // false, and the last close left it false.
    _isCanHide = true;
    if (view->WhenOpenDownNotImportantSFX && gPlayImportantSfx) {
        gPlayImportantSfx();
    }
    engine::Animator* animator = view->Animator.Get();
    if (animator) {
        // From its start: a window shown again while open replays its opening.
        animator->Play("Open", 0, 0.0f);
    } else {
        OnOpenAniComplete();
    }
}

void UIWindow::Hide()
{
    if (!IsActive()) {
        return;
    }
    if (!_isCanHide) {
        engine::Debug::Log("点那么快干啥");
        return;
    }
    // Set each time, because an earlier OnlyHide leaves it true.
    mIsOnlyHide = false;
    StartClose();
}

void UIWindow::OnlyHide()
{
    if (!IsActive()) {
        return;
    }
    mIsOnlyHide = true;
    StartClose();
}

void UIWindow::StartClose()
{
    UIBehavior* view = _mUIRes.Get();
    // Cleared before the hook and the animation: a Hide called from either is refused, and
    // CloseAction accepts the end of "Close" only in this state.
    _isCanHide = false;
    if (view->WhenOpenDownNotImportantSFX && gRecoverNormalSfx) {
        gRecoverNormalSfx();
    }
    OnBeginPlayHideAni();
    view = _mUIRes.Get();
    if (!view) {
        return;
    }
    engine::Animator* animator = view->Animator.Get();
    if (!animator || !view->IsHaveCloseAnimation) {
        OnCloseAniComplete();
        return;
    }
    if (engine::CanvasGroup* group = view->HideAniMouseDisable.Get()) {
        group->blocksRaycasts = false;
    }
    animator->Play("Close");
}

void UIWindow::OnCloseAniComplete()
{
    UIBehavior* view = _mUIRes.Get();
    if (!view) {
        return;
    }
    if (engine::CanvasGroup* group = view->HideAniMouseDisable.Get()) {
        // Undoes the block set in StartClose, so a kept view takes touches when it is shown again.
        group->blocksRaycasts = true;
    }
    if (mIsOnlyHide) {
        OnHide();
        if (UIBehavior* still = _mUIRes.Get()) {
            still->SetActive(false);
        }
        return;
    }
    // Done before OnHide, so a fully closed window does not hear its own hide event, while an
    // only-hidden one still can.
    UnregisterListeners();
    OnHide();
    view = _mUIRes.Get();
    if (!view) {
        return;
    }
    view->SetActive(false);
    PanelManager::Instance()->ClosePanel(view);
    // Unbinds the view, so the next Show creates a new one.
    _mUIRes.Reset();
}

void UIWindow::OnHide()
{
    UIBehavior* view = _mUIRes.Get();
    if (!view) {
        return;
    }
    EventManger::Instance().Trigger(EventName::EVENT_GAME_UI_HIDE, {view->ViewName});
}
