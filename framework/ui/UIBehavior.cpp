/*
 * Copies a view's identity into its top-player settings at initialisation, and passes the end of
 * the open and close animations on to the actions its controller bound.
 */
#include "framework/ui/UIBehavior.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

void UIBehavior::Initialize()
{
    UIComponent::Initialize();
    TopPlayerWinConfig.ViewName = ViewName;
    TopPlayerWinConfig.ViewLayer = ViewLayer;
}

void UIBehavior::OnOpenAniComplete()
{
    // Copy first: the action may close the window and rebind these.
    Action action = OpenAction;
    if (action) {
        action();
    }
}

void UIBehavior::OnCloseAniComplete()
{
    // Copied as in OnOpenAniComplete, since a full close gives up the view inside this call.
    Action action = CloseAction;
    if (action) {
        action();
    }
}

void UIBehavior::SetActive(bool active)
{
    gameObject()->SetActive(active);
}

std::string UIBehavior::ViewClassName() const
{
    const engine::TypeInfo* info = typeInfo();
    return info ? info->name : std::string();
}
