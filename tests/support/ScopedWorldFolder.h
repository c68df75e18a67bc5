#pragma once

// The named data folder of a test's worlds (WorldOptions::dataName): it outlives each world, so a
// second start reads it, and it goes when the test ends, whether the test passed or failed.

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace gametest {

class ScopedWorldFolder {
public:
    /// Declare it before the worlds that use the name, so they end first.
    explicit ScopedWorldFolder(std::string name) : mName(std::move(name)) {}
    ~ScopedWorldFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path(), ec);
    }
    ScopedWorldFolder(const ScopedWorldFolder&) = delete;
    ScopedWorldFolder& operator=(const ScopedWorldFolder&) = delete;

    const std::string& name() const { return mName; }
    /// Where GameWorld keeps a named world's data.
    std::filesystem::path Path() const { return std::filesystem::temp_directory_path() / "lumo-world" / mName; }

private:
    std::string mName;
};

}  // namespace gametest
