#pragma once

#include "framework/ui/windows/MessageBoxWin.h"
#include "framework/ui/windows/MessageCloseTwoBtnBhvr.h"

#include <optional>
#include <string>

/// The message box with two captioned buttons; captions not given keep what the buttons showed
/// before.
class MessageCloseTwoBtnWin : public MessageBoxWin<MessageCloseTwoBtnBhvr> {
public:
    std::string UIPath() override { return "Builds/message/MessageClose 1"; }

    /// Stores the actions, then shows the box with the content and the captions given.
    void ShowByContent(const std::string& content, Action confirmAction, Action closeAction,
                       std::optional<std::string> confirmStr, std::optional<std::string> closeStr);
};
