/*
 * Lays text out byte by byte and draws it from a mipmapped coverage texture. Loading parses the
 * font, stores its glyphs and uploads the image. Measure and DrawString then walk the text with a
 * pen, both relying on ChooseGlyph for the shape and GetAdvance for the step, so that a glyph
 * takes the same width in both. Measuring works from the glyph table alone, while loading and
 * drawing need a current OpenGL context.
 */
#include "output/opengl/TexturedFont.h"

#include "resources/OverlayFont.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

constexpr float kFixedAdvance = 1.0f;
constexpr float kSpacing = 0.1f;
constexpr float kSpaceAdvance = 0.5f;
constexpr float kMeasuredLineHeight = 1.333f;

uint8_t OtherCase(uint8_t inCode)
{
    constexpr uint8_t kCaseBit = 'a' - 'A';
    const uint8_t lower = inCode | kCaseBit;
    // Setting the case bit folds both cases into one range test: 'A' is 65, becomes 97, passes,
    // and 65 ^ 32 gives 97. '[' becomes '{', fails, and is returned as it was.
    return lower >= 'a' && lower <= 'z' ? inCode ^ kCaseBit : inCode;
}

} // namespace

std::unique_ptr<TexturedFont> TexturedFont::CreateBuiltIn()
{
    auto font = std::make_unique<TexturedFont>();
    font->LoadFromMemory(resources::kOverlayFont);
    return font;
}

bool TexturedFont::LoadFromMemory(std::span<const uint8_t> inData)
{
    std::optional<TXFFont> font = TXFFont::Parse(inData);
    if (!font)
        return false;
    mGlyphs = font->glyphs;
    mGlyphs[' '].reset(); // spaces are laid out by rule
    mFixedWidth = false;
    UploadTexture(std::move(font->image));
    return true;
}

TexturedFont::Extent TexturedFont::Measure(std::string_view inText, float inScale, float inSlant) const
{
    Extent extent;
    Pen pen;
    // Reading the bytes as unsigned keeps codes above 127 usable as indices into the 256 glyphs,
    // where a signed char would go negative.
    for (const uint8_t code : inText) {
        if (code == '\n') {
            pen = {0, pen.y - kMeasuredLineHeight};
            continue;
        }
        if (code == ' ') {
            extent.maxX += kSpaceAdvance;
        } else if (const Glyph* glyph = ChooseGlyph(code)) {
            // A negative slant leans the tops to the left, so it widens the left edge, and a
            // positive one the right.
            extent.minX = std::min(extent.minX, pen.x + glyph->x0 + std::min(inSlant, 0.0f));
            extent.maxX = std::max(extent.maxX, pen.x + kSpacing + glyph->x1 + std::max(inSlant, 0.0f));
            extent.minY = std::min(extent.minY, pen.y + glyph->y0);
            extent.maxY = std::max(extent.maxY, pen.y + glyph->y1);
        }
        pen.x += GetAdvance(code);
    }
    return {extent.minX * inScale, extent.maxX * inScale, extent.minY * inScale, extent.maxY * inScale};
}

void TexturedFont::DrawString(Pen inPen, float inScale, float inSlant, std::string_view inText) const
{
    // Saves the active unit, the binding, the environment mode and the enables, which the lines
    // below change, for glPopAttrib to restore.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture.Get());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    Pen pen = inPen;
    for (const uint8_t code : inText) {
        if (code == '\n')
            pen = {inPen.x, pen.y - inScale};
        else
            DrawGlyph(pen, inScale, inSlant, code);
    }
    glPopAttrib();
}

void TexturedFont::UploadTexture(CoverageImage inImage)
{
    mTexture = GLTexture::Create();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture.Get());
    // Rows are packed without padding. With the default alignment of 4, a level 2 texels wide
    // would be read as if each row took 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (GLint level = 0;; ++level, inImage = inImage.Halved()) {
        // An intensity is both the luminance and the alpha.
        glTexImage2D(GL_TEXTURE_2D, level, GL_INTENSITY8, inImage.width, inImage.height, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, inImage.texels.data());
        if (inImage.texels.size() == 1)
            break;
    }
    SetTextureSampling(GL_TEXTURE_2D, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

const Glyph* TexturedFont::ChooseGlyph(uint8_t inCode) const
{
    const auto& glyph = mGlyphs[mGlyphs[inCode] ? inCode : OtherCase(inCode)];
    return glyph && inCode != ' ' ? &*glyph : nullptr;
}

float TexturedFont::GetAdvance(uint8_t inCode) const
{
    // With a fixed width a glyph steps 1.0 + 0.1 = 1.1 ascents. A code without a glyph steps 0, so
    // it leaves no gap.
    if (const Glyph* glyph = ChooseGlyph(inCode))
        return (mFixedWidth ? kFixedAdvance : glyph->advance) + kSpacing;
    return inCode == ' ' ? kSpaceAdvance : 0;
}

void TexturedFont::DrawGlyph(Pen& ioPen, float inScale, float inSlant, uint8_t inCode) const
{
    if (const Glyph* glyph = ChooseGlyph(inCode)) {
        const auto corner = [&](float inS, float inT, float inX, float inY) {
            glTexCoord2f(inS, inT);
            glVertex2f(ioPen.x + inScale * inX, ioPen.y + inScale * inY);
        };
        glBegin(GL_TRIANGLE_STRIP);
        corner(glyph->s0, glyph->t0, glyph->x0, glyph->y0);
        corner(glyph->s0, glyph->t1, glyph->x0 + inSlant, glyph->y1);
        corner(glyph->s1, glyph->t0, glyph->x1, glyph->y0);
        corner(glyph->s1, glyph->t1, glyph->x1 + inSlant, glyph->y1);
        glEnd();
    }
    ioPen.x += GetAdvance(inCode) * inScale;
}

} // namespace NuvexaIF
