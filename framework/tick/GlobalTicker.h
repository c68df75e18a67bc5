#pragma once

#include "framework/tick/Ticker.h"

namespace Tessel::GameTick {

/// Holder of the one Ticker of the run.
class GlobalTicker {
public:
    /// The global Ticker, made on first use.
    static Ticker& Instance();

private:
    static Ticker* mInstance;
};

}  // namespace Tessel::GameTick
