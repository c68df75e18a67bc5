#include "engine/core/AsyncOperation.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn)
{
    if (!fn) return;
    if (mDone) {
        fn(*this);
        return;
    }
    mCallbacks.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float p)
{
    if (mDone) return;
    mProgress = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
}

void AsyncOperation::Complete()
{
    if (mDone) return;
    mDone = true;
    mProgress = 1.0f;
    // Keep the operation alive while its callbacks run (they may drop the last owner).
    std::shared_ptr<AsyncOperation> keep = weak_from_this().lock();
    auto callbacks = std::move(mCallbacks);
    mCallbacks.clear();
    for (auto& cb : callbacks) cb(*this);
}

}  // namespace engine
