/*
 * Reads the ad switch each time the object is enabled.
 */
#include "sdk/AdEnable.h"

#include "data/net/DynConfig.h"

void AdEnable::OnEnable()
{
    if (engine::Image* image = Image.Get()) {
        image->SetEnabled(DynConfig::IsAdEnable());
    }
}
