#pragma once

// Keeps the arguments of every raise of one event on the game's bus while it lives.

#include <vector>

#include "engine/core/Value.h"
#include "framework/services/EventManger.h"

namespace gametest {

struct EventRecorder {
    explicit EventRecorder(const char* eventName) : name(eventName)
    {
        EventManger::Instance().Register(name,
                                         EventFunc::Keyed(&tag, 0, [this](const engine::Args& a) { calls.push_back(a); }));
    }
    ~EventRecorder()
    {
        // The world may have gone (and the bus with it) before the recorder.
        if (EventManger::HasInstance()) EventManger::Instance().Unregister(name, EventFunc::Keyed(&tag, 0, {}));
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<engine::Args> calls;
    const char* name;
    int tag = 0;
};

}  // namespace gametest
