#pragma once

#include "engine/core/Behaviour.h"

/// Base of every view component. Destruction removes the view's own control listeners first.
class UIComponent : public engine::Behaviour {
public:
    /// Caches the object and the transform and marks the component initialised.
    virtual void Initialize();
    /// Removes every listener the view added to its buttons and controls.
    virtual void RemoveAllListen() = 0;
    /// Hook after RemoveAllListen when the component is destroyed; empty here.
    virtual void OnDestroyThis() {}

    /// RemoveAllListen, then OnDestroyThis.
    void OnDestroy() override;

    /// True once Initialize ran.
    bool IsInit() const { return m_isInit; }

protected:
    engine::GameObject* m_gameobject = nullptr;
    engine::Transform* m_transform = nullptr;
    bool m_isInit = false;
};
