/*
 * Stores pixels row by row; reads outside the picture give a clear colour and writes there do
 * nothing.
 */
#include "engine/ui/canvas/Texture2D.h"

namespace engine {

Texture2D::Texture2D(int w, int h) : mWidth(w > 0 ? w : 0), mHeight(h > 0 ? h : 0) {
    mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), Color32(0, 0, 0, 0));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mPixels.empty()) return Color::clear();
    return mPixels[static_cast<size_t>(y) * mWidth + x].ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || mPixels.empty()) return;
    mPixels[static_cast<size_t>(y) * mWidth + x] = Color32::From(c);
}

bool Texture2D::ReleasePixels() {
    // Frees only pixels that have a source file and whose version equals mFileVersion. A repeated
    // call finds mPixels empty and returns the true left by the first.
    if (mSourceFile.empty() || mPixels.empty() || mVersion != mFileVersion) return mReleased;
    std::vector<Color32>().swap(mPixels);  // clear() would keep the memory
    mReleased = true;
    return true;
}

}  // namespace engine
