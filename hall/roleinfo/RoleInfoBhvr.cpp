/*
 * Unhooks all listeners from the info dialog's three buttons, skipping unset references.
 */
#include "hall/roleinfo/RoleInfoBhvr.h"

void RoleInfoBhvr::RemoveAllListen()
{
    for (engine::Ref<engine::Button>* ref : {&ChangeNameButton, &CloseButton, &BgButton}) {
        if (engine::Button* button = ref->Get()) button->onClick.RemoveAllListeners();
    }
}
