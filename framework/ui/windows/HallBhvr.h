#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIBehavior.h"

/// The hall's view: for now its background and title.
class HallBhvr : public UIBehavior {
public:
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Text> Title;

    void RemoveAllListen() override {}
};
