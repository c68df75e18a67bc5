/*
 * Reads the switch anew at every enable; an unset reference is skipped.
 */
#include "data/net/RouletteEnable.h"

#include "data/net/DynConfig.h"

void RouletteEnable::OnEnable()
{
    if (engine::GameObject* obj = RouletteObj.Get()) {
        obj->SetActive(DynConfig::IsRouletteEnable());
    }
}
