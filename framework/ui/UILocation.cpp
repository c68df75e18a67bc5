/*
 * Finds the text and image on its own object once, when the component wakes.
 */
#include "framework/ui/UILocation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"

void UILocation::Awake()
{
    mText = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    mImage = engine::Ref<engine::Image>(GetComponent<engine::Image>());
}
