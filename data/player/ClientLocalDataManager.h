#pragma once

#include <memory>

#include "framework/services/SingleManger.h"

class PlayerLocalData;

/// Owner of the device record and of "playerLocal.data".
class ClientLocalDataManager : public SingleManger<ClientLocalDataManager> {
public:
    static constexpr const char* FileName = "playerLocal.data";
    static constexpr const char* RootKey = "PlayerLocalData";

    /// The device record; always held after Init.
    std::shared_ptr<PlayerLocalData> LocalData;

    /// Same as LoadClientData.
    void Init() override { LoadClientData(); }
    using SingleManger<ClientLocalDataManager>::Init;
    void Uninit() override {}

    /// Reads "playerLocal.data"; a missing one is created with defaults and written. An
    /// unreadable one is moved aside as "playerLocal.data.bad" (numbered when one exists) first;
    /// without a usable save key nothing is moved or written and the new record is held only.
    void LoadClientData();
    /// Replaces the held record by a new one with its defaults.
    void InitNewPlayer();
    /// Writes "playerLocal.data"; false when the write failed.
    bool SaveClientData();
    /// InitNewPlayer then SaveClientData.
    void CreateLocalData();
};
