/*
 * Creates the shared Ticker on first request and keeps it afterwards.
 */
#include "framework/tick/GlobalTicker.h"

namespace Tessel::GameTick {

Ticker* GlobalTicker::mInstance = nullptr;

Ticker& GlobalTicker::Instance()
{
    if (!mInstance) {
        mInstance = new Ticker();
    }
    return *mInstance;
}

}  // namespace Tessel::GameTick
