// librsvg behind SvgRasterizer: the only file that sees librsvg and cairo.

#include <algorithm>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "engine/ui/SvgRasterizer.h"

namespace engine {
namespace {

// At this limit on both sides the RGBA output takes 4096 x 4096 x 4 bytes = 64 MiB, and the cairo
// surface takes as much again.
constexpr int kMaxSide = 4096; // texels; a larger request is refused rather than allocated

// Keeps no state between calls: the SVG is parsed afresh for each raster, and the librsvg and
// cairo objects are released before returning.
class RsvgRasterizer : public SvgRasterizer {
public:
    bool Rasterize(std::string_view svg, int width, int height, std::vector<uint8_t>& rgba, std::string& error) override
    {
        // Cleared before any check, so each failing return leaves the caller with an empty buffer
        // instead of the previous sprite's pixels.
        rgba.clear();
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
            error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
                    std::to_string(kMaxSide);
            return false;
        }
        GError* gerror = nullptr;
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
        if (!handle) {
            // The message belongs to the GError, so it is copied into error before the GError is
            // freed.
            error = gerror ? gerror->message : "not an SVG document";
            if (gerror)
                g_error_free(gerror);
            return false;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror) != FALSE;
        if (!ok) {
            error = gerror ? gerror->message : "the document could not be rendered";
            if (gerror)
                g_error_free(gerror);
        } else {
            // Cairo may still hold pending drawing; the flush completes it before the pixels are
            // read directly from memory.
            cairo_surface_flush(surface);
            Unpremultiply(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), width, height,
                          rgba);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        return ok;
    }

    bool DrawsPixels() const override { return true; }

private:
    // Cairo stores native-endian premultiplied ARGB words; the UI blends straight alpha from RGBA bytes.
    static void Unpremultiply(const unsigned char* data, int stride, int width, int height, std::vector<uint8_t>& out)
    {
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (int y = 0; y < height; ++y) {
            // Rows are found by cairo's stride, in bytes, which may exceed width * 4; the output
            // rows are tightly packed.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            uint8_t* dst = &out[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
            for (int x = 0; x < width; ++x, dst += 4) {
                const uint32_t p = row[x];
                const uint32_t a = p >> 24;
                // Skips the division by zero alpha below.
                if (a == 0) {
                    dst[0] = dst[1] = dst[2] = dst[3] = 0;
                    continue;
                }
                // Divides the alpha out, rounding to nearest: c = 64 at a = 128 gives (64 * 255 +
                // 64) / 128 = 128. The cap keeps a channel above its alpha from wrapping round in
                // the byte.
                auto un = [a](uint32_t c) {
                    return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
                };
                dst[0] = un((p >> 16) & 0xff);
                dst[1] = un((p >> 8) & 0xff);
                dst[2] = un(p & 0xff);
                dst[3] = static_cast<uint8_t>(a);
            }
        }
    }
};

} // namespace

std::unique_ptr<SvgRasterizer> SvgRasterizer::CreateLibrsvg() { return std::make_unique<RsvgRasterizer>(); }

} // namespace engine
