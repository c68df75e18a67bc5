#pragma once
#include <string>

namespace engine {

/// Base of loaded assets (text, templates, sprites, clips...). Not scene objects: shared by
/// std::shared_ptr<Asset> and never destroyed by Object::Destroy.
class Asset {
public:
    virtual ~Asset() = default;
    /// Resource path without extension ("Config/CfgWeapon").
    const std::string& path() const { return mPath; }
    void SetPath(std::string path) { mPath = std::move(path); }
    /// Short name: the last path piece.
    std::string name() const
    {
        auto slash = mPath.find_last_of('/');
        return slash == std::string::npos ? mPath : mPath.substr(slash + 1);
    }

private:
    std::string mPath;
};

}  // namespace engine
