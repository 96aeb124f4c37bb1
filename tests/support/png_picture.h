#pragma once
// A PNG file's pixels, read with cairo, for tests that look at what a verb
// drew: colours as 0xRRGGBB, the runs of colours down a column, and the
// pixels of a colour inside a rectangle.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <cairo.h>

class PngPicture {
public:
    explicit PngPicture(const std::string& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str()))
    {
        cairo_surface_flush(surface_);
    }
    ~PngPicture() { cairo_surface_destroy(surface_); }
    PngPicture(const PngPicture&) = delete;
    PngPicture& operator=(const PngPicture&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    uint32_t pixel(int x, int y) const
    {
        const unsigned char* row = cairo_image_surface_get_data(surface_) +
            static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // The (first y, colour) of each run of one colour down column x, to y
    // `bottom` at the most.
    std::vector<std::pair<int, uint32_t>> runs(int x, int bottom) const
    {
        std::vector<std::pair<int, uint32_t>> out;
        for (int y = 0; y < bottom && y < height(); ++y)
            if (out.empty() || out.back().second != pixel(x, y))
                out.emplace_back(y, pixel(x, y));
        return out;
    }
    // The pixels of the colour inside a rectangle.
    int count(uint32_t color, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom && y < height(); ++y)
            for (int x = left; x < right && x < width(); ++x)
                n += pixel(x, y) == color;
        return n;
    }

private:
    cairo_surface_t* surface_;
};
