#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/events/UiEvent.h"

namespace engine {

class Graphic;
class Text;

/// A one-line text entry. A click focuses it; while focused it takes the host's typed text
/// (Input::inputString) and keys: Backspace removes the last character, Return and Escape end
/// the edit (onEndEdit), as does a press elsewhere. characterLimit counts 16-bit text units, as
/// name lengths are counted elsewhere in the game; 0 means no limit.
class InputField : public Selectable, public IPointerClickHandler {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;

    const std::string& text() const { return mText; }
    /// Sets the text (cut to the limit); listeners hear a change.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    int characterLimit() const { return mLimit; }
    void SetCharacterLimit(int n);
    bool isFocused() const { return mFocused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Accepts(char32_t c) const;
    void Apply(std::string t, bool notify);
    void ShowText();
    std::string mText;
    int mLimit = 0;
    bool mFocused = false;
    int mFocusFrame = -1;
};

}  // namespace engine
