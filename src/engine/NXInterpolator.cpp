/*
 * Merges up to two colour tables into one grid and recolours pixels by interpolating in it. The
 * constructor starts from the identity grid, sends it through each table in turn, and keeps the
 * result as floats for ApplyToPixels and as bytes for GetBGRA8Table. When the result equals the
 * identity in bytes nothing is kept, so pixels stay untouched and the byte table comes from a
 * shared identity. The grid is padded past the last point of each axis, which lets a lookup read
 * the upper neighbour without a test.
 */
#include "engine/NXInterpolator.h"

#include "libs/core/Parallel.h"

#include <algorithm>
#include <span>

namespace NuvexaIF {
namespace {

// Blue, green, red and alpha, worked on as one vector.
using Padded3DInterpolationEntryF32 = float __attribute__((vector_size(4 * sizeof(float))));
using Color = Padded3DInterpolationEntryF32;

template <typename Channel>
struct Pixel {
    Channel blue, green, red, alpha;

    bool operator==(const Pixel&) const = default;
};

using FloatGrid = std::array<Color, NXInterpolator::kPointCount>;
using ByteGrid = std::array<Pixel<std::uint8_t>, NXInterpolator::kPointCount>;

// A point lies at blue * kBlueStep + green * kGreenStep + red. FillGrid takes an index apart by
// these steps and LookUp puts it together, so they must agree.
constexpr int kRedStep = 1;
constexpr int kGreenStep = NXInterpolator::kPointsPerAxis;
constexpr int kBlueStep = kGreenStep * kGreenStep;
constexpr int kLastPoint = ColorTable::kPointsPerAxis - 1;
constexpr float kMaxByte = 255.0f;

// Fills the grid from inColorAt(blue, green, red); the padding repeats the last point of each axis.
template <typename ColorAt>
void FillGrid(FloatGrid& outGrid, ColorAt inColorAt)
{
    for (int index = 0; index < NXInterpolator::kPointCount; ++index) {
        const auto point = [index](int inStep) {
            return std::min(index / inStep % NXInterpolator::kPointsPerAxis, kLastPoint);
        };
        outGrid[index] = inColorAt(point(kBlueStep), point(kGreenStep), point(kRedStep));
    }
}

void FillWithIdentity(FloatGrid& outGrid)
{
    // The points arrive as floats on purpose: 7 / 14 is then 0.5, where whole numbers would give
    // 0.
    FillGrid(outGrid, [](float inBlue, float inGreen, float inRed) {
        return Color{inBlue / kLastPoint, inGreen / kLastPoint, inRed / kLastPoint, 1.0f};
    });
}

// A channel as a position on the grid. The comparison also sends NaN to 0.
float ToGrid(float inValue)
{
    // With 15 points the last is 14, so 0.75 lands at 10.5, halfway between points 10 and 11.
    return (inValue > 0.0f ? std::min(inValue, 1.0f) : 0.0f) * kLastPoint;
}

float ToGrid(std::uint8_t inValue)
{
    return inValue * (kLastPoint / kMaxByte);
}

std::uint8_t ToByte(float inValue)
{
    // Expects 0 to 1, which the grid's colours keep to. Adding a half rounds to the nearest: 0.5
    // gives 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(inValue * kMaxByte + 0.5f);
}

Color Mix(Color inFrom, Color inTo, float inFraction)
{
    return inFrom * (1.0f - inFraction) + inTo * inFraction;
}

template <typename Channel>
Color LookUp(const FloatGrid& inGrid, Channel inBlue, Channel inGreen, Channel inRed)
{
    const float blue = ToGrid(inBlue);
    const float green = ToGrid(inGreen);
    const float red = ToGrid(inRed);
    const int blueIndex = static_cast<int>(blue);
    const int greenIndex = static_cast<int>(green);
    const int redIndex = static_cast<int>(red);
    // The lower corner of the cell around the colour. At full value an index is the last point,
    // and its upper neighbours are the padding.
    const Color* cell = &inGrid[blueIndex * kBlueStep + greenIndex * kGreenStep + redIndex];

    const auto alongGreen = [&](int inAt) { return Mix(cell[inAt], cell[inAt + kGreenStep], green - greenIndex); };
    const auto alongBlue = [&](int inAt) {
        return Mix(alongGreen(inAt), alongGreen(inAt + kBlueStep), blue - blueIndex);
    };
    // Eight corners become four along green, two along blue and one along red, which takes seven
    // mixes.
    return Mix(alongBlue(0), alongBlue(kRedStep), red - redIndex);
}

// Sends every colour of the grid on through inTable.
void Compose(FloatGrid& ioGrid, const ColorTable& inTable)
{
    const auto next = std::make_unique<FloatGrid>();
    FillGrid(*next, [&](int inBlue, int inGreen, int inRed) {
        constexpr int kSide = ColorTable::kPointsPerAxis;
        // The table has no padding, so its index uses 15 and not the grid's steps: blue 1, green
        // 2, red 3 is entry (1 * 15 + 2) * 15 + 3 = 258.
        const ColorTable::Entry& entry = inTable.entries[(inBlue * kSide + inGreen) * kSide + inRed];
        return Color{entry.blue / kMaxByte, entry.green / kMaxByte, entry.red / kMaxByte, 1.0f};
    });
    for (Color& color : ioGrid) {
        color = LookUp<float>(*next, color[0], color[1], color[2]);
    }
}

ByteGrid ToBytes(const FloatGrid& inGrid)
{
    ByteGrid bytes;
    std::ranges::transform(inGrid, bytes.begin(), [](Color inColor) {
        return Pixel<std::uint8_t>{ToByte(inColor[0]), ToByte(inColor[1]), ToByte(inColor[2]), UINT8_MAX};
    });
    return bytes;
}

const ByteGrid& GetIdentityBytes()
{
    // Built once, on first use; the language makes other threads wait until it is ready.
    static const ByteGrid sIdentity = [] {
        const auto grid = std::make_unique<FloatGrid>();
        FillWithIdentity(*grid);
        return ToBytes(*grid);
    }();
    return sIdentity;
}

void Store(Color inColor, Pixel<float>& ioPixel)
{
    // Alpha is read back from the pixel, since the grid's own alpha carries no information about
    // the picture.
    ioPixel = {inColor[0], inColor[1], inColor[2], ioPixel.alpha};
}

void Store(Color inColor, Pixel<std::uint8_t>& ioPixel)
{
    ioPixel = {ToByte(inColor[0]), ToByte(inColor[1]), ToByte(inColor[2]), ioPixel.alpha};
}

template <typename Channel>
void Recolor(const FloatGrid& inGrid, void* ioPixels, std::size_t inByteCount)
{
    // Bytes at the end that do not fill a pixel are left alone: 10 bytes of 8-bit pixels give 2
    // pixels and leave 2 bytes.
    const std::span pixels(static_cast<Pixel<Channel>*>(ioPixels), inByteCount / sizeof(Pixel<Channel>));

    // Half the processors: the decoders need the others.
    const int tasks = std::max(1, tovikcore::CPUCount() / 2);
    const auto recolorShare = [&](int inTask) {
        // Each share ends where the next begins, so no pixel is missed or done twice. Ten pixels
        // in 4 tasks split at 0, 2, 5, 7 and 10.
        const std::size_t begin = pixels.size() * inTask / tasks;
        const std::size_t end = pixels.size() * (inTask + 1) / tasks;
        for (Pixel<Channel>& pixel : pixels.subspan(begin, end - begin)) {
            Store(LookUp(inGrid, pixel.blue, pixel.green, pixel.red), pixel);
        }
    };
    tovikcore::ExecuteCPUBoundTaskOnAllProcessors(recolorShare, tasks);
}

} // namespace

struct NXInterpolator::Tables {
    FloatGrid floats;
    ByteGrid bytes;
};

std::shared_ptr<NXInterpolator> NXInterpolator::Create(const ColorTableRef& inFirst, const ColorTableRef& inSecond)
{
    // The tables are read only during construction, so the interpolator does not hold on to them.
    return std::make_shared<NXInterpolator>(inFirst.get(), inSecond.get());
}

NXInterpolator::NXInterpolator(const ColorTable* inFirst, const ColorTable* inSecond)
{
    if (!inFirst && !inSecond) {
        return;
    }
    auto tables = std::make_unique<Tables>();
    FillWithIdentity(tables->floats);
    // The order matters: the second table is looked up with the colours that the first one gave.
    for (const ColorTable* table : {inFirst, inSecond}) {
        if (table) {
            Compose(tables->floats, *table);
        }
    }
    tables->bytes = ToBytes(tables->floats);
    // Compared as bytes, so float differences too small to change a rounded byte count as no
    // change at all.
    if (tables->bytes != GetIdentityBytes()) {
        mTables = std::move(tables);
    }
}

NXInterpolator::~NXInterpolator() = default;

void NXInterpolator::ApplyToPixels(void* ioPixels, std::size_t inByteCount, NXChannelBitDepth inDepth) const
{
    // Other depths fall through both tests and leave the pixels as they are.
    if (mTables && inDepth == kNXDepth8u) {
        Recolor<std::uint8_t>(mTables->floats, ioPixels, inByteCount);
    } else if (mTables && inDepth == kNXDepth32f) {
        Recolor<float>(mTables->floats, ioPixels, inByteCount);
    }
}

const std::uint8_t* NXInterpolator::GetBGRA8Table() const
{
    // A table of its own lasts as long as this object, the shared identity until the process ends.
    // Either way it includes the padding points.
    return reinterpret_cast<const std::uint8_t*>((mTables ? mTables->bytes : GetIdentityBytes()).data());
}

} // namespace NuvexaIF
