#pragma once
// Reading back what a window test drew: the PNG it saved, probed pixel by pixel.
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

inline bool NearRgb(Rgb p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}
/// Text and highlights on the game's dark panels.
inline bool White(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
inline bool Dark(Rgb p) { return p.r < 80 && p.g < 80 && p.b < 80; }

class Screenshot {
public:
    bool Load(const std::string& path) {
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &_w, &_h, &n, 3);
        if (!data) return false;
        _pixels.assign(data, data + static_cast<size_t>(_w) * _h * 3);
        stbi_image_free(data);
        return true;
    }
    int width() const { return _w; }
    int height() const { return _h; }
    // Screen points count from the lower left, image rows from the top.
    Rgb At(float x, float y_from_bottom) const {
        const int xi = std::clamp(static_cast<int>(x), 0, _w - 1);
        const int row = std::clamp(_h - 1 - static_cast<int>(y_from_bottom), 0, _h - 1);
        const unsigned char* p = &_pixels[(static_cast<size_t>(row) * _w + xi) * 3];
        return {p[0], p[1], p[2]};
    }
    /// At a projected point (anything with x and y, e.g. a camera's world-to-screen result).
    template <class Point>
    Rgb AtPoint(const Point& p) const {
        return At(p.x, p.y);
    }
    // Rows inside the rect (x0, y0, x1, y1 from the lower left) holding a pixel that passes `ink`:
    // how tall the drawn text is.
    template <class Rect, class Ink>
    int InkRows(const Rect& r, Ink ink) const {
        int rows = 0;
        for (int y = static_cast<int>(r.y0) + 1; y < static_cast<int>(r.y1); ++y)
            for (int x = static_cast<int>(r.x0) + 1; x < static_cast<int>(r.x1); ++x)
                if (ink(At(static_cast<float>(x), static_cast<float>(y)))) {
                    ++rows;
                    break;
                }
        return rows;
    }

private:
    int _w = 0, _h = 0;
    std::vector<unsigned char> _pixels;
};

/// Where a window test keeps its picture: $HD_ARTIFACTS_DIR (the build's artifacts folder) or the
/// system's temporary folder. Any earlier picture of that name is removed.
inline std::string FreshArtifactPath(std::string_view file_name) {
    const char* dir = std::getenv("HD_ARTIFACTS_DIR");
    std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::filesystem::path path = base / file_name;
    std::filesystem::remove(path);
    return path.string();
}
