#include "apps/encoder/BGRAToYUV420.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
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

void ConvertLuma(const uint8_t* inRow, int inFirst, int inEnd, uint8_t* __restrict outY)
{
    for (int x = inFirst; x < inEnd; ++x) {
        const uint32_t pixel = LoadPixel(inRow, x);
        outY[x] = kY.Apply(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, kLumaBlack, kFractionBits);
    }
}

// Samples inFirst to inEnd of a row; the first sample of a row has no left neighbour, and takes its own pixel.
void ConvertChroma(const uint8_t* inUpper, const uint8_t* inLower, int inFirst, int inEnd, uint8_t* __restrict outCb,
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
    if (inFirst == 0 && inEnd > 0)
        convert(0, 0);
    for (int sample = std::max(inFirst, 1); sample < inEnd; ++sample)
        convert(sample, 2 * sample - 1);
}

uint8_t* GetRow(AVFrame& inFrame, int inPlane, ptrdiff_t inY)
{
    return inFrame.data[inPlane] + inY * inFrame.linesize[inPlane];
}

void ConvertPortably(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    const int width = outFrame.width;
    for (int y = 0; y < outFrame.height; y += 2) {
        const uint8_t* upper = inTopRow + y * inPitch;
        ConvertLuma(upper, 0, width, GetRow(outFrame, 0, y));
        ConvertLuma(upper + inPitch, 0, width, GetRow(outFrame, 0, y + 1));
        ConvertChroma(upper, upper + inPitch, 0, width / 2, GetRow(outFrame, 1, y / 2), GetRow(outFrame, 2, y / 2));
    }
}

// The same sums, eight pixels to a vector. _mm256_madd_epi16 multiplies signed 16-bit pairs, so the channels are
// spread two to a 32-bit lane: blue and red, then green and alpha, whose weight is always 0.
constexpr int kPixelsPerVector = 8;
constexpr int kLumaPixelsPerStep = 2 * kPixelsPerVector;
constexpr int kChromaSamplesPerStep = kPixelsPerVector;

constexpr bool FitsMultiplier(int inWeight)
{
    return inWeight >= INT16_MIN && inWeight <= INT16_MAX;
}

// Luma's green weight alone is past the signed 16 bits. Green is weighed by 65536 less, and the 65536 added back as
// a shift, which is exact and shifts alpha out of the lane.
constexpr int kLumaGreenShift = 16;
constexpr int kLumaGreenTaken = 1 << kLumaGreenShift;
constexpr Weights kYLessGreen = [] {
    Weights weights = kY;
    weights.green -= kLumaGreenTaken;
    return weights;
}();

static_assert(FitsMultiplier(kYLessGreen.red) && FitsMultiplier(kYLessGreen.green) && FitsMultiplier(kYLessGreen.blue));
static_assert(FitsMultiplier(kCb.red) && FitsMultiplier(kCb.green) && FitsMultiplier(kCb.blue));
static_assert(FitsMultiplier(kCr.red) && FitsMultiplier(kCr.green) && FitsMultiplier(kCr.blue));

[[gnu::target("avx2")]] __m256i Pair(int inLow, int inHigh)
{
    return _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(inHigh) << 16 | (inLow & 0xFFFF)));
}

[[gnu::target("avx2")]] __m256i LoadPixels(const uint8_t* inRow, int inX)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inRow + sizeof(uint32_t) * inX));
}

[[gnu::target("avx2")]] __m256i BlueAndRed(__m256i inPixels)
{
    return _mm256_and_si256(inPixels, _mm256_set1_epi32(kEveryOtherByte));
}

[[gnu::target("avx2")]] __m256i GreenAndAlpha(__m256i inPixels)
{
    return _mm256_srli_epi16(inPixels, 8);
}

[[gnu::target("avx2")]] __m256i Weigh(__m256i inBlueAndRed, __m256i inGreenAndAlpha, const Weights& inWeights)
{
    return _mm256_add_epi32(_mm256_madd_epi16(inBlueAndRed, Pair(inWeights.blue, inWeights.red)),
                            _mm256_madd_epi16(inGreenAndAlpha, Pair(inWeights.green, 0)));
}

[[gnu::target("avx2")]] __m256i LumaSums(__m256i inPixels)
{
    const __m256i greenAndAlpha = GreenAndAlpha(inPixels);
    return _mm256_add_epi32(Weigh(BlueAndRed(inPixels), greenAndAlpha, kYLessGreen),
                            _mm256_slli_epi32(greenAndAlpha, kLumaGreenShift));
}

[[gnu::target("avx2")]] __m256i Round(__m256i inSums, int inOffset, int inShift)
{
    return _mm256_srai_epi32(_mm256_add_epi32(inSums, _mm256_set1_epi32((inOffset << inShift) + (1 << (inShift - 1)))),
                             inShift);
}

// Sixteen bytes: the eight values of inFirst, then the eight of inSecond, each known to lie in 0 to 255.
[[gnu::target("avx2")]] __m128i Narrow(__m256i inFirst, __m256i inSecond)
{
    const __m256i words = _mm256_packs_epi32(inFirst, inSecond);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    // Packing works within each half of the vector; this puts the four-byte groups back in order.
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

// inAhead is a row to fetch into the cache meanwhile: a picture fresh from another process is not in it, and the
// processor's own prefetching falls behind.
[[gnu::target("avx2")]] void ConvertLumaWithAVX2(const uint8_t* inRow, const uint8_t* inAhead, int inWidth,
                                                 uint8_t* outY)
{
    int x = 0;
    for (; x + kLumaPixelsPerStep <= inWidth; x += kLumaPixelsPerStep) {
        _mm_prefetch(reinterpret_cast<const char*>(inAhead + sizeof(uint32_t) * x), _MM_HINT_T0);
        const __m256i first = Round(LumaSums(LoadPixels(inRow, x)), kLumaBlack, kFractionBits);
        const __m256i second = Round(LumaSums(LoadPixels(inRow, x + kPixelsPerVector)), kLumaBlack, kFractionBits);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outY + x), Narrow(first, second));
    }
    ConvertLuma(inRow, x, inWidth, outY);
}

// Sixteen pixels of two rows, each channel summed down its column.
struct ColumnSums {
    __m256i blueAndRed[2], greenAndAlpha[2];
};

[[gnu::target("avx2")]] ColumnSums SumColumns(const uint8_t* inUpper, const uint8_t* inLower, int inX)
{
    ColumnSums sums;
    for (int half = 0; half < 2; ++half) {
        const __m256i upper = LoadPixels(inUpper, inX + half * kPixelsPerVector);
        const __m256i lower = LoadPixels(inLower, inX + half * kPixelsPerVector);
        sums.blueAndRed[half] = _mm256_add_epi16(BlueAndRed(upper), BlueAndRed(lower));
        sums.greenAndAlpha[half] = _mm256_add_epi16(GreenAndAlpha(upper), GreenAndAlpha(lower));
    }
    return sums;
}

// The order is part of the instruction, so it must be known when compiling.
template <int kOrder>
[[gnu::target("avx2")]] __m256i PickLanes(__m256i inFirst, __m256i inSecond)
{
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(inFirst), _mm256_castsi256_ps(inSecond), kOrder));
}

// The columns of the eight pixel pairs summed left, 2 x even, odd, two channels to a lane. The pairs are taken in
// the order that picking lanes leaves them, 0 1 4 5 2 3 6 7, and put in order at the end. Lane 0 of ioLeft holds
// the column left of the first pair; a row's first pair has none, and takes its own even column.
[[gnu::target("avx2")]] __m256i FilterColumns(__m256i inFirst, __m256i inSecond, bool inStartsRow, __m256i& ioLeft)
{
    const __m256i evens = PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(inFirst, inSecond);
    const __m256i odds = PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(inFirst, inSecond);
    const __m256i previousOdds = _mm256_permutevar8x32_epi32(odds, _mm256_setr_epi32(7, 0, 5, 2, 1, 4, 3, 6));
    const __m256i lefts = _mm256_blend_epi32(previousOdds, inStartsRow ? evens : ioLeft, 1);
    ioLeft = previousOdds; // Its lane 0 holds the last pair's odd column.
    const __m256i sums = _mm256_add_epi16(_mm256_add_epi16(lefts, odds), _mm256_add_epi16(evens, evens));
    return _mm256_permute4x64_epi64(sums, _MM_SHUFFLE(3, 1, 2, 0));
}

[[gnu::target("avx2")]] void ConvertChromaWithAVX2(const uint8_t* inUpper, const uint8_t* inLower, int inSamples,
                                                   uint8_t* outCb, uint8_t* outCr)
{
    constexpr int kShift = kFractionBits + kChromaSumBits;
    __m256i blueAndRedLeft = _mm256_setzero_si256(), greenAndAlphaLeft = _mm256_setzero_si256();
    int sample = 0;
    for (; sample + kChromaSamplesPerStep <= inSamples; sample += kChromaSamplesPerStep) {
        const ColumnSums columns = SumColumns(inUpper, inLower, 2 * sample);
        const __m256i blueAndRed =
            FilterColumns(columns.blueAndRed[0], columns.blueAndRed[1], sample == 0, blueAndRedLeft);
        const __m256i greenAndAlpha =
            FilterColumns(columns.greenAndAlpha[0], columns.greenAndAlpha[1], sample == 0, greenAndAlphaLeft);
        const __m256i cb = Round(Weigh(blueAndRed, greenAndAlpha, kCb), kChromaZero, kShift);
        const __m256i cr = Round(Weigh(blueAndRed, greenAndAlpha, kCr), kChromaZero, kShift);
        const __m128i bytes = Narrow(cb, cr);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outCb + sample), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outCr + sample), _mm_unpackhi_epi64(bytes, bytes));
    }
    ConvertChroma(inUpper, inLower, sample, inSamples, outCb, outCr);
}

[[gnu::target("avx2")]] void ConvertWithAVX2(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    const int width = outFrame.width;
    for (int y = 0; y < outFrame.height; y += 2) {
        const uint8_t* upper = inTopRow + y * inPitch;
        const uint8_t* nextUpper = y + 2 < outFrame.height ? upper + 2 * inPitch : upper;
        ConvertLumaWithAVX2(upper, nextUpper, width, GetRow(outFrame, 0, y));
        ConvertLumaWithAVX2(upper + inPitch, nextUpper + inPitch, width, GetRow(outFrame, 0, y + 1));
        ConvertChromaWithAVX2(upper, upper + inPitch, width / 2, GetRow(outFrame, 1, y / 2),
                              GetRow(outFrame, 2, y / 2));
    }
}

} // namespace

bool CanConvertWith(ConversionCode inCode)
{
    return inCode == ConversionCode::kPortable || __builtin_cpu_supports("avx2");
}

void ConvertBGRAToYUV420(ConversionCode inCode, const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    if (inCode == ConversionCode::kAVX2)
        ConvertWithAVX2(inTopRow, inPitch, outFrame);
    else
        ConvertPortably(inTopRow, inPitch, outFrame);
}

void ConvertBGRAToYUV420(const uint8_t* inTopRow, ptrdiff_t inPitch, AVFrame& outFrame)
{
    const ConversionCode code =
        CanConvertWith(ConversionCode::kAVX2) ? ConversionCode::kAVX2 : ConversionCode::kPortable;
    ConvertBGRAToYUV420(code, inTopRow, inPitch, outFrame);
}

} // namespace zorb
