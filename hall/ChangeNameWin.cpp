/*
 * Checks a typed player name and, if it passes, stores it locally, announces it and sends it to
 * the server. The confirm handler runs CheckName, which returns an error key, or an empty string
 * for an accepted name; an error is shown as a toast and leaves the window open. The blank and
 * hidden-character tests work on code points rather than bytes, so both depend on Decode.
 */
#include "hall/ChangeNameWin.h"

#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/config/ErrorCode.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/EventManger.h"
#include "framework/EventName.h"
#include "framework/FilterWordUtil.h"
#include "framework/ui/UITools.h"

#include <vector>

namespace {

/// Code points of a UTF-8 text; false on a malformed, overlong or surrogate sequence.
bool Decode(std::string_view s, std::vector<char32_t>& out)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence, at i + extra, must lie inside the text; otherwise the
        // loop below would read past its end.
        if (i + static_cast<size_t>(extra) >= s.size() && extra > 0) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E4 B8 AD starts as 0x4, becomes 0x138, then
            // 0x4E2D.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by the number of extra bytes: C0 80 decodes to 0 from two bytes, which is below
        // 0x80, so it is refused as overlong.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool IsControlOrFormat(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // controls
    switch (c) {
    case 0x00AD: case 0x061C: case 0x06DD: case 0x070F: case 0x08E2: case 0x180E: case 0xFEFF:
    case 0x110BD: case 0x110CD: case 0xE0001:
        return true;
    default:
        break;
    }
    // The range up to 0x200F includes the zero width joiner 0x200D, so an emoji joined with it is
    // refused too.
    return (c >= 0x0600 && c <= 0x0605) || (c >= 0x200B && c <= 0x200F)  // zero widths, marks
           || (c >= 0x2028 && c <= 0x202E)                               // separators, embeddings, overrides
           || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F)  // isolates, invisible operators
           || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3)
           || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0020 && c <= 0xE007F);
}

bool IsWhiteSpace(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool ChangeNameWin::HasHiddenCharacters(std::string_view text)
{
    std::vector<char32_t> cps;
    // Malformed text counts as having hidden characters, which is how CheckName comes to refuse
    // it; IsBlank answers false for the same text.
    if (!Decode(text, cps)) return true;
    for (char32_t c : cps) {
        if (IsControlOrFormat(c)) return true;
    }
    return false;
}

bool ChangeNameWin::IsBlank(std::string_view text)
{
    std::vector<char32_t> cps;
    if (!Decode(text, cps)) return false;
    for (char32_t c : cps) {
        if (!IsWhiteSpace(c)) return false;
    }
    return true;
}

std::string ChangeNameWin::CheckName(std::string_view input, std::string_view currentName)
{
    const int32_t length = LogicUtil::StrLength(input);
    // Tested before the length, so that empty input is reported as InvalidName and not as
    // InvalidNameLen.
    if (input.empty()) return ErrorCode::InvalidName;
    if (length <= 0 || length > kMaxNameLength) return ErrorCode::InvalidNameLen;
    // Compared byte for byte, so a name differing only by a trailing space counts as new.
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
    // Triggered after the record has changed, so a listener that reads CharName finds the new
    // name.
    EventManger::Instance().Trigger(EventName::EVENT_CHAR_NAME_CHANGE, {});
    ServerDB::SendCharName(input);
    Hide();
}
