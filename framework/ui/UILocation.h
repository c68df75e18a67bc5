#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"

#include <string>

/// Marks a text or image of a template with a language key; finds the text and image on its own
/// object when created. Nothing applies the key yet.
class UILocation : public engine::Behaviour {
public:
    /// The language key (template data).
    std::string key;

    void Awake() override;

    engine::Text* text() const { return mText.Get(); }
    engine::Image* image() const { return mImage.Get(); }

private:
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::Image> mImage;
};
