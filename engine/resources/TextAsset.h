#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

/// A text or raw file loaded from the resource folder (.txt, .json, .bytes and other text files).
class TextAsset : public Asset {
public:
    TextAsset() = default;
    /// Takes the file's bytes as they are.
    explicit TextAsset(std::string bytes);

    /// The content as UTF-8 text, a leading byte-order mark removed.
    const std::string& text() const { return mText; }
    /// The content exactly as stored in the file.
    std::span<const uint8_t> bytes() const;

private:
    std::string mBytes;
    std::string mText;
};

}  // namespace engine
