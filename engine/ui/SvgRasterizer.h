#pragma once
// Turns an SVG document into pixels. The real one is librsvg's (RsvgRasterizer); the null one, for headless
// runs where nothing is drawn, produces no pixels at all, so layout and atlas placement stay the same while no
// time goes into rasterising. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SvgRasterizer {
public:
    virtual ~SvgRasterizer() = default;

    /// Renders the document scaled to fill width x height (keeping its aspect ratio, centred) into straight-alpha
    /// RGBA, top row first; rgba is resized to width * height * 4. False with error set when the document does
    /// not parse or render; rgba is then left empty.
    virtual bool Rasterize(std::string_view svg, int width, int height, std::vector<uint8_t>& rgba,
                           std::string& error) = 0;
    /// False for the null rasteriser: callers skip the work whose only product is pixels.
    virtual bool DrawsPixels() const = 0;

    /// librsvg's rasteriser.
    static std::unique_ptr<SvgRasterizer> CreateLibrsvg();
};

class NullSvgRasterizer : public SvgRasterizer {
public:
    bool Rasterize(std::string_view, int, int, std::vector<uint8_t>& rgba, std::string&) override
    {
        rgba.clear();
        return true;
    }
    bool DrawsPixels() const override { return false; }
};

} // namespace engine
