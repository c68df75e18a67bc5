#pragma once

/// What every player-data proxy offers the container: start on the held record, and let it go.
class DataInterface {
public:
    virtual ~DataInterface() = default;
    /// Takes the player record and sets the proxy up; earlier proxies are already initialised.
    virtual void Init() = 0;
    /// Drops the record reference and stops whatever the proxy runs.
    virtual void Uninit() = 0;
};

#include <string>
#include <vector>

// Calls data/ makes on proxies of later subsystems. data/ sees such a proxy only through these
// (GameDB::As), never through its class, so the proxy can live in its own subsystem.

/// What the device record asks of the pop-up video proxy when it is written.
class PopAdsCountSource {
public:
    virtual ~PopAdsCountSource() = default;
    /// The counters as decimal texts; false while the proxy keeps none (the device record then
    /// keeps its saved text).
    virtual bool GetCountTexts(std::vector<std::string>& out) const = 0;
};
