#include "output/opengl/OverlayText.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

constexpr float kOverlayAlpha = 0.5f;
constexpr float kFaintestAlpha = 0.0625f;
constexpr double kMargin = 5;
// The room that is allowed for a line and for a character, in units of the scale.
constexpr double kLineHeight = 1.1;
constexpr double kCharacterWidth = 0.8;

// Lines count when they end in a newline; a text without any is fitted by its length alone.
double ChooseScale(SizeF inArea, std::string_view inText)
{
    size_t lines = 0, longest = 0, previous = 0;
    for (size_t at = inText.find('\n'); at != std::string_view::npos; at = inText.find('\n', at + 1)) {
        longest = std::max(longest, at - std::exchange(previous, at));
        ++lines;
    }
    if (lines == 0)
        return inArea.width / (double(inText.size()) * kCharacterWidth);
    return std::min(inArea.height / (double(lines) * kLineHeight), inArea.width / (double(longest) * kCharacterWidth));
}

} // namespace

void DrawTextLine(const TexturedFont& inFont, tovikcore::Point inPosition, std::string_view inText,
                  const platform::Color& inColor, float inScale)
{
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, kFaintestAlpha);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, -3); // in front of the surface that it is written on
    glColor4f(inColor.red, inColor.green, inColor.blue, inColor.alpha);
    inFont.DrawString({float(inPosition.x), float(inPosition.y)}, inScale, 0, inText);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_ALPHA_TEST);
}

void DrawFontOverlayText(const TexturedFont& inFont, SizeF inArea, std::string_view inText)
{
    const double scale = ChooseScale(inArea, inText);
    const double left = kMargin - inArea.width / 2;
    const double baseline = std::max(TruncateToPixel(inArea.height - scale), 0) - inArea.height / 2;
    const auto drawAt = [&](double inOffset, float inGrey) {
        DrawTextLine(inFont, {TruncateToPixel(left + inOffset), TruncateToPixel(baseline - inOffset)}, inText,
                     {inGrey, inGrey, inGrey, kOverlayAlpha}, float(scale));
    };

    glShadeModel(GL_FLAT);
    glPushAttrib(GL_CURRENT_BIT);
    glPushMatrix();
    glScaled(1, -1, 1);
    drawAt(scale / 10, 0);
    drawAt(0, 1);
    glPopMatrix();
    glPopAttrib();
}

void DrawShadedBox(float inRed, float inGreen, float inBlue, const tovikcore::RectT<float>& inBox)
{
    glShadeModel(GL_FLAT);
    glColor4f(inRed, inGreen, inBlue, kOverlayAlpha);
    glRectf(inBox.left, inBox.top, inBox.Right(), inBox.Bottom());
}

} // namespace NuvexaIF
