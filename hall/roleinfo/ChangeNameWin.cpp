/*
 * Validates a typed name and commits it to the player record. A click on confirm runs CheckName,
 * which returns an error key, or an empty string when the name passes. Only an empty result lets
 * the name go on to the record, then the change event, then the server, and last closes the
 * dialog.
 */
#include "hall/roleinfo/ChangeNameWin.h"

#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/config/ErrorCode.h"
#include "data/player/LogicUtil.h"
#include "data/player/NameRules.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/ui/UITools.h"

#include <cstddef>

namespace {

// Covers the Unicode white space code points, so a name of ideographic spaces (U+3000) is as blank
// as one of ASCII spaces.
bool IsWhiteSpace(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool ChangeNameWin::HasHiddenCharacters(std::string_view text)
{
    // The peer refuses the same names: a malformed text or one with a control or format character.
    const NameRules::NameFault fault = NameRules::FindNameFault(text, std::string_view::npos);
    return fault == NameRules::NameFault::NotUtf8 || fault == NameRules::NameFault::ControlOrFormat;
}

bool ChangeNameWin::IsBlank(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        // NextCodePoint moves i forward, so the loop has no step of its own. Text it cannot decode
        // counts as not blank, and empty text as blank.
        if (!NameRules::NextCodePoint(text, i, c) || !IsWhiteSpace(c)) return false;
    }
    return true;
}

std::string ChangeNameWin::CheckName(std::string_view input, std::string_view currentName)
{
    const int32_t length = LogicUtil::StrLength(input);
    // Tested before the length so that an empty input gives InvalidName, not InvalidNameLen. Seven
    // double-width characters measure 14 and pass the next test; eight measure 16 and fail.
    if (input.empty()) return ErrorCode::InvalidName;
    if (length <= 0 || length > kMaxNameLength) return ErrorCode::InvalidNameLen;
    if (input == currentName) return ErrorCode::RepeatName;
    if (IsBlank(input) || HasHiddenCharacters(input) || FilterWordUtil::IsInvaild(std::string(input))) {
        return ErrorCode::InvalidName;
    }
    return {};
}

void ChangeNameWin::OnSetBehavior()
{
    ChangeNameBhvr* view = mUIResView();
    if (!view) return;
    if (engine::Button* b = view->CloseButton.Get()) b->onClick.AddListener([this] { Hide(); });
    if (engine::Button* b = view->BgButton.Get()) b->onClick.AddListener([this] { Hide(); });
    if (engine::Button* b = view->ConfirmButton.Get()) b->onClick.AddListener(this, &ChangeNameWin::OnClickConfirm);
}

void ChangeNameWin::OnClickConfirm()
{
    ChangeNameBhvr* view = mUIResView();
    engine::InputField* field = view ? view->InputField.Get() : nullptr;
    auto& record = ClientDataManager::Instance().SimpleData;
    if (!field || !record) return;
    const std::string input = field->text();
    const std::string error = CheckName(input, record->CharName);
    if (!error.empty()) {
        UITools::ShowToastByKey(error);
        return;
    }
    // Stored as typed: leading or trailing spaces are part of the name.
    record->CharName = input;
    // Raised after the record is written, because the event carries no name and
    // RoleInfoWin::UpdateCharName reads it back from the record.
    EventManger::Instance().Trigger(EventName::EVENT_CHAR_NAME_CHANGE, {});
    ServerDB::SendCharName(input);
    Hide();
}
