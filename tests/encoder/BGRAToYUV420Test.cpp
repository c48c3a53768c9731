#include "apps/encoder/BGRAToYUV420.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace nuvexatest {
namespace {

using zorb::ConversionCode;

constexpr int kChannels = 4;
constexpr uint8_t kUntouched = 0xA5;

// BGRA, top row first, each row but the last followed by a few bytes that belong to no pixel, so that a read past the
// picture's end is out of bounds.
struct Picture {
    int width, height;
    std::vector<uint8_t> bytes;

    ptrdiff_t GetPitch() const { return ptrdiff_t{kChannels} * width + 12; }
    const uint8_t* GetPixel(int inX, int inY) const { return bytes.data() + inY * GetPitch() + kChannels * inX; }
};

template <typename MakeByte>
Picture MakePicture(int inWidth, int inHeight, MakeByte inMakeByte)
{
    Picture picture{inWidth, inHeight, {}};
    picture.bytes.resize(picture.GetPitch() * (inHeight - 1) + kChannels * inWidth);
    for (size_t i = 0; i < picture.bytes.size(); ++i)
        picture.bytes[i] = inMakeByte(i);
    return picture;
}

Picture MakeNoise(int inWidth, int inHeight, unsigned inSeed)
{
    std::mt19937 random(inSeed);
    return MakePicture(inWidth, inHeight, [&](size_t) { return static_cast<uint8_t>(random()); });
}

// The three planes, with every byte of each row, padding included, and every byte a conversion left alone marked.
struct Planes {
    std::vector<uint8_t> bytes[3];
    int pitches[3];
};

Planes Convert(ConversionCode inCode, const uint8_t* inTopRow, ptrdiff_t inPitch, int inWidth, int inHeight)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = inWidth;
    frame->height = inHeight;
    EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
    const int rows[3] = {inHeight, inHeight / 2, inHeight / 2};
    for (int plane = 0; plane < 3; ++plane)
        std::memset(frame->data[plane], kUntouched, size_t(frame->linesize[plane]) * rows[plane]);

    zorb::ConvertBGRAToYUV420(inCode, inTopRow, inPitch, *frame);

    Planes planes;
    for (int plane = 0; plane < 3; ++plane) {
        planes.pitches[plane] = frame->linesize[plane];
        planes.bytes[plane].assign(frame->data[plane],
                                   frame->data[plane] + size_t(frame->linesize[plane]) * rows[plane]);
    }
    av_frame_free(&frame);
    return planes;
}

Planes Convert(ConversionCode inCode, const Picture& inPicture)
{
    return Convert(inCode, inPicture.bytes.data(), inPicture.GetPitch(), inPicture.width, inPicture.height);
}

// The studio-range BT.709 formula in fixed point with 16 fraction bits: each weight rounded, the green one taking
// what is left of the row's total so that greys come out exact, and the sums rounded half up.
struct Row {
    Row(double inScale, double inRed, double inBlue, double inTotal)
        : red(std::lround(inScale * inRed * 65536)), blue(std::lround(inScale * inBlue * 65536)),
          green(std::lround(inScale * inTotal * 65536) - red - blue)
    {}

    int red, blue, green;
};

constexpr double kRed = 0.2126, kBlue = 0.0722;
const Row kLuma(219.0 / 255, kRed, kBlue, 1);
const Row kBlueDifference(112.0 / 255, -kRed / (1 - kBlue), 1, 0);
const Row kRedDifference(112.0 / 255, 1, -kBlue / (1 - kRed), 0);

int Weigh(const Row& inRow, int inRed, int inGreen, int inBlue, int inOffset, int inShift)
{
    return (inRow.red * inRed + inRow.green * inGreen + inRow.blue * inBlue + (inOffset << inShift) +
            (1 << (inShift - 1))) >>
           inShift;
}

int Luma(const Picture& inPicture, int inX, int inY)
{
    const uint8_t* pixel = inPicture.GetPixel(inX, inY);
    return Weigh(kLuma, pixel[2], pixel[1], pixel[0], 16, 16);
}

// A chroma sample lies left, between two rows: its pixel pair and the columns on either side, weighed 1 2 1 across
// and 1 1 down, so that the sums carry 3 more fraction bits. The left edge repeats its column.
std::array<std::pair<int, int>, 3> GetTaps(int inSample)
{
    const int x = 2 * inSample;
    return {{{std::max(x - 1, 0), 1}, {x, 2}, {x + 1, 1}}};
}

int Chroma(const Row& inRow, const Picture& inPicture, int inSample, int inRowPair)
{
    int sums[3] = {};
    for (const auto& [column, weight] : GetTaps(inSample)) {
        for (int y = 2 * inRowPair; y < 2 * inRowPair + 2; ++y) {
            for (int channel = 0; channel < 3; ++channel)
                sums[channel] += weight * inPicture.GetPixel(column, y)[channel];
        }
    }
    return Weigh(inRow, sums[2], sums[1], sums[0], 128, 19);
}

// Luma for every pixel; chroma for every whole pixel pair, and an odd width's last column untouched.
void ExpectOracle(const Picture& inPicture, const Planes& inPlanes, const std::string& inWhat)
{
    int faults = 0;
    const auto expect = [&](int inPlane, int inX, int inY, int inValue) {
        const int actual = inPlanes.bytes[inPlane][size_t(inY) * inPlanes.pitches[inPlane] + inX];
        if (actual != inValue && ++faults <= 5)
            ADD_FAILURE() << inWhat << ": plane " << inPlane << " at " << inX << "," << inY << " is " << actual
                          << ", not " << inValue;
    };
    for (int y = 0; y < inPicture.height; ++y) {
        for (int x = 0; x < inPicture.width; ++x)
            expect(0, x, y, Luma(inPicture, x, y));
    }
    for (int y = 0; y < inPicture.height / 2; ++y) {
        for (int x = 0; x < inPicture.width / 2; ++x) {
            expect(1, x, y, Chroma(kBlueDifference, inPicture, x, y));
            expect(2, x, y, Chroma(kRedDifference, inPicture, x, y));
        }
        if (inPicture.width % 2 != 0) {
            expect(1, inPicture.width / 2, y, kUntouched);
            expect(2, inPicture.width / 2, y, kUntouched);
        }
    }
    EXPECT_EQ(faults, 0) << inWhat;
}

std::vector<ConversionCode> GetCodes()
{
    std::vector<ConversionCode> codes{ConversionCode::kPortable};
    if (zorb::CanConvertWith(ConversionCode::kAVX2))
        codes.push_back(ConversionCode::kAVX2);
    return codes;
}

// Every form against the oracle, and against the portable one on every byte of the planes, padding included.
void ExpectExact(const Picture& inPicture, const std::string& inWhat)
{
    const Planes reference = Convert(ConversionCode::kPortable, inPicture);
    for (const ConversionCode code : GetCodes()) {
        const std::string what = inWhat + ", code " + std::to_string(static_cast<int>(code));
        const Planes planes = Convert(code, inPicture);
        ExpectOracle(inPicture, planes, what);
        for (int plane = 0; plane < 3; ++plane)
            EXPECT_TRUE(planes.bytes[plane] == reference.bytes[plane]) << what << ", plane " << plane;
    }
}

TEST(BGRAToYUV420, EveryFormGivesTheOraclesBytesForNoise)
{
    if (!zorb::CanConvertWith(ConversionCode::kAVX2))
        std::cerr << "Only the portable form runs on this processor.\n";
    unsigned seed = 1;
    // Every width up to past two steps of the widest loop, so that each length of remainder is met.
    for (int width = 1; width <= 70; ++width) {
        for (const int height : {2, 4})
            ExpectExact(MakeNoise(width, height, seed++), std::to_string(width) + "x" + std::to_string(height));
    }
    for (const int width : {1918, 1920})
        ExpectExact(MakeNoise(width, 1080, seed++), std::to_string(width) + "x1080");
}

TEST(BGRAToYUV420, EveryFormGivesTheOraclesBytesForExtremes)
{
    std::mt19937 random(7);
    const struct {
        const char* name;
        std::function<uint8_t(size_t)> makeByte;
    } patterns[] = {
        {"black", [](size_t) { return 0; }},
        {"white", [](size_t) { return 255; }},
        {"alternating bytes", [](size_t inIndex) { return inIndex % 2 ? 255 : 0; }},
        {"alternating pixels", [](size_t inIndex) { return inIndex / kChannels % 2 ? 255 : 0; }},
        {"channels at 0 or 255", [&](size_t) { return random() % 2 ? 255 : 0; }},
    };
    for (const auto& pattern : patterns) {
        for (const int width : {2, 33, 1920})
            ExpectExact(MakePicture(width, 4, pattern.makeByte),
                        pattern.name + std::string(" ") + std::to_string(width));
    }

    // Black and white are the range's ends, with neutral chroma.
    for (const auto& [byte, luma] : {std::pair{0, 16}, {255, 235}}) {
        for (const ConversionCode code : GetCodes()) {
            const Planes planes = Convert(code, MakePicture(34, 2, [&](size_t) { return byte; }));
            EXPECT_EQ(planes.bytes[0][33], luma);
            EXPECT_EQ(planes.bytes[1][16], 128);
            EXPECT_EQ(planes.bytes[2][16], 128);
        }
    }
}

// Pictures stored bottom row first come as their last row and a negative pitch.
TEST(BGRAToYUV420, EveryFormReadsUpwardRows)
{
    const Picture picture = MakeNoise(1918, 6, 3);
    Picture flipped = picture;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(flipped.bytes.data() + y * picture.GetPitch(), picture.GetPixel(0, picture.height - 1 - y),
                    size_t{kChannels} * picture.width);
    for (const ConversionCode code : GetCodes()) {
        const Planes planes =
            Convert(code, flipped.GetPixel(0, picture.height - 1), -flipped.GetPitch(), picture.width, picture.height);
        ExpectOracle(picture, planes, "code " + std::to_string(static_cast<int>(code)));
    }
}

// The oracle's fixed point stays within rounding of the formula in real numbers.
TEST(BGRAToYUV420, TheOracleIsTheStudioRangeFormula)
{
    const Picture picture = MakeNoise(64, 64, 5);
    const auto studio = [](double inRed, double inGreen, double inBlue) {
        const double luma = kRed * inRed + (1 - kRed - kBlue) * inGreen + kBlue * inBlue;
        return std::array{16 + 219 / 255.0 * luma, 128 + 112 / 255.0 * (inBlue - luma) / (1 - kBlue),
                          128 + 112 / 255.0 * (inRed - luma) / (1 - kRed)};
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* pixel = picture.GetPixel(x, y);
            EXPECT_NEAR(Luma(picture, x, y), studio(pixel[2], pixel[1], pixel[0])[0], 0.51);
        }
    }
    for (int y = 0; y < picture.height / 2; ++y) {
        for (int x = 0; x < picture.width / 2; ++x) {
            double sums[3] = {};
            for (const auto& [column, weight] : GetTaps(x)) {
                for (const int row : {2 * y, 2 * y + 1}) {
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += weight * picture.GetPixel(column, row)[channel] / 8.0;
                }
            }
            const auto expected = studio(sums[2], sums[1], sums[0]);
            EXPECT_NEAR(Chroma(kBlueDifference, picture, x, y), expected[1], 0.51);
            EXPECT_NEAR(Chroma(kRedDifference, picture, x, y), expected[2], 0.51);
        }
    }
}

} // namespace
} // namespace nuvexatest
