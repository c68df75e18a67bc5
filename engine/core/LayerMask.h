#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// The 32 named layers. Layer 0 is "Default", 5 is "UI"; the game names the others at start-up.
class LayerMask {
public:
    /// The layer number of a name, -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, "" when unnamed or out of range.
    static std::string LayerToName(int layer);
    /// Names a layer (0..31); an empty name clears it. Returns false when out of range.
    static bool SetLayerName(int layer, std::string name);
    /// Bit mask of the named layers (unknown names are skipped).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Names layers for the whole run: they are set now and survive ResetNames. A game calls it at
    /// start-up, before any template that names them loads. False (nothing changed) when a number
    /// is out of range or taken by another name.
    static bool DefineLayers(std::initializer_list<std::pair<int, std::string_view>> layers);
    /// Back to the built-in and defined names only.
    static void ResetNames();
};

}  // namespace engine
