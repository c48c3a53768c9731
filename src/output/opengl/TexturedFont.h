#pragma once

#include "libs/core/Geometry.h"
#include "output/opengl/GLObject.h"
#include "output/opengl/TXFFont.h"

#include <memory>
#include <string_view>

namespace NuvexaIF {

// Overlay text for the fixed-function pipeline: a texture of glyphs, drawn as one quad each. It belongs to the context
// that was current when it was loaded. At a scale of s, text is about s units tall, and y grows upwards.
class TexturedFont {
public:
    using Pen = tovikcore::PointT<float>;

    struct Extent {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
    };

    static std::unique_ptr<TexturedFont> CreateBuiltIn();

    // False for data that is no TXF font; the font then stays as it was.
    bool LoadFromMemory(std::span<const uint8_t> inData);
    void DeleteTexture() { mTexture = {}; }

    const std::optional<Glyph>& GetGlyph(uint8_t inCode) const { return mGlyphs[inCode]; }
    void SetGlyph(uint8_t inCode, const Glyph& inGlyph) { mGlyphs[inCode] = inGlyph; }

    // What the text covers from a pen at the origin. A slant moves the top of each glyph to the right.
    Extent Measure(std::string_view inText, float inScale, float inSlant) const;
    // In the current colour.
    void DrawString(Pen inPen, float inScale, float inSlant, std::string_view inText) const;

private:
    void UploadTexture(CoverageImage inImage);
    // The code's glyph, or that of the letter's other case, or null.
    const Glyph* ChooseGlyph(uint8_t inCode) const;
    float GetAdvance(uint8_t inCode) const;
    void DrawGlyph(Pen& ioPen, float inScale, float inSlant, uint8_t inCode) const;

    GLTexture mTexture;
    bool mFixedWidth = true; // until a font with advances of its own is loaded
    decltype(TXFFont::glyphs) mGlyphs;
};

} // namespace NuvexaIF
