#include "game/skins/Inventory.h"

#include <array>

namespace game {

namespace {

struct PaletteEntry {
    const char* id;
    engine::Color color;
};

// Saturated and far apart in hue and lightness, so that two crowds never read alike. The player's blue stands
// out against the grey city, the green farm and the sand of the other maps.
const std::array<PaletteEntry, Inventory::kSkinCount> kPalette{{
    {"Blue", engine::Color::FromBytes(20, 95, 255)},
    {"Red", engine::Color::FromBytes(230, 30, 40)},
    {"Yellow", engine::Color::FromBytes(255, 205, 20)},
    {"Green", engine::Color::FromBytes(30, 185, 70)},
    {"Orange", engine::Color::FromBytes(255, 120, 15)},
    {"Purple", engine::Color::FromBytes(145, 50, 230)},
    {"Pink", engine::Color::FromBytes(255, 60, 170)},
    {"Cyan", engine::Color::FromBytes(15, 205, 225)},
    {"Lime", engine::Color::FromBytes(160, 230, 30)},
    {"Black", engine::Color::FromBytes(30, 30, 38)},
}};

std::vector<Skin> BuildSkins()
{
    std::vector<Skin> skins;
    for (const PaletteEntry& e : kPalette) {
        Skin s;
        s.Id = e.id;
        s.IsBaseMesh = true;
        s.MeshColor = e.color;
        s.UITextColor = e.color;
        s.UIShadowColor = {e.color.r * 0.4f, e.color.g * 0.4f, e.color.b * 0.4f, 1};
        skins.push_back(s);
    }
    return skins;
}

const std::vector<Skin>& BuiltInSkins()
{
    static const std::vector<Skin> skins = BuildSkins();
    return skins;
}

const Skin& Pick(const std::vector<Skin>& skins, int teamId)
{
    if (teamId >= 1 && teamId <= static_cast<int>(skins.size()))
        return skins[static_cast<size_t>(teamId - 1)];
    return skins.front();
}

} // namespace

Inventory::Inventory() : _skins(BuiltInSkins()) {}

const Skin& Inventory::GetSkinForTeam(int teamId) const { return Pick(_skins, teamId); }

const Skin& Inventory::ForTeam(int teamId)
{
    if (const Inventory* inventory = Instance())
        return inventory->GetSkinForTeam(teamId);
    return Pick(BuiltInSkins(), teamId);
}

int Inventory::CurrentMaxIndex()
{
    if (const Inventory* inventory = Instance())
        return inventory->MaxIndex();
    return static_cast<int>(BuiltInSkins().size()) - 1;
}

} // namespace game
