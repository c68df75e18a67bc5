#pragma once

#include "framework/ui/windows/MessageBoxWin.h"
#include "framework/ui/windows/MessageCloseBhvr.h"

#include <string>

/// The message box with a confirm and a close button.
class MessageCloseWin : public MessageBoxWin<MessageCloseBhvr> {
public:
    std::string UIPath() override { return "Builds/message/MessageClose"; }

    /// Stores the actions, then shows the box with the content (when it was not showing).
    void ShowByContent(const std::string& content, Action confirmAction, Action closeAction);
};
