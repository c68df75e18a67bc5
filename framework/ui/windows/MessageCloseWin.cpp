/*
 * Stores the actions before calling Show, whose callback holds its own copy of the content and
 * writes it.
 */
#include "framework/ui/windows/MessageCloseWin.h"

void MessageCloseWin::ShowByContent(const std::string& content, Action confirmAction, Action closeAction)
{
    StoreActions(std::move(confirmAction), std::move(closeAction));
    Show([this, content](UIWindow*) {
        if (MessageCloseBhvr* view = mUIResView()) {
            SetContent(*view, content);
        }
    });
}
