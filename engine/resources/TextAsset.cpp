/*
 * Keeps a loaded file twice, as raw bytes and as text without its byte-order mark.
 */
#include "engine/resources/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string bytes) : mBytes(std::move(bytes))
{
    bool bom = mBytes.size() >= 3 && static_cast<unsigned char>(mBytes[0]) == 0xEF &&
               static_cast<unsigned char>(mBytes[1]) == 0xBB && static_cast<unsigned char>(mBytes[2]) == 0xBF;
    mText = bom ? mBytes.substr(3) : mBytes;
}

std::span<const uint8_t> TextAsset::bytes() const
{
    // The span points into mBytes, so it must not outlive the asset.
    return {reinterpret_cast<const uint8_t*>(mBytes.data()), mBytes.size()};
}

}  // namespace engine
