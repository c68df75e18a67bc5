#pragma once

#include <cstdint>

#include "collection/pendant/MessagePendantComposeSuccessBhvr.h"
#include "framework/ui/UIWindow.h"

/// The pop-up after a compose: the piece it made. Close and Confirm only hide it (its view is
/// kept for the next compose).
class MessagePendantComposeSuccessWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/message/Messagepeijianhecheng"; }
    ListenMap ListenEvents() override { return {}; }
    void OnSetBehavior() override;
    void Hide() override { OnlyHide(); }

    /// Shows the window and, once shown, the piece.
    void ShowByPendantID(uint32_t id);
    void OnClickClose() { Hide(); }
    void OnClickConfirm() { Hide(); }
    uint32_t ShownId() const { return mId; }

private:
    void Fill();
    uint32_t mId = 0;
};
