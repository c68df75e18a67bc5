#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Asset;

/// An asynchronous asset load (Resources::LoadAsync). Done with asset() set, or with nullptr
/// when the asset is missing.
class ResourceRequest : public AsyncOperation {
public:
    ResourceRequest(std::string path, std::type_index type) : mPath(std::move(path)), mType(type) {}

    /// The loaded asset; nullptr while loading or when missing.
    const std::shared_ptr<Asset>& asset() const { return mAsset; }
    /// The asset as T, nullptr when missing or of another type.
    template <class T>
    std::shared_ptr<T> Get() const
    {
        return std::dynamic_pointer_cast<T>(mAsset);
    }
    /// The requested resource path.
    const std::string& path() const { return mPath; }
    /// The requested asset type.
    std::type_index assetType() const { return mType; }

    /// Sets the answer and completes (the resource loader calls it).
    void Answer(std::shared_ptr<Asset> asset)
    {
        mAsset = std::move(asset);
        Complete();
    }

private:
    std::string mPath;
    std::type_index mType;
    std::shared_ptr<Asset> mAsset;
};

}  // namespace engine
