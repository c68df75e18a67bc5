/*
 * Fills the two-button box through a callback handed to Show, after storing the button actions.
 */
#include "framework/ui/windows/MessageCloseTwoBtnWin.h"

void MessageCloseTwoBtnWin::ShowByContent(const std::string& content, Action confirmAction, Action closeAction,
                                          std::optional<std::string> confirmStr, std::optional<std::string> closeStr)
{
    StoreActions(std::move(confirmAction), std::move(closeAction));
    // The texts are captured by value, so the callback does not depend on the caller's strings
    // still existing.
    Show([this, content, confirmStr, closeStr](UIWindow*) {
        MessageCloseTwoBtnBhvr* view = mUIResView();
        if (!view) {
            return;
        }
        SetContent(*view, content);
        // An empty string still replaces the caption; only nullopt leaves it alone.
        if (engine::Text* text = view->ConfirmText.Get(); text && confirmStr) {
            text->SetText(*confirmStr);
        }
        if (engine::Text* text = view->CloseText.Get(); text && closeStr) {
            text->SetText(*closeStr);
        }
    });
}
