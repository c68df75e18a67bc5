/*
 * Maps layer names to numbers and bit masks using two tables of 32 names. Names() is the current
 * table that lookups read; Defaults() is what ResetNames copies back. SetLayerName changes only
 * the first, DefineLayers both.
 */
#include "engine/core/LayerMask.h"

#include <array>

namespace engine {
namespace {
// The names every reset goes back to: the built-in ones and those a game defined.
std::array<std::string, 32>& Defaults()
{
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

std::array<std::string, 32>& Names()
{
    static std::array<std::string, 32> names = Defaults();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    // Unnamed layers are stored as empty strings, so without this check an empty name would match
    // the first unnamed slot, which is 3 at start.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    if (layer < 0 || layer >= 32) return {};
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= 32) return false;
    Names()[layer] = std::move(name);
    return true;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool LayerMask::DefineLayers(std::initializer_list<std::pair<int, std::string_view>> layers)
{
    auto& d = Defaults();
    // The whole list is checked before anything is written, so a refusal changes nothing.
    // Repeating {5, "UI"} passes, while {5, "Hud"} and {8, "UI"} are refused.
    for (const auto& [layer, name] : layers) {
        if (layer < 0 || layer >= 32 || name.empty()) return false;
        if (!d[layer].empty() && d[layer] != name) return false;
        for (int i = 0; i < 32; ++i)
            if (i != layer && d[i] == name) return false;
    }
    for (const auto& [layer, name] : layers) {
        d[layer] = std::string(name);
        Names()[layer] = std::string(name);
    }
    return true;
}

void LayerMask::ResetNames()
{
    Names() = Defaults();
}

}  // namespace engine
