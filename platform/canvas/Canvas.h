#pragma once

#include "libs/core/Geometry.h"
#include "platform/window/PixelView.h"

#include <string>
#include <vector>

namespace platform {

// Components from 0 to 1, not premultiplied.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

struct Font {
    std::string family; // the system substitutes one that it has
    double pixelSize = 0;
};

// An opaque picture in memory to draw on in software, with y growing downwards. A call that cannot be carried out
// draws nothing and leaves the canvas usable.
class Canvas {
public:
    using Area = tovikcore::RectT<double>;

    // Black at first.
    Canvas(int32_t inWidth, int32_t inHeight);

    void FillRect(const Area& inArea, const Color& inColor);
    // Stretches the picture over the area with linear filtering. Its alpha is ignored.
    void DrawPixels(const PixelView& inPicture, const Area& inArea);

    // The box of one line of text whose top left corner is the origin.
    Area MeasureText(const std::string& inText, const Font& inFont);
    void DrawText(const std::string& inText, const Font& inFont, double inLeft, double inTop, const Color& inColor);

    // The fourth byte of each pixel has no meaning.
    PixelView GetPixels() const;

private:
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint8_t> mPixels;
};

} // namespace platform
