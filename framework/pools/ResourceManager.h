#pragma once

#include "framework/services/SingleMonoManager.h"

#include "engine/core/Asset.h"
#include "engine/resources/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

/// Loads assets by path from the resource folder, at once or over frames with a callback. A
/// missing asset gives nothing (asynchronously: in a later frame), never an error of its own.
class ResourceManager : public SingleMonoManager<ResourceManager> {
public:
    using AssetCallback = std::function<void(std::shared_ptr<engine::Asset>)>;

    /// The asset of type T at path (no extension), or nullptr.
    template <class T>
    std::shared_ptr<T> LoadResource(const std::string& path)
    {
        return engine::Resources::Load<T>(path);
    }

    /// Loads an asset of any type over frames, then calls back with it (nullptr when missing).
    void AsyncLoadResource(const std::string& path, AssetCallback callBack);
    /// Loads an asset of type T over frames, then calls back with it (nullptr when missing).
    template <class T>
    void AsyncLoadResource(const std::string& path, std::function<void(std::shared_ptr<T>)> callBack)
    {
        StartLoad(path, typeid(T), [cb = std::move(callBack)](std::shared_ptr<engine::Asset> asset) {
            if (cb) {
                cb(std::dynamic_pointer_cast<T>(asset));
            }
        });
    }

    void Init() override;
    using SingleMonoManager<ResourceManager>::Init;
    void Uninit() override;

private:
    void StartLoad(const std::string& path, std::type_index type, AssetCallback callBack);
    engine::Routine LoadRoutine(std::string path, std::type_index type, AssetCallback callBack);
};
