#pragma once

#include "engine/core/Behaviour.h"

#include <string>

/// Receives the rewarded-video helper's answers (messages to the object "MiListener") and hands
/// them to MiManager.
class MiListener : public engine::Behaviour {
public:
    void OnLoadFinish();
    void OnClose();
    void OnError(const std::string& error);
};
