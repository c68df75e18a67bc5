#include "framework/ui/UILocation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void UILocation::Awake()
{
    mText = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    mImage = engine::Ref<engine::Image>(GetComponent<engine::Image>());
}
