/*
 * Chooses between hiding and fully closing by the row's onlyHide flag.
 */
#include "framework/ui/RegistryWin.h"

void RegistryWin::Hide()
{
    if (mRow.onlyHide) {
        OnlyHide();
    } else {
        UIWindow::Hide();
    }
}
