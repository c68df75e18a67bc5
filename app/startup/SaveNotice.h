#pragma once

#include "engine/core/Routine.h"

/// Tells the player when the saves begin to fail (the cause, and that the game keeps trying) and
/// when a save goes through again: one message box each, shown in order once the hall is on screen
/// with nothing forced over it (no start window, no guide), so that no box waits behind another
/// window or takes the touches a lesson needs.
class SaveNotice {
public:
    /// Text keys of the two messages ("{0}" in the first is the cause).
    static constexpr const char* FailedKey = "SaveFailed";
    static constexpr const char* RecoveredKey = "SaveRecovered";
    /// The cause's text when it is none of the known ones (a full disk, a file-size limit, a
    /// read-only disk, no permission: "SaveCause..." keys of their own).
    static constexpr const char* OtherCauseKey = "SaveCauseOther";

    /// Watches the saves from now on; a failure already standing (the folder check at start) is
    /// told as the first message.
    static void Install();
    /// Shows the messages as they come; runs for the whole game on the start-up's object.
    static engine::Routine Routine();
};
