/*
 * Creates pixel copies and frees them while the source file still holds the same picture.
 */
#include "engine/gfx/Texture2D.h"

namespace engine {

Texture2D::Texture2D(int w, int h) : mWidth(w > 0 ? w : 0), mHeight(h > 0 ? h : 0)
{
    mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), Color32(0, 0, 0, 0));
}

bool Texture2D::ReleasePixels()
{
    // Once released, mPixels is empty, so a repeated call still returns true.
    if (mSourceFile.empty() || mPixels.empty() || mVersion != mFileVersion) return mReleased;
    std::vector<Color32>().swap(mPixels);  // clear() would keep the memory
    mReleased = true;
    return true;
}

}  // namespace engine
