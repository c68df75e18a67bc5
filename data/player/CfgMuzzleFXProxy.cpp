#include "data/player/CfgMuzzleFXProxy.h"

#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "framework/Log.h"

void CfgMuzzleFXProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
}

void CfgMuzzleFXProxy::Uninit()
{
    mData.reset();
}

const Configs::MuzzleFXData* CfgMuzzleFXProxy::GetFXDataFromID(const std::string& id)
{
    const auto& table = GameConfigManager::Instance().CfgMuzzleFX;
    if (!table) return nullptr;
    if (const Configs::MuzzleFXData* row = table->Item(id)) return row;
    Log::Debug("id = " + id);
    return table->Item(std::string("200001"));
}

bool CfgMuzzleFXProxy::Contains(const std::string& id)
{
    const auto& table = GameConfigManager::Instance().CfgMuzzleFX;
    return table && table->ContainsKey(id);
}
