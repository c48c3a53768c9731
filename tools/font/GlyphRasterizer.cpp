/*
 * Renders a range of characters from a font file into coverage bitmaps with FreeType. The library
 * reuses one glyph slot for each character it loads, so each result is copied out before the next
 * is loaded. A FreeType error ends the whole run with an exception that names the font file.
 */
#include "tools/font/GlyphRasterizer.h"

#include "libs/core/CHandle.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace fonttool {
namespace {

// FreeType gives advances in 1/64 of a pixel, so 640 units are 10 pixels, and a fraction is cut
// off.
constexpr int kUnitsPerPixel = 64;

GlyphImage CopyGlyph(char32_t inCode, const FT_GlyphSlotRec& inSlot)
{
    const FT_Bitmap& bitmap = inSlot.bitmap;
    GlyphImage glyph{.code = inCode,
                     .width = static_cast<int>(bitmap.width),
                     .height = static_cast<int>(bitmap.rows),
                     .left = inSlot.bitmap_left,
                     .top = inSlot.bitmap_top,
                     .advance = static_cast<int>(inSlot.advance.x / kUnitsPerPixel)};
    for (int y = 0; y < glyph.height; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width. Copying width bytes of
        // each drops the padding, as Coverage expects.
        const uint8_t* row = bitmap.buffer + y * bitmap.pitch;
        glyph.coverage.insert(glyph.coverage.end(), row, row + glyph.width);
    }
    return glyph;
}

} // namespace

std::vector<GlyphImage> RasterizeGlyphs(const std::string& inFontFile, int inPixelSize, char32_t inFirst,
                                        char32_t inLast)
{
    const auto check = [&](FT_Error inError) {
        if (inError != FT_Err_Ok)
            throw std::runtime_error("Cannot render " + inFontFile + ": FreeType error " + std::to_string(inError));
    };

    FT_Library library = nullptr;
    // Checked before the owner exists, since a failed start leaves no library to free.
    check(FT_Init_FreeType(&library));
    // Also frees the face.
    const tovikcore::CHandle<FT_LibraryRec_, FT_Done_FreeType> owner(library);
    FT_Face face = nullptr;
    check(FT_New_Face(library, inFontFile.c_str(), 0, &face));
    // A width of 0 means the same as the height.
    check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(inPixelSize)));

    std::vector<GlyphImage> glyphs;
    // Both ends are included, and a last code below the first gives an empty list.
    for (char32_t code = inFirst; code <= inLast; ++code) {
        // A code that the font lacks is no error: FreeType then renders the font's glyph for
        // missing characters.
        check(FT_Load_Char(face, code, FT_LOAD_RENDER));
        glyphs.push_back(CopyGlyph(code, *face->glyph));
    }
    return glyphs;
}

} // namespace fonttool
