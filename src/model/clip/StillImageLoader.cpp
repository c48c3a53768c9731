/*
 * Turns an image file into an upright frame with four bytes a pixel. LoadStillImage decodes the
 * file, looks up how the stored picture is turned, copies it pixel by pixel into the requested row
 * order, and halves the result when it is very large. A failure to decode or to create a frame
 * comes out as null.
 */
#include "model/clip/StillImageLoader.h"

#include "model/clip/NXStillFrame.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/Image.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

constexpr int kLargestUnhalvedSide = 4096;
constexpr int kBytesPerPixel = 4;

// How to find a pixel of the upright picture in the stored one: swap its coordinates, then mirror them.
struct Orientation {
    bool swapAxes = false;
    bool mirrorX = false;
    bool mirrorY = false;
};

// By EXIF value.
constexpr Orientation kOrientations[] = {
    {},
    {},
    {.mirrorX = true},
    {.mirrorX = true, .mirrorY = true},
    {.mirrorY = true},
    {.swapAxes = true},
    {.swapAxes = true, .mirrorY = true},
    {.swapAxes = true, .mirrorX = true, .mirrorY = true},
    {.swapAxes = true, .mirrorX = true},
};

bool IsJPEG(const std::u16string& inExtension)
{
    return inExtension == u".jpg" || inExtension == u".jpeg";
}

// Files other than JPEG are taken as upright without looking for a tag. Values 0 and 1 both mean
// upright, and a value past the end of the table is treated the same way.
Orientation ReadOrientation(const tovikcore::File& inFile)
{
    const int value = IsJPEG(inFile.GetExtension(true)) ? platform::ReadExifOrientation(inFile.UTF8Path()) : 0;
    return value < std::ssize(kOrientations) ? kOrientations[value] : Orientation{};
}

std::shared_ptr<NXStillFrame> MakeUprightFrame(const platform::Image& inImage, Orientation inOrientation,
                                               RowOrder inRowOrder)
{
    // Swapped axes exchange the sides, so a stored 3 x 2 picture becomes 2 x 3.
    const int width = inOrientation.swapAxes ? inImage.height : inImage.width;
    const int height = inOrientation.swapAxes ? inImage.width : inImage.height;
    auto frame = NXStillFrame::Create(tovikmediatypes::VideoFrameLayout{.width = width, .height = height});
    if (!frame)
        return nullptr;

    // The stored pixel of the upright top left corner, and the steps from there to the right and down.
    const std::ptrdiff_t stride = inImage.width;
    const std::ptrdiff_t corner =
        (inOrientation.mirrorX ? stride - 1 : 0) + (inOrientation.mirrorY ? (inImage.height - 1) * stride : 0);
    std::ptrdiff_t right = inOrientation.mirrorX ? -1 : 1;
    std::ptrdiff_t down = inOrientation.mirrorY ? -stride : stride;
    // Stored pixels 0 1 2 / 3 4 5 with EXIF value 6 give corner 3, right 1 and down -3. After the
    // swap, right is -3 and down is 1, so the upright rows read 3 0, 4 1 and 5 2.
    if (inOrientation.swapAxes)
        std::swap(right, down);

    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(frame->GetRow(inRowOrder == RowOrder::kTopDown ? y : height - 1 - y));
        for (int x = 0; x < width; ++x)
            row[x] = inImage.pixels[corner + y * down + x * right];
    }
    return frame;
}

// A 2 x 2 box filter that drops an odd last row or column. A side of one pixel stays.
std::shared_ptr<NXStillFrame> Halve(const NXStillFrame& inFrame)
{
    const tovikmediatypes::VideoFrameHeader& full = inFrame.GetHeader();
    const int width = std::max(full.width / 2, 1);
    const int height = std::max(full.height / 2, 1);
    auto half = NXStillFrame::Create(tovikmediatypes::VideoFrameLayout{.width = width, .height = height});
    if (!half)
        return nullptr;

    // In a picture one pixel wide the right neighbour is the pixel itself, which keeps the read
    // inside the row. The std::min below does the same for a height of one.
    const int next = full.width > 1 ? kBytesPerPixel : 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* first = inFrame.GetRow(2 * y);
        const std::uint8_t* second = inFrame.GetRow(std::min(2 * y + 1, full.height - 1));
        std::uint8_t* out = half->GetRow(y);
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < kBytesPerPixel; ++channel) {
                // The average rounds down: 10, 11, 11 and 11 add up to 43 and give 10.
                const int at = 2 * x * kBytesPerPixel + channel;
                *out++ = static_cast<std::uint8_t>((first[at] + first[at + next] + second[at] + second[at + next]) / 4);
            }
        }
    }
    return half;
}

} // namespace

bool IsStillImage(const tovikcore::File& inFile)
{
    const std::u16string extension = inFile.GetExtension(true);
    return IsJPEG(extension) || extension == u".tif" || extension == u".png";
}

std::shared_ptr<NXStillFrame> LoadStillImage(const tovikcore::File& inFile, RowOrder inRowOrder)
{
    const std::optional<platform::Image> image = platform::DecodeImage(inFile.UTF8Path());
    if (!image)
        return nullptr;
    const auto frame = MakeUprightFrame(*image, ReadOrientation(inFile), inRowOrder);
    // The longer side is the same before and after turning, so the stored size will do. Exactly
    // 4096 stays whole, and halving happens once: 10000 becomes 5000, not less.
    return frame && std::max(image->width, image->height) > kLargestUnhalvedSide ? Halve(*frame) : frame;
}

} // namespace NuvexaIF
