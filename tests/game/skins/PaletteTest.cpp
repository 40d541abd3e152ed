// The team palette read the way people with the two common red-green deficiencies see it: every colour is turned
// through Machado, Oliveira and Fernandes' full-severity protanopia and deuteranopia matrices (on linear sRGB)
// and compared in CIELAB with CIEDE2000.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/arena/MapData.h"
#include "game/skins/Inventory.h"
#include "game/skins/SkinParameter.h"

namespace game::test {
namespace {

using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Thresholds, in CIEDE2000 units (about 2 is a just-noticeable difference; above 10 two flat colours are plainly
// different at a glance).
constexpr double kTeamApart = 12;       // any two team colours, under each of the three visions
constexpr double kOnGround = 10;        // a team colour against each map's ground and streets
constexpr double kNeutralApart = 15;    // the pedestrians' colour against each team colour, each vision
constexpr double kNeutralOnGround = 20; // the pedestrians' colour against each map's ground and streets, each vision
constexpr double kMinLightness = 40;    // no team colour as dark as navy or black

constexpr Matrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
struct Vision {
    const char* name;
    Matrix m;
};
constexpr std::array<Vision, 3> kVisions{
    {{"normal", kIdentity}, {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}}};

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Lab Seen(const engine::Color& color, const Matrix& m)
{
    const Rgb lin{ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
    Rgb s{};
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    // Linear sRGB to XYZ (D65), then to CIELAB.
    const double x = (0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2]) / 0.95047;
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = (0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Deg(double rad) { return rad * 180 / std::numbers::pi; }
double Rad(double deg) { return deg * std::numbers::pi / 180; }

/// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation), kL = kC = kH = 1.
double Ciede2000(const Lab& p, const Lab& q)
{
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
    const double cBar7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cBar7 / (cBar7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        return (a == 0 && b == 0) ? 0.0 : std::fmod(Deg(std::atan2(b, a)) + 360, 360);
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    const double dL = q[0] - p[0], dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
    const double lBar = (p[0] + q[0]) / 2, cBarP = (c1p + c2p) / 2;
    double hBar = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hBar = (h1 + h2) / 2;
        else
            hBar = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Rad(hBar - 30)) + 0.24 * std::cos(Rad(2 * hBar)) +
                     0.32 * std::cos(Rad(3 * hBar + 6)) - 0.20 * std::cos(Rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double cBarP7 = std::pow(cBarP, 7);
    const double rc = 2 * std::sqrt(cBarP7 / (cBarP7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sc = 1 + 0.045 * cBarP, sh = 1 + 0.015 * cBarP * t;
    const double rt = -std::sin(Rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double Distance(const engine::Color& a, const engine::Color& b, const Vision& v)
{
    return Ciede2000(Seen(a, v.m), Seen(b, v.m));
}

struct Surface {
    std::string name;
    engine::Color color;
};

/// The catalogue's base-body skins: the tints a crowd of the generic body wears.
std::vector<Skin> Palette()
{
    std::vector<Skin> out;
    for (const Skin& s : SkinParameter::Default().Skins)
        if (s.Activated && s.IsBaseMesh)
            out.push_back(s);
    EXPECT_GE(out.size(), 8u);
    return out;
}

std::vector<Surface> MapSurfaces()
{
    std::vector<Surface> out;
    for (const char* name : {"City", "Farm", "Pirate", "Zombie"}) {
        std::optional<MapData> map = MapData::LoadNamed(name);
        EXPECT_TRUE(map.has_value()) << name;
        if (!map)
            continue;
        out.push_back({std::string(name) + " ground", map->groundColor});
        out.push_back({std::string(name) + " streets", map->streetColor});
    }
    return out;
}

} // namespace

TEST(PaletteTest, CiedeMatchesPublishedPairs)
{
    // Pairs 1, 7 and 17 of Sharma, Wu and Dalal's test data.
    EXPECT_NEAR(Ciede2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(Ciede2000({50, 0, 0}, {50, -1, 2}), 2.3669, 1e-4);
    EXPECT_NEAR(Ciede2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
}

TEST(PaletteTest, TeamColoursStayApartUnderDeuteranopiaAndProtanopia)
{
    const std::vector<Skin> skins = Palette();
    for (const Vision& v : kVisions) {
        double closest = 1e9;
        std::string pair;
        for (size_t i = 0; i < skins.size(); ++i)
            for (size_t j = i + 1; j < skins.size(); ++j) {
                const double d = Distance(skins[i].MeshColor, skins[j].MeshColor, v);
                if (d < closest) {
                    closest = d;
                    pair = skins[i].Id + " and " + skins[j].Id;
                }
            }
        EXPECT_GT(closest, kTeamApart) << v.name << ": " << pair << " read alike";
    }
    for (const Skin& s : skins)
        EXPECT_GE(Seen(s.MeshColor, kIdentity)[0], kMinLightness) << s.Id << " is too dark to read on the HUD";
}

TEST(PaletteTest, TeamsAndPedestriansReadOnEveryMap)
{
    const std::vector<Skin> skins = Palette();
    const engine::Color neutral = Inventory::NeutralColor();
    for (const Surface& surface : MapSurfaces()) {
        for (const Skin& s : skins)
            EXPECT_GT(Distance(s.MeshColor, surface.color, kVisions[0]), kOnGround) << s.Id << " on " << surface.name;
        for (const Vision& v : kVisions)
            EXPECT_GT(Distance(neutral, surface.color, v), kNeutralOnGround)
                << "pedestrians on " << surface.name << ", " << v.name;
    }
    for (const Skin& s : skins)
        for (const Vision& v : kVisions)
            EXPECT_GT(Distance(neutral, s.MeshColor, v), kNeutralApart) << "pedestrians and " << s.Id << ", " << v.name;
}

} // namespace game::test
