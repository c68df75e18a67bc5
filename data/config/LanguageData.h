#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class T>
class RecordSchema;
}

namespace Configs {

/// One text key with its shown text.
struct LanguageData {
    std::string id;       ///< text key
    std::string Chinese;  ///< the shown text
    std::string English;  ///< kept in the file, read by no code

    /// The JSON columns, in declaration order.
    static const engine::RecordSchema<LanguageData>& Schema();
};

}  // namespace Configs
