/*
 * Tests two fonts for overlay text. The first test renders one letter with OpenGL and compares
 * where its ink falls with the measured extent; the second reads the grid font's file directly and
 * needs no device. Both judge the glyphs by the position of their ink, not by exact pixels, so a
 * redrawn glyph still passes if its shape is sound.
 */
#include "output/opengl/GLStartup.h"
#include "output/opengl/GLTarget.h"
#include "output/opengl/TexturedFont.h"
#include "platform/glcontext/GLContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace NuvexaIF {
namespace {

TEST(OverlayFont, DrawsUprightInsideWhatItMeasures)
{
    constexpr int kSide = 64;
    constexpr float kScale = 40, kPen = 10;
    const auto context = CreateCheckedContext();
    ASSERT_TRUE(context);
    const auto target = GLTarget::Create(kSide, kSide);
    target->BindFramebuffer();
    glViewport(0, 0, kSide, kSide);
    // One unit is one pixel with the origin at the bottom left, as glReadPixels returns its rows,
    // so pen positions and indices into the ink agree without a flip.
    glOrtho(0, kSide, 0, kSide, -1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);

    const auto font = TexturedFont::CreateBuiltIn();
    const uint8_t garbage[64] = {0xFF, 't', 'x', 'f', 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    // Besides being refused, the bad data must leave the built-in font usable, since the next line
    // draws with it.
    EXPECT_FALSE(font->LoadFromMemory(garbage));
    font->DrawString({kPen, kPen}, kScale, 0, "L");
    uint8_t ink[kSide][kSide];
    glReadPixels(0, 0, kSide, kSide, GL_RED, GL_UNSIGNED_BYTE, ink);

    const TexturedFont::Extent extent = font->Measure("L", kScale, 0);
    int corners[2][2] = {};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The pixel's centre as a fraction of the measured box, which is relative to the pen:
            // 0 at the left edge and 1 at the right.
            const float right = (x + 0.5f - kPen - extent.minX) / (extent.maxX - extent.minX);
            const float up = (y + 0.5f - kPen - extent.minY) / (extent.maxY - extent.minY);
            if (right < 0 || right > 1 || up < 0 || up > 1)
                ASSERT_EQ(ink[y][x], 0) << x << ", " << y;
            else
                corners[up > 0.5f][right > 0.5f] += ink[y][x];
        }
    }
    // An L has nothing at its top right, whereas a flipped, mirrored or half-turned one would. The
    // foot makes the bottom left heavier than the top left.
    EXPECT_EQ(corners[1][1], 0);
    EXPECT_GT(corners[0][0], corners[1][0]);
    EXPECT_GT(corners[0][1], 0);
}

// The Direct3D 11 device's font: 16 x 16 cells of 16 x 16 texels after the file's header, one cell for each code.
TEST(OverlayFont, TheGridFontKeepsTheAccentsAboveItsCapitals)
{
    constexpr int kHeaderBytes = 128, kSide = 256, kCell = 16;
    std::ifstream file(NUVEXA_DEFAULT_FONT, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), size_t{kHeaderBytes + kSide * kSide});
    // The first row of the code's cell with ink; the height of a cell for an empty one.
    const auto topOfInk = [&](unsigned char inCode) {
        for (int row = 0; row < kCell; ++row) {
            for (int column = 0; column < kCell; ++column) {
                // The high four bits of the code choose the row of cells and the low four the
                // column: 0xC0 is in row 12, column 0, so its cell starts at y = 192, x = 0.
                const int y = inCode / 16 * kCell + row, x = inCode % 16 * kCell + column;
                if (bytes[size_t{kHeaderBytes} + y * kSide + x] != 0)
                    return row;
            }
        }
        return kCell;
    };

    // Latin-1 capitals from 0xC0, each with the letter that it adds an accent to.
    const std::string_view kBases = "AAAAAAxxEEEEIIIIxNOOOOOxxUUUUY";
    for (size_t i = 0; i < kBases.size(); ++i) {
        if (kBases[i] == 'x')
            continue;
        const auto accented = static_cast<unsigned char>(0xC0 + i);
        // Rows count downward, so the accented letter must begin in a smaller row than its base.
        EXPECT_LT(topOfInk(accented), topOfInk(kBases[i])) << "code " << int(accented);
    }
    // These need only some ink in their cells, as an empty cell gives 16. The unsigned type keeps
    // codes such as 0xE7 from turning negative.
    for (const unsigned char code : std::string_view("gjpqy|\xE7\xFD\xFE"))
        EXPECT_LT(topOfInk(code), kCell) << "code " << int(code);
}

} // namespace

} // namespace NuvexaIF
