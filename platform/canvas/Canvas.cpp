/*
 * Draws rectangles, pictures and text with Cairo straight into the pixel vector that the canvas
 * owns. Each drawing or measuring call wraps that memory in a temporary surface, makes a painter
 * for it and drops both on return, so colour, font, transform and error state do not carry over
 * from one call to the next.
 */
#include "platform/canvas/Canvas.h"

#include "libs/core/CHandle.h"

#include <cairo.h>

#include <cstdlib>

namespace platform {
namespace {

using Surface = tovikcore::CHandle<cairo_surface_t, cairo_surface_destroy>;
using Painter = tovikcore::CHandle<cairo_t, cairo_destroy>;

// Cairo takes rows in memory order only, so a picture that is stored bottom row first comes out upside down.
Surface Wrap(const PixelView& inPicture)
{
    // Cairo wants the lowest address and a positive stride. With a negative step that address
    // belongs to the last row: for 3 rows, Row(2).
    const uint8_t* firstByte = inPicture.Row(inPicture.rowStep < 0 ? inPicture.height - 1 : 0);
    return Surface(cairo_image_surface_create_for_data(const_cast<uint8_t*>(firstByte), CAIRO_FORMAT_RGB24,
                                                       inPicture.width, inPicture.height,
                                                       static_cast<int>(std::abs(inPicture.rowStep))));
}

// A painter serves one call, because Cairo's errors are permanent.
Painter PaintOn(const PixelView& inCanvas)
{
    // The painter holds its own reference to the surface, so the temporary handle may go at once.
    // The pixels themselves are borrowed and must outlive the painter.
    return Painter(cairo_create(Wrap(inCanvas).get()));
}

void SetColor(cairo_t* ioPainter, const Color& inColor)
{
    cairo_set_source_rgba(ioPainter, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

cairo_font_extents_t SelectFont(cairo_t* ioPainter, const Font& inFont)
{
    cairo_select_font_face(ioPainter, inFont.family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(ioPainter, inFont.pixelSize);
    cairo_font_extents_t extents{};
    cairo_font_extents(ioPainter, &extents);
    return extents;
}

} // namespace

Canvas::Canvas(int32_t inWidth, int32_t inHeight)
    : mWidth(inWidth), mHeight(inHeight),
      mPixels(static_cast<size_t>(inWidth) * static_cast<size_t>(inHeight) * PixelView::kBytesPerPixel)
{}

void Canvas::FillRect(const Area& inArea, const Color& inColor)
{
    const Painter painter = PaintOn(GetPixels());
    SetColor(painter.get(), inColor);
    cairo_rectangle(painter.get(), inArea.left, inArea.top, inArea.width, inArea.height);
    cairo_fill(painter.get());
}

void Canvas::DrawPixels(const PixelView& inPicture, const Area& inArea)
{
    const Painter painter = PaintOn(GetPixels());
    const bool flipped = inPicture.rowStep < 0;
    // The path is set before the transform, so it stays in canvas pixels while the source below is
    // scaled.
    cairo_rectangle(painter.get(), inArea.left, inArea.top, inArea.width, inArea.height);
    // A flipped picture starts at the bottom edge and grows upwards. With top 10, height 20 and 2
    // rows, the scale is -10: memory row 0 covers 30 to 20, row 1 covers 20 to 10.
    cairo_translate(painter.get(), inArea.left, flipped ? inArea.Bottom() : inArea.top);
    cairo_scale(painter.get(), inArea.width / inPicture.width,
                (flipped ? -inArea.height : inArea.height) / inPicture.height);
    cairo_set_source_surface(painter.get(), Wrap(inPicture).get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(painter.get()), CAIRO_FILTER_BILINEAR);
    // Otherwise the outermost pixels would be filtered with transparency.
    cairo_pattern_set_extend(cairo_get_source(painter.get()), CAIRO_EXTEND_PAD);
    cairo_fill(painter.get());
}

Canvas::Area Canvas::MeasureText(const std::string& inText, const Font& inFont)
{
    const Painter painter = PaintOn(GetPixels());
    const cairo_font_extents_t font = SelectFont(painter.get(), inFont);
    cairo_text_extents_t text{};
    cairo_text_extents(painter.get(), inText.c_str(), &text);
    // The width is the advance, not the inked extent, so trailing spaces count.
    return {0, 0, text.x_advance, font.height};
}

void Canvas::DrawText(const std::string& inText, const Font& inFont, double inLeft, double inTop, const Color& inColor)
{
    const Painter painter = PaintOn(GetPixels());
    // Cairo places text by its baseline, so the ascent is added: top 10 with ascent 12 gives 22.
    // SelectFont also sets the font for cairo_show_text.
    cairo_move_to(painter.get(), inLeft, inTop + SelectFont(painter.get(), inFont).ascent);
    SetColor(painter.get(), inColor);
    cairo_show_text(painter.get(), inText.c_str());
}

PixelView Canvas::GetPixels() const
{
    return PixelView::TopRowFirst(mPixels.data(), mWidth, mHeight, ptrdiff_t{mWidth} * PixelView::kBytesPerPixel);
}

} // namespace platform
