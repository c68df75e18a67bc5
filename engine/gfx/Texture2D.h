#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Color32.h"

namespace engine {

/// A picture by size, with an optional CPU copy of its pixels (textures made at run time have one;
/// textures loaded from files only know their size here, the renderer reads the file). A picture
/// read from a file may give its copy up once the renderer holds it: the file has the pixels still.
class Texture2D : public Asset {
public:
    Texture2D() = default;
    /// A texture of w x h pixels, every pixel transparent black, with a pixel copy.
    Texture2D(int w, int h);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// Size only (file textures).
    void SetSize(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    bool hasPixels() const { return !mPixels.empty(); }
    /// Row-major pixels from the bottom row up; empty for file textures and once released.
    const std::vector<Color32>& pixels() const { return mPixels; }
    std::vector<Color32>& pixels() { return mPixels; }
    /// Marks the pixels as changed for the renderer.
    void Apply() { ++mVersion; }
    /// Increases on every Apply.
    unsigned version() const { return mVersion; }
    /// The picture file the pixels were read from; empty for pixels made at run time.
    const std::string& sourceFile() const { return mSourceFile; }
    /// Names the file that holds the pixels as they are now (a later Apply says they changed).
    void SetSourceFile(std::string file)
    {
        mSourceFile = std::move(file);
        mFileVersion = mVersion;
    }
    /// Drops the pixel copy of a picture as read from its file (size and version stay), for a
    /// renderer that has handed the pixels to the graphics driver; false, keeping them, when the
    /// file does not hold them (none, or changed and applied since).
    bool ReleasePixels();
    /// Whether the pixels were dropped by ReleasePixels and live in the source file only.
    bool pixelsReleased() const { return mReleased; }

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<Color32> mPixels;
    unsigned mVersion = 0;
    std::string mSourceFile;
    unsigned mFileVersion = 0;
    bool mReleased = false;
};

}  // namespace engine
