#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

/// A font file. Glyphs missing from it come from the fallbacks: DejaVu Sans for Latin text and
/// WenQuanYi Micro Hei for Chinese.
class Font : public Asset {
public:
    Font() = default;
    explicit Font(std::string file) : mFile(std::move(file)) {}
    /// Absolute path of the font file.
    const std::string& file() const { return mFile; }

    static constexpr const char* kLatinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kCjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    /// The default text font (DejaVu Sans).
    static std::shared_ptr<Font> Default();

private:
    std::string mFile;
};

}  // namespace engine
