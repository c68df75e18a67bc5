#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// Base of asynchronous work that completes on the main thread (resource and scene loads, web
/// requests). Shared by std::shared_ptr; routines can `co_await` one.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    /// 0..1; 1 once done.
    float progress() const { return mDone ? 1.0f : mProgress; }
    bool isDone() const { return mDone; }
    /// Scene loads stop at 0.9 until this is true (kept for the loader that honours it).
    bool allowSceneActivation() const { return mAllowSceneActivation; }
    void SetAllowSceneActivation(bool v) { mAllowSceneActivation = v; }

    /// Runs fn when the operation completes (on the main thread, in that frame), or at once when
    /// it is already done.
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

    // For the producer of the operation (main thread only):
    /// Sets progress (clamped to 0..1; ignored once done).
    void SetProgress(float p);
    /// Marks the operation done and runs the completion callbacks once, in registration order.
    void Complete();

private:
    float mProgress = 0.0f;
    bool mDone = false;
    bool mAllowSceneActivation = true;
    int mPriority = 0;
    std::vector<std::function<void(AsyncOperation&)>> mCallbacks;
};

}  // namespace engine
