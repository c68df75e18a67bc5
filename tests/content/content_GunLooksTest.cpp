// A gun's icon is drawn from the colours of its model: the fills that cover most of the icon's
// gun (its dark outline left out) are colours of the model's materials, and the material that
// covers most of the model is one of the icon's main fills. Read from the shipped files: the gun
// table, the icon pictures, the gun templates and their materials.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/backend/ImageFile.h"

#include "content_Files.h"

namespace {

namespace fs = std::filesystem;
using contenttest::kRoot;
using contenttest::ReadFile;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

double Distance(const Rgb& a, const Rgb& b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

std::string Hex(const Rgb& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.r)), static_cast<int>(std::lround(c.g)),
                  static_cast<int>(std::lround(c.b)));
    return text;
}

// The icons' outline colour; fills closer to it than this are taken for the outline.
const Rgb kOutline{13, 22, 51};
constexpr double kOutlineReach = 14.0;
// A fill and a material colour closer than this are the same colour.
constexpr double kSameColour = 16.0;
// A fill covering at least this share of the gun's pixels is a main fill.
constexpr double kMainShare = 0.10;

/// A fill of the icon: a colour and the share of the gun's opaque non-outline pixels it covers.
struct Fill {
    Rgb colour;
    double share = 0.0;
};

/// The icon's fills, largest first: opaque pixels grouped by colour (anti-aliased edges join the
/// nearest larger fill or stay tiny).
std::vector<Fill> IconFills(const fs::path& png, std::string& error)
{
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!engine::ImageFile::ReadRgba(png.string(), w, h, rgba)) {
        error = "cannot read " + png.string();
        return {};
    }
    std::map<uint32_t, int> counts;
    int total = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i + 3] < 250) continue;  // the glow and the soft edges
        const Rgb c{double(rgba[i]), double(rgba[i + 1]), double(rgba[i + 2])};
        if (Distance(c, kOutline) < kOutlineReach) continue;
        counts[(uint32_t(rgba[i]) << 16) | (uint32_t(rgba[i + 1]) << 8) | rgba[i + 2]]++;
        ++total;
    }
    std::vector<std::pair<int, Rgb>> byCount;
    for (const auto& [key, n] : counts) {
        byCount.push_back({n, Rgb{double(key >> 16), double((key >> 8) & 0xff), double(key & 0xff)}});
    }
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Fill> fills;
    std::vector<int> sizes;
    for (const auto& [n, colour] : byCount) {
        size_t k = 0;
        while (k < fills.size() && Distance(fills[k].colour, colour) >= kSameColour) ++k;
        if (k == fills.size()) {
            fills.push_back({colour, 0.0});
            sizes.push_back(0);
        }
        sizes[k] += n;
    }
    for (size_t k = 0; k < fills.size(); ++k) fills[k].share = total > 0 ? double(sizes[k]) / total : 0.0;
    std::sort(fills.begin(), fills.end(), [](const Fill& a, const Fill& b) { return a.share > b.share; });
    return fills;
}

/// A material of a gun model: its colour and how much of the model it covers (summed volume of
/// the parts drawn with it, in the model's units).
struct Material {
    std::string asset;
    Rgb colour;
    double volume = 0.0;
};

double PartVolume(const std::string& primitive, const nlohmann::json& transform)
{
    double x = 1, y = 1, z = 1;
    if (transform.contains("scale")) {
        x = std::abs(transform["scale"][0].get<double>());
        y = std::abs(transform["scale"][1].get<double>());
        z = std::abs(transform["scale"][2].get<double>());
    }
    if (primitive == "Cylinder") return 3.14159265 / 4.0 * x * z * 2.0 * y;  // unit diameter, two tall
    if (primitive == "Sphere") return 3.14159265 / 6.0 * x * y * z;
    return x * y * z;
}

/// The materials of a gun template's mesh parts, the one covering most first.
std::vector<Material> ModelMaterials(const fs::path& prefab, std::string& error)
{
    if (!fs::exists(prefab)) {
        error = "no template " + prefab.string();
        return {};
    }
    std::map<std::string, Material> byAsset;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        std::string primitive, asset;
        for (const auto& c : node.value("components", nlohmann::json::array())) {
            if (c["type"] == "MeshFilter") primitive = c["fields"].value("primitive", "");
            if (c["type"] == "MeshRenderer") asset = c["fields"]["materials"][0]["asset"].get<std::string>();
        }
        if (!asset.empty()) {
            Material& m = byAsset[asset];
            m.asset = asset;
            m.volume += PartVolume(primitive, node.value("transform", nlohmann::json::object()));
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) walk(child);
    };
    walk(nlohmann::json::parse(ReadFile(prefab)));
    std::vector<Material> out;
    for (auto& [asset, m] : byAsset) {
        const fs::path file = kRoot / "resources" / (asset + ".mat.json");
        if (!fs::exists(file)) {
            error = "no material " + file.string();
            return {};
        }
        const auto colour = nlohmann::json::parse(ReadFile(file))["color"];
        m.colour = {colour[0].get<double>() * 255.0, colour[1].get<double>() * 255.0, colour[2].get<double>() * 255.0};
        out.push_back(m);
    }
    std::sort(out.begin(), out.end(), [](const Material& a, const Material& b) { return a.volume > b.volume; });
    return out;
}

std::string Describe(const std::vector<Material>& materials)
{
    std::string text;
    for (const Material& m : materials) {
        text += (text.empty() ? "" : ", ") + fs::path(m.asset).filename().string() + " " + Hex(m.colour);
    }
    return text;
}

TEST(GunLooks, EveryIconIsDrawnFromTheColoursOfItsModel)
{
    const auto guns = nlohmann::json::parse(ReadFile(kRoot / "resources/Config/CfgWeapon.json"))["Dic"];
    ASSERT_EQ(guns.size(), 40u);
    std::vector<std::string> faults;
    for (const auto& [key, gun] : guns.items()) {
        std::string error;
        const std::vector<Fill> fills = IconFills(kRoot / "resources" / (gun["icon"].get<std::string>() + ".png"), error);
        const std::vector<Material> materials =
            ModelMaterials(kRoot / "resources/weapons" / (gun["model"].get<std::string>() + ".prefab.json"), error);
        if (!error.empty() || fills.empty() || materials.empty()) {
            faults.push_back("gun " + key + ": " + (error.empty() ? "an empty icon or model" : error));
            continue;
        }
        auto nearestMaterial = [&](const Rgb& c) {
            double best = 1e9;
            for (const Material& m : materials) best = std::min(best, Distance(c, m.colour));
            return best;
        };
        for (const Fill& fill : fills) {
            if (fill.share < kMainShare) break;
            if (nearestMaterial(fill.colour) >= kSameColour) {
                char share[16];
                std::snprintf(share, sizeof share, "%.0f%%", fill.share * 100.0);
                faults.push_back("gun " + key + ": the icon's fill " + Hex(fill.colour) + " (" + share +
                                 ") is none of its model's colours (" + Describe(materials) + ")");
            }
        }
        const Material& body = materials.front();
        const bool shown = std::any_of(fills.begin(), fills.end(), [&](const Fill& f) {
            return f.share >= kMainShare && Distance(f.colour, body.colour) < kSameColour;
        });
        if (!shown) {
            faults.push_back("gun " + key + ": the model's main colour " + Hex(body.colour) + " (" +
                             fs::path(body.asset).filename().string() + ") is no main fill of the icon");
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << ::testing::PrintToString(faults);
}

}  // namespace
