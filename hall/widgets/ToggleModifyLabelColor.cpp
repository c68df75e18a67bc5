/*
 * Keeps a label's colour in step with the toggle on its parent by listening to its change event.
 */
#include "hall/widgets/ToggleModifyLabelColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ToggleModifyLabelColor::Awake()
{
    mText = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
    engine::Transform* parent = transform()->parent();
    engine::Toggle* toggle = parent ? parent->gameObject()->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) return;
    mToggle = engine::Ref<engine::Toggle>(toggle);
    toggle->onValueChanged.AddListener(this, &ToggleModifyLabelColor::OnValueChanged);
    // The listener hears only later changes, so the starting state is applied by hand.
    OnValueChanged(toggle->isOn());
}

void ToggleModifyLabelColor::OnDestroy()
{
    if (engine::Toggle* toggle = mToggle.Get()) {
        // The toggle may outlive this label and must not keep calling it.
        toggle->onValueChanged.RemoveListener(this, &ToggleModifyLabelColor::OnValueChanged);
    }
    mToggle = {};
    mText = {};
}

void ToggleModifyLabelColor::OnValueChanged(bool isOn)
{
    if (engine::Text* text = mText.Get()) text->SetColor(isOn ? SelectColor : UnselectColor);
}
