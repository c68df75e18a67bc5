/*
 * Unhooks all click listeners from the rename view's buttons, skipping unset references.
 */
#include "hall/roleinfo/ChangeNameBhvr.h"

void ChangeNameBhvr::RemoveAllListen()
{
    for (engine::Ref<engine::Button>* ref : {&ConfirmButton, &CloseButton, &BgButton}) {
        if (engine::Button* button = ref->Get()) button->onClick.RemoveAllListeners();
    }
}
