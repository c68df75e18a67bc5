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
