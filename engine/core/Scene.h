#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// An in-memory scene: a named list of root objects. Owned by the Runtime; pointers stay valid
/// until the scene is unloaded (check with Runtime::IsValidScene or by handle).
class Scene {
public:
    const std::string& name() const { return mName; }
    /// Resource path of the scene file ("" for scenes made in code).
    const std::string& path() const { return mPath; }
    void SetPath(std::string path) { mPath = std::move(path); }
    /// Unique per run, never reused; 0 is no scene.
    int handle() const { return mHandle; }
    /// False while a loader is still filling it or once it is being unloaded.
    bool isLoaded() const { return mLoaded; }
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    /// True for the scene-surviving scene "DontDestroyOnLoad".
    bool isDontDestroyOnLoad() const { return mSurviving; }

    /// A copy of the root list (safe to iterate while destroying).
    std::vector<GameObject*> GetRootGameObjects() const { return mRoots; }
    const std::vector<GameObject*>& roots() const { return mRoots; }
    int rootCount() const { return static_cast<int>(mRoots.size()); }

private:
    friend class Runtime;
    friend class RuntimeAccess;
    friend class GameObject;
    friend class Transform;
    Scene(std::string name, int handle) : mName(std::move(name)), mHandle(handle) {}

    std::string mName;
    std::string mPath;
    int mHandle = 0;
    int mBuildIndex = -1;
    bool mLoaded = true;
    bool mSurviving = false;
    std::vector<GameObject*> mRoots;
};

}  // namespace engine
