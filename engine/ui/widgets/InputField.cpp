/*
 * Edits a text while it has focus: each frame Update applies the typed characters and keys to a
 * copy of the text and hands the result to Apply, which the setters use too. Apply cuts the text
 * to the limit, stores it, refreshes the label and placeholder, and tells the listeners last.
 * Focus begins in ActivateInputField and ends in DeactivateInputField, which reports the final
 * text once per edit.
 */
#include "engine/ui/widgets/InputField.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/data/Utf16.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine {

namespace {
// Cuts a UTF-8 text to at most limit 16-bit units, never inside a character.
std::string CutToUnits(const std::string& s, int limit)
{
    if (limit <= 0) return s;
    std::u16string u = Utf8ToUtf16(s);
    if (static_cast<int>(u.size()) <= limit) return s;
    size_t n = static_cast<size_t>(limit);
    // A high surrogate as the last kept unit would lose its other half, so it is dropped too: "a"
    // plus an emoji is 3 units, and a limit of 2 keeps only "a".
    if (n > 0 && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
    return Utf16ToUtf8(std::u16string_view(u).substr(0, n));
}
void PopLastCharacter(std::string& s)
{
    if (s.empty()) return;
    // Bytes of the form 10xxxxxx continue a character, so stepping back over them finds its first
    // byte: in "aé" (61 C3 A9) i goes from 2 to 1 and both bytes of é are erased.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}
}  // namespace

void InputField::SetCharacterLimit(int n)
{
    mLimit = n < 0 ? 0 : n;
    Apply(mText, true);
}

void InputField::SetText(const std::string& t)
{
    Apply(t, true);
}
void InputField::SetTextWithoutNotify(const std::string& t)
{
    Apply(t, false);
}

void InputField::Apply(std::string t, bool notify)
{
    t = CutToUnits(t, mLimit);
    bool changed = t != mText;
    mText = std::move(t);
    ShowText();
    if (changed && notify) onValueChanged.Invoke(mText);
}

void InputField::ShowText()
{
    if (Text* tc = textComponent.Get()) tc->SetText(mText);
    if (Graphic* p = placeholder.Get()) p->SetEnabled(mText.empty());
}

bool InputField::Accepts(char32_t c) const
{
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
    case ContentType::Standard: return true;
    case ContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && mText.empty());
    case ContentType::DecimalNumber:
        return (c >= '0' && c <= '9') || (c == '-' && mText.empty()) || (c == '.' && mText.find('.') == std::string::npos);
    case ContentType::Alphanumeric: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

void InputField::ActivateInputField()
{
    if (!IsActiveAndInteractable() || readOnly) return;
    mFocused = true;
    mFocusFrame = static_cast<int>(Time::frameCount());
}

void InputField::DeactivateInputField()
{
    if (!mFocused) return;
    mFocused = false;
    onEndEdit.Invoke(mText);
}

void InputField::OnPointerClick(PointerEventData&)
{
    ActivateInputField();
}
void InputField::OnDeselect()
{
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    ShowText();
}

void InputField::OnDisable()
{
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update()
{
    if (!mFocused) return;
    // A listener called from Apply may destroy this field; the Ref tells, before a member is
    // touched again.
    Ref<InputField> self(this);
    std::string t = mText;
    bool end = false;
    const std::string& typed = Input::inputString();
    std::u32string cps = DecodeUtf8(typed);
    for (char32_t c : cps) {
        if (c == '\b') PopLastCharacter(t);
        else if (c == '\n' || c == '\r') end = true;
        else if (Accepts(c)) {
            std::string add = EncodeUtf8(c);
            if (mLimit > 0 && static_cast<int>(Utf16Length(t + add)) > mLimit) continue;
            t += add;
        }
    }
    // Covers a Backspace that arrives as a key but not as typed text; the search keeps one press
    // from removing two characters.
    if (Input::GetKeyDown(KeyCode::Backspace) && typed.find('\b') == std::string::npos) PopLastCharacter(t);
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) end = true;
    if (t != mText) Apply(t, true);
    if (!self) return;
    if (end) DeactivateInputField();
}

}  // namespace engine
