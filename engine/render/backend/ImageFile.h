#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

/// Reading and writing picture files (PNG and what SDL_image knows).
class ImageFile {
public:
    /// A texture with pixels from the file (its source file); nullptr with a message on failure.
    static std::shared_ptr<Texture2D> Load(const std::string& file, std::string& error);
    /// Writes RGBA rows from the top to a PNG; false on failure.
    static bool WritePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);
    /// Reads a PNG into RGBA rows from the top; false on failure.
    static bool ReadRgba(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba);
};

}  // namespace engine
