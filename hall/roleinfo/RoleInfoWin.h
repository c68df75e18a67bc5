#pragma once

#include <string>

#include "framework/ui/UIWindow.h"
#include "hall/roleinfo/RoleInfoBhvr.h"

/// The player info dialog: name, level and experience, id, total and per-second gold output,
/// the two privilege bonuses and the sound, music and vibration switches. Closing it uploads the
/// three switches, whether or not one changed.
class RoleInfoWin : public UIWindow {
public:
    std::string UIPath() override { return "Builds/roleinfo/roleinfo"; }
    /// Gold, privilege and name changes refresh the shown values.
    ListenMap ListenEvents() override;
    /// Close and background buttons close; the rename button opens the rename dialog (hidden in
    /// the edition whose channel does not allow renaming).
    void OnSetBehavior() override;
    /// The base step, then every value.
    void OnShow() override;
    /// The base step, then the switches' upload.
    void OnHide() override;

    void OnGoldChange();
    void OnPrivilegeChange();
    void UpdateCharName();
    void OnClickChangeName();

    /// "ID:" and the player's id in its easy-to-read form, or the text of a missing id.
    static std::string UidTextOf(uint32_t uid);
    /// A fraction as a percentage: the single-precision product by 100 in its shortest text, then "%".
    static std::string PercentText(float fraction);

    RoleInfoBhvr* mUIResView() const { return ViewAs<RoleInfoBhvr>(); }
};
