#include "game/skins/Inventory.h"

#include <array>

namespace game {

namespace {

struct PaletteEntry {
    const char* id;
    engine::Color color;
};

// Ten colours picked to stay apart for everyone: the smallest CIEDE2000 distance between two of them is above 14
// with normal vision and under simulated deuteranopia and protanopia (the palette test holds it above 12). None is
// darker than L* 40, so a team name stays readable on the HUD, and each keeps clear of every map's ground and
// streets. The player's blue comes first.
const std::array<PaletteEntry, Inventory::kSkinCount> kPalette{{
    {"Blue", engine::Color::FromBytes(0x39, 0x5E, 0xA4)},
    {"Rust", engine::Color::FromBytes(0xA2, 0x4F, 0x13)},
    {"Yellow", engine::Color::FromBytes(0xBC, 0xEE, 0x0D)},
    {"Teal", engine::Color::FromBytes(0x15, 0xAE, 0xA9)},
    {"Orange", engine::Color::FromBytes(0xCF, 0x79, 0x07)},
    {"Violet", engine::Color::FromBytes(0x8B, 0x6A, 0xFB)},
    {"Pink", engine::Color::FromBytes(0xD6, 0x5E, 0x84)},
    {"Sky", engine::Color::FromBytes(0x84, 0xB1, 0xFB)},
    {"Green", engine::Color::FromBytes(0x50, 0xCF, 0x7C)},
    {"Crimson", engine::Color::FromBytes(0xB3, 0x21, 0x57)},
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

engine::Color Inventory::NeutralColor() { return engine::Color::FromBytes(0xD0, 0xE8, 0xF8); }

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
