/*
 * Runs asynchronous asset loads as routines on this manager: both AsyncLoadResource forms reach
 * StartLoad, whose routine polls the request and then calls back.
 */
#include "framework/pools/ResourceManager.h"

#include "engine/resources/ResourceRequest.h"

void ResourceManager::AsyncLoadResource(const std::string& path, AssetCallback callBack)
{
    StartLoad(path, typeid(engine::Asset), std::move(callBack));
}

void ResourceManager::StartLoad(const std::string& path, std::type_index type, AssetCallback callBack)
{
    StartRoutine(LoadRoutine(path, type, std::move(callBack)));
}

// The path and callback are taken by value because the routine outlives the call that started it;
// a reference could dangle after the first wait.
engine::Routine ResourceManager::LoadRoutine(std::string path, std::type_index type, AssetCallback callBack)
{
    std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync(path, type);
    // Checked in the frame of the request, then once per frame; no time-out.
    while (request && !request->isDone()) {
        co_await engine::NextFrame{};
    }
    if (callBack) {
        callBack(request ? request->asset() : nullptr);
    }
}

void ResourceManager::Init() {}

void ResourceManager::Uninit() {}
