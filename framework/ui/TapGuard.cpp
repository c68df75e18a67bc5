/*
 * Counts down unscaled time from each enable and keeps the image's raycast target on until the
 * time runs out.
 */
#include "framework/ui/TapGuard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/widgets/Image.h"

void TapGuard::OnEnable()
{
    // Restarts the full hold on each enable; zero or negative seconds leave the cover off.
    mLeft = seconds;
    Cover(mLeft > 0.0f);
}

void TapGuard::Update()
{
    if (mLeft <= 0.0f) return;
    mLeft -= engine::Time::unscaledDeltaTime();
    if (mLeft <= 0.0f) Cover(false);
}

void TapGuard::Cover(bool on)
{
    if (auto* image = gameObject()->GetComponent<engine::Image>()) image->SetRaycastTarget(on);
}
