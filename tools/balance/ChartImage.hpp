#pragma once
// A small RGB drawing surface for the balance charts: filled rectangles, lines and text from a
// TrueType font of the system's font packages, saved as PNG. Without a font the charts are
// still drawn, only unlabelled (with a warning), so that a machine without fonts gets its data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace balance {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class ChartImage {
public:
    ChartImage(int width, int height, Rgb background = {255, 255, 255});
    ~ChartImage();
    ChartImage(const ChartImage&) = delete;
    ChartImage& operator=(const ChartImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb At(int x, int y) const;

    void FillRect(int x, int y, int w, int h, Rgb color);
    void FrameRect(int x, int y, int w, int h, Rgb color, int thickness = 1);
    void Line(int x0, int y0, int x1, int y1, Rgb color);
    // Text with its top-left corner at (x, y), `px` pixels tall; returns its width.
    int Text(int x, int y, const std::string& text, int px, Rgb color);
    int TextWidth(const std::string& text, int px);
    bool hasFont() const { return font_ != nullptr; }

    bool SavePng(const std::string& path) const;

    // From green (0) through yellow to red (1).
    static Rgb Ramp(double t);

private:
    struct Font;
    void Blend(int x, int y, Rgb color, uint8_t alpha);

    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<Font> font_;
};

}  // namespace balance
