#pragma once

#include <string>
#include <string_view>

#include "framework/ui/UIWindow.h"
#include "hall/roleinfo/ChangeNameBhvr.h"

/// The rename dialog: checks the typed name, stores it in the player record, tells the info
/// dialog and uploads it. A refused name shows its error toast and leaves the dialog open with
/// nothing stored or sent.
class ChangeNameWin : public UIWindow {
public:
    /// Longest display length of a name (non-ASCII characters and "?" count 2).
    static constexpr int32_t kMaxNameLength = 14;

    std::string UIPath() override { return "Builds/roleinfo/changename"; }
    ListenMap ListenEvents() override { return {}; }
    /// Close and background buttons close; the confirm button runs OnClickConfirm.
    void OnSetBehavior() override;

    /// Checks the input; a good name becomes the player's, then the dialog closes.
    void OnClickConfirm();

    /// The error text key of a name, empty when it is accepted: "10006" empty, blank, holding a
    /// control or format character (bidirectional overrides too) or a listed word; "10008" a
    /// display length outside 1..14; "10007" the current name.
    static std::string CheckName(std::string_view input, std::string_view currentName);
    /// True when the text holds a control or format character, a line or paragraph separator,
    /// or is not valid UTF-8: such names would reorder or hide text on other players' boards.
    static bool HasHiddenCharacters(std::string_view text);
    /// True when nothing but white space is left after trimming.
    static bool IsBlank(std::string_view text);

    ChangeNameBhvr* mUIResView() const { return ViewAs<ChangeNameBhvr>(); }
};
