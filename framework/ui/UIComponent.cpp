/*
 * Caches a component's object and transform, and unhooks listeners before the destruction hook.
 */
#include "framework/ui/UIComponent.h"

void UIComponent::Initialize()
{
    m_transform = transform();
    m_gameobject = gameObject();
    m_isInit = true;
}

void UIComponent::OnDestroy()
{
    RemoveAllListen();
    OnDestroyThis();
}
