#pragma once
// The gallery: a fixed set of views of every map from seeded scenes, drawn offscreen and written as PNGs, so
// that a change to the look is judged on the same pictures before and after.

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct GalleryView {
    std::string map;
    std::string name;
    std::filesystem::path file;
    /// Share of the picture's pixels in the camera's clear colour (what shows where nothing was drawn).
    double clearShare = 1;
    /// Whether the PNG is on disk (false: the folder or the disk refused it; the log says why).
    bool written = false;
};

struct GalleryOptions {
    std::filesystem::path dir;
    std::vector<std::string> maps{"City", "Farm", "Pirate", "Zombie"};
    int width = 640, height = 360;
    uint64_t seed = 7;
};

/// Renders every view of every map into options.dir ("<map>-<view>.png"). Views that could not be drawn (no
/// GL context) are left out; the caller reports an empty result.
std::vector<GalleryView> RenderGallery(const GalleryOptions& options);

} // namespace sim
