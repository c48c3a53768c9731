#include "apps/encoder/BGRAToYUV420.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>

namespace zorb {
namespace {

constexpr int kFractionBits = 16;
constexpr double kRedShare = 0.2126;
constexpr double kBlueShare = 0.0722;
constexpr int kLumaBlack = 16;
constexpr int kChromaZero = 128;

// A chroma sample sums two rows of three pixels, the middle one twice.
constexpr int kChromaSumBits = 3;

constexpr int Fixed(double inValue)
{
    return static_cast<int>(inValue * (1 << kFractionBits) + (inValue < 0 ? -0.5 : 0.5));
}

// Green takes what the other two leave of inTotal, so that greys come out exact.
struct Weights {
    constexpr Weights(double inScale, double inRed, double inBlue, double inTotal)
        : red(Fixed(inScale * inRed)), blue(Fixed(inScale * inBlue)), green(Fixed(inScale * inTotal) - red - blue)
    {}

    constexpr uint8_t Apply(int inRed, int inGreen, int inBlue, int inOffset, int inShift) const
    {
        return (red * inRed + green * inGreen + blue * inBlue + (inOffset << inShift) + (1 << (inShift - 1))) >>
               inShift;
    }

    int red, blue, green;
};

constexpr Weights kY(219.0 / 255, kRedShare, kBlueShare, 1);
constexpr Weights kCb(112.0 / 255, -kRedShare / (1 - kBlueShare), 1, 0);
constexpr Weights kCr(112.0 / 255, 1, -kBlueShare / (1 - kRedShare), 0);

constexpr uint32_t kEveryOtherByte = 0x00FF00FF;

// Pixels are taken as whole words, and their channels summed two to a word, because that is what vectorises.
uint32_t LoadPixel(const uint8_t* inRow, int inX)
{
    uint32_t pixel;
    std::memcpy(&pixel, inRow + sizeof pixel * inX, sizeof pixel);
    return pixel;
}

void ConvertLuma(const uint8_t* inRow, int inWidth, uint8_t* __restrict outY)
{
    for (int x = 0; x < inWidth; ++x) {
        const uint32_t pixel = LoadPixel(inRow, x);
        outY[x] = kY.Apply(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, kLumaBlack, kFractionBits);
    }
}

void ConvertChroma(const uint8_t* inUpper, const uint8_t* inLower, int inWidth, uint8_t* __restrict outCb,
                   uint8_t* __restrict outCr)
{
    const auto convert = [&](int inSample, int inLeft) {
        const auto sum = [&](int inShift) {
            const auto column = [&](int inX) {
                return (LoadPixel(inUpper, inX) >> inShift & kEveryOtherByte) +
                       (LoadPixel(inLower, inX) >> inShift & kEveryOtherByte);
            };
            return column(inLeft) + 2 * column(2 * inSample) + column(2 * inSample + 1);
        };
        const uint32_t redAndBlue = sum(0);
        const int red = redAndBlue >> 16, green = sum(8) & 0xFFFF, blue = redAndBlue & 0xFFFF;
        outCb[inSample] = kCb.Apply(red, green, blue, kChromaZero, kFractionBits + kChromaSumBits);
        outCr[inSample] = kCr.Apply(red, green, blue, kChromaZero, kFractionBits + kChromaSumBits);
    };
    convert(0, 0);
    for (int sample = 1; sample < inWidth / 2; ++sample)
        convert(sample, 2 * sample - 1);
}

void Convert(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    const auto row = [&](int inPlane, ptrdiff_t inY) {
        return outFrame.data[inPlane] + inY * outFrame.linesize[inPlane];
    };
    for (int y = 0; y < outFrame.height; y += 2) {
        const uint8_t* upper = inTopRow + y * inPitch;
        ConvertLuma(upper, outFrame.width, row(0, y));
        ConvertLuma(upper + inPitch, outFrame.width, row(0, y + 1));
        ConvertChroma(upper, upper + inPitch, outFrame.width, row(1, y / 2), row(2, y / 2));
    }
}

[[gnu::target("avx2"), gnu::flatten]] void ConvertWithAVX2(const uint8_t* inTopRow, ptrdiff_t inPitch,
                                                           AVFrame& outFrame)
{
    Convert(inTopRow, inPitch, outFrame);
}

} // namespace

void ConvertBGRAToYUV420(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    if (__builtin_cpu_supports("avx2"))
        ConvertWithAVX2(inTopRow, inPitch, outFrame);
    else
        Convert(inTopRow, inPitch, outFrame);
}

} // namespace zorb
