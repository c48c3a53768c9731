/*
 * Turns the top-left 225 by 15 pixels of an image into a colour table of 3375 entries, written row
 * by row from left to right.
 */
#include "model/look/LookTable.h"

#include "model/clip/NXStillFrame.h"

namespace NuvexaIF {

ColorTableRef MakeLookTable(const NXStillFrame& inImage, LookImage inSource)
{
    constexpr int kRows = ColorTable::kPointsPerAxis;
    constexpr int kColumns = kRows * kRows;
    const bool isRGB = inSource == LookImage::kHostPixels;
    const std::size_t pixelSize = isRGB ? 3 : 4;

    const tovikmediatypes::VideoFrameHeader& header = inImage.GetHeader();
    // Row length and height are checked before any pixel is read: a row needs 675 bytes as RGB,
    // 900 as BGRA.
    if (header.width < kColumns || header.height < kRows || !header.pixelFormat.properties.IsPacked() ||
        header.rowBytes < kColumns * pixelSize)
        return nullptr;

    auto table = std::make_shared<ColorTable>();
    auto entry = table->entries.begin();
    for (int row = 0; row < kRows; ++row) {
        // For host pixels in an image of height 20, row 0 reads stored row 19 and row 14 reads
        // stored row 5.
        const std::uint8_t* pixel = inImage.GetRow(isRGB ? header.height - 1 - row : row);
        for (int column = 0; column < kColumns; ++column, pixel += pixelSize) {
            *entry++ = isRGB ? ColorTable::Entry{pixel[0], pixel[1], pixel[2]}
                             : ColorTable::Entry{pixel[2], pixel[1], pixel[0]};
        }
    }
    return table;
}

} // namespace NuvexaIF
