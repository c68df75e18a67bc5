#pragma once

#include <string>
#include <vector>

#include "data/player/DataInterface.h"

/// What the device record asks of the pop-up video proxy when it is saved: the trigger counts.
class PopAdsCountSource : public DataInterface {
public:
    /// The counters as decimal texts; false while the proxy keeps none (the device record then
    /// keeps its saved text).
    virtual bool GetCountTexts(std::vector<std::string>& out) const = 0;
};
