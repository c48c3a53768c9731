/*
 * Turns a decoded picture into a BGRA frame, in bands of rows that are spread over the processors.
 * Within a band, ConvertRows takes one run of pixels after another through a Run: read as R'G'B'
 * and alpha, made linear and premultiplied where the frame's format wants it, then written at the
 * frame's depth. The bands share one Conversion, and each writes rows of the frame that no other
 * touches. The readers handle just the layouts that GetConvertibleFormat returns, so a picture has
 * to be brought to that format first.
 */
#include "libs/medialink/video/ColorConversion.h"

#include "libs/core/Parallel.h"

extern "C" {
#include <libavutil/csp.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Rows go through in runs that fit the first-level cache: read into floats from 0 to 1, adjusted, then written. Every
// loop is kept plain enough for the compiler to vectorise.
namespace vantrel {
namespace {

using namespace tovikmediatypes;

// Has to be even, so that each run starts on a whole chroma sample where chroma is halved
// horizontally.
constexpr int kRunLength = 512;
constexpr int kPixelsPerBand = 1 << 19;
constexpr float kMax8u = 255;
// White is 32768, not 32767, and still fits the uint16_t that it is written to.
constexpr float kMax15u = 32768;

struct Run {
    int length;
    alignas(64) float blue[kRunLength];
    alignas(64) float green[kRunLength];
    alignas(64) float red[kRunLength];
    alignas(64) float alpha[kRunLength];
    // A full run at half width needs 256 samples, one more to interpolate towards, and one slot
    // for the repeated sample: 258.
    alignas(64) float chroma[kRunLength / 2 + 2];
};

// The equations from a picture's samples to R'G'B'.
struct YCbCrMatrix {
    float black, lumaScale, neutral;
    float redByCr, greenByCb, greenByCr, blueByCb;

    static YCbCrMatrix Make(AVColorSpace inMatrix, bool inIsFullRange, int inDepth)
    {
        const AVLumaCoefficients& luma = *av_csp_luma_coeffs_from_avcsp(inMatrix);
        const double kr = av_q2d(luma.cr), kg = av_q2d(luma.cg), kb = av_q2d(luma.cb);
        // Levels are defined at 8 bits and scale with the depth, which must be at least 8. At 10
        // bits step is 4, so in limited range black is 64, neutral is 512 and white is 64 + 219 *
        // 4 = 940, which lumaScale takes to 1.
        const double step = 1 << (inDepth - 8);
        const double fullScale = (1 << inDepth) - 1;
        const double chromaScale = 1 / (inIsFullRange ? fullScale : 224 * step);
        // Red and blue follow from Cr and Cb directly. Green is what remains of Y = kr R + kg G +
        // kb B, hence its factors are those of red and blue times -kr / kg and -kb / kg.
        const double redByCr = 2 * (1 - kr) * chromaScale;
        const double blueByCb = 2 * (1 - kb) * chromaScale;
        return {.black = float(inIsFullRange ? 0 : 16 * step),
                .lumaScale = float(1 / (inIsFullRange ? fullScale : 219 * step)),
                .neutral = float(128 * step),
                .redByCr = float(redByCr),
                .greenByCb = float(-blueByCb * kb / kg),
                .greenByCr = float(-redByCr * kr / kg),
                .blueByCb = float(blueByCb)};
    }
};

// Borrows all but the matrix, so it must not outlive the ConvertToBGRA call that makes it.
struct Conversion {
    const AVFrame& picture;
    const AVPixFmtDescriptor& layout;
    YCbCrMatrix matrix;
    VideoFrameHeader& frame;
    bool readsAlpha; // otherwise the run stays opaque
    bool isByField;
};

// YCbCr can stand for colours outside the R'G'B' range. Later steps rely on 0 to 1: Linearize
// indexes a table by the value, and the integer writers would spill into other channels or wrap.
float ClampToUnit(float inValue)
{
    return std::min(std::max(inValue, 0.0f), 1.0f);
}

// The line size counts bytes, so the offset is applied before the cast. It may be negative, and
// the product is taken in ptrdiff_t so that large pictures do not overflow.
template <typename Sample>
const Sample* GetRow(const AVFrame& inPicture, int inPlane, int inRow)
{
    return reinterpret_cast<const Sample*>(inPicture.data[inPlane] + ptrdiff_t{inRow} * inPicture.linesize[inPlane]);
}

// The two chroma rows that a luma row lies between, and the weight of the nearer. Chroma halved vertically sits
// midway between its two luma rows, so the nearer row weighs three quarters; a picture by field keeps the rows of
// each field to itself.
struct ChromaRows {
    int nearer, farther;
    float nearerWeight;

    // Row 5 of a progressive picture lies between chroma rows 2 and 3, with 2 the nearer; row 4
    // takes 2 and 1. By field, row 5 is row 2 of the odd field, whose chroma rows 1 and 0 are rows
    // 3 and 1 of the plane. At the top and bottom both rows are the same.
    static ChromaRows Find(const Conversion& inConversion, int inRow)
    {
        if (inConversion.layout.log2_chroma_h == 0)
            return {inRow, inRow, 1};
        const int height = AV_CEIL_RSHIFT(inConversion.frame.height, 1);
        // With a single chroma row the odd field would have none, and its index would fall outside
        // the plane.
        const bool isByField = inConversion.isByField && height > 1;
        const int field = isByField ? inRow & 1 : 0;
        const int stride = isByField ? 2 : 1;
        const int row = isByField ? inRow >> 1 : inRow;
        const int last = (height - field - 1) / stride;
        // Fields can have unequal numbers of chroma rows: of three, the odd field has one, so luma
        // row 5 of six would otherwise ask for a second.
        const int nearer = std::min(row >> 1, last);
        const int farther = std::clamp(row & 1 ? nearer + 1 : nearer - 1, 0, last);
        return {nearer * stride + field, farther * stride + field, 0.75f};
    }
};

// Chroma halved horizontally is sited with the even pixels; an odd one takes the mean of its neighbours, and the last
// one, which has a single neighbour, repeats it.
template <typename Sample, int kPixelsPerChroma>
void ReadYCbCr(const Conversion& inConversion, int inRow, int inLeft, Run& __restrict ioRun)
{
    const YCbCrMatrix m = inConversion.matrix;
    const int length = ioRun.length;
    const int chromaLeft = inLeft / kPixelsPerChroma;
    const int chromaCount = (length + kPixelsPerChroma - 1) / kPixelsPerChroma;
    const int chromaWidth = (inConversion.frame.width + kPixelsPerChroma - 1) / kPixelsPerChroma;
    // Half-width chroma needs one sample beyond the run for its last odd pixel, unless the picture
    // ends there. At a width of 1920 the first run fetches 257 samples and the last, of 384
    // pixels, fetches 192.
    const int fetched = std::min(chromaCount + kPixelsPerChroma - 1, chromaWidth - chromaLeft);
    const ChromaRows rows = ChromaRows::Find(inConversion, inRow);
    const float fartherWeight = 1 - rows.nearerWeight;
    const Sample* luma = GetRow<Sample>(inConversion.picture, 0, inRow) + inLeft;

    // Each chroma plane is read into the channel that it weighs most in, at full width.
    for (const auto& [plane, channel] : {std::pair{1, ioRun.blue}, std::pair{2, ioRun.red}}) {
        const Sample* nearer = GetRow<Sample>(inConversion.picture, plane, rows.nearer) + chromaLeft;
        const Sample* farther = GetRow<Sample>(inConversion.picture, plane, rows.farther) + chromaLeft;
        float* __restrict chroma = kPixelsPerChroma == 1 ? channel : ioRun.chroma;
        if (rows.farther == rows.nearer) {
            for (int i = 0; i < fetched; ++i)
                chroma[i] = nearer[i] - m.neutral;
        } else {
            for (int i = 0; i < fetched; ++i)
                chroma[i] = nearer[i] * rows.nearerWeight + farther[i] * fartherWeight - m.neutral;
        }
        if constexpr (kPixelsPerChroma == 2) {
            // Matters at the right edge, where the last odd pixel would otherwise average with a
            // leftover value. Elsewhere the slot is not read.
            chroma[fetched] = chroma[fetched - 1];
            for (int i = 0; i < chromaCount; ++i) {
                channel[2 * i] = chroma[i];
                // An odd length makes this write one float past the run's pixels. It stays inside
                // the channel, as an odd length is at most 511.
                channel[2 * i + 1] = (chroma[i] + chroma[i + 1]) * 0.5f;
            }
        }
    }
    for (int x = 0; x < length; ++x) {
        const float y = (luma[x] - m.black) * m.lumaScale;
        // Blue and red hold Cb and Cr up to here, so both are taken out before the results
        // overwrite them.
        const float cb = ioRun.blue[x];
        const float cr = ioRun.red[x];
        ioRun.blue[x] = ClampToUnit(y + m.blueByCb * cb);
        ioRun.green[x] = ClampToUnit(y + m.greenByCb * cb + m.greenByCr * cr);
        ioRun.red[x] = ClampToUnit(y + m.redByCr * cr);
    }
    if (inConversion.readsAlpha) {
        const Sample* alpha = GetRow<Sample>(inConversion.picture, 3, inRow) + inLeft;
        // Alpha spans the full range of its depth even where luma is limited, so 255 is opaque at
        // 8 bits.
        const auto opaque = static_cast<float>((1 << inConversion.layout.comp[3].depth) - 1);
        for (int x = 0; x < length; ++x)
            ioRun.alpha[x] = ClampToUnit(alpha[x] / opaque);
    }
}

template <typename Sample>
void ReadBGRA(const Conversion& inConversion, int inRow, int inLeft, Run& __restrict ioRun)
{
    constexpr float kMax = std::numeric_limits<Sample>::max();
    const Sample* pixels = GetRow<Sample>(inConversion.picture, 0, inRow) + 4 * inLeft;
    // Raises each alpha to 1 when it is to be ignored, whatever the fourth channel holds.
    const float leastAlpha = inConversion.readsAlpha ? 0 : 1;
    for (int x = 0, length = ioRun.length; x < length; ++x) {
        ioRun.blue[x] = pixels[4 * x] / kMax;
        ioRun.green[x] = pixels[4 * x + 1] / kMax;
        ioRun.red[x] = pixels[4 * x + 2] / kMax;
        ioRun.alpha[x] = std::max(pixels[4 * x + 3] / kMax, leastAlpha);
    }
}

template <typename Sample>
void Read(const Conversion& inConversion, int inRow, int inLeft, Run& ioRun)
{
    if (inConversion.layout.flags & AV_PIX_FMT_FLAG_RGB)
        ReadBGRA<Sample>(inConversion, inRow, inLeft, ioRun);
    else if (inConversion.layout.log2_chroma_w == 1)
        ReadYCbCr<Sample, 2>(inConversion, inRow, inLeft, ioRun);
    else
        ReadYCbCr<Sample, 1>(inConversion, inRow, inLeft, ioRun);
}

// By the sRGB curve, which is what the formats that are not linear are shown with.
void Linearize(Run& ioRun)
{
    // The table has two entries beyond the steps because an input of exactly 1 gives step 1024 and
    // also reads entry 1025. An input of 0.5 lands on entry 512, about 0.214. It is built once,
    // even when several bands arrive together.
    constexpr int kSteps = 1024;
    static const auto kLight = [] {
        std::array<float, kSteps + 2> light{};
        for (size_t i = 0; i < light.size(); ++i) {
            const double value = double(i) / kSteps;
            light[i] = float(value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4));
        }
        return light;
    }();
    for (float* channel : {ioRun.blue, ioRun.green, ioRun.red}) {
        for (int x = 0; x < ioRun.length; ++x) {
            const float position = channel[x] * kSteps;
            const int step = static_cast<int>(position);
            channel[x] = kLight[step] + (kLight[step + 1] - kLight[step]) * (position - static_cast<float>(step));
        }
    }
}

void Premultiply(Run& ioRun)
{
    for (int x = 0; x < ioRun.length; ++x) {
        ioRun.blue[x] *= ioRun.alpha[x];
        ioRun.green[x] *= ioRun.alpha[x];
        ioRun.red[x] *= ioRun.alpha[x];
    }
}

void Write8u(const Run& __restrict inRun, uint32_t* outPixels)
{
    // The cast cuts off, so the added half rounds to the nearest level: 0.5 gives 127.5 + 0.5 =
    // 128. Going through int suits the vector instructions, which convert floats to signed
    // integers.
    const auto level = [](float inValue) { return static_cast<uint32_t>(static_cast<int>(inValue * kMax8u + 0.5f)); };
    for (int x = 0, length = inRun.length; x < length; ++x)
        outPixels[x] =
            level(inRun.blue[x]) | level(inRun.green[x]) << 8 | level(inRun.red[x]) << 16 | level(inRun.alpha[x]) << 24;
}

template <typename Channel>
void WriteDeep(const Run& __restrict inRun, Channel* outPixels, auto inLevel)
{
    for (int x = 0, length = inRun.length; x < length; ++x) {
        outPixels[4 * x] = inLevel(inRun.blue[x]);
        outPixels[4 * x + 1] = inLevel(inRun.green[x]);
        outPixels[4 * x + 2] = inLevel(inRun.red[x]);
        outPixels[4 * x + 3] = inLevel(inRun.alpha[x]);
    }
}

void Write(const Run& inRun, ChannelDepth inDepth, uint8_t* outRow, int inLeft)
{
    // The row is addressed in bytes, so each branch casts first and then steps in its own unit:
    // whole pixels at 8 bits, channels in the deeper formats.
    if (inDepth == ChannelDepth::k8u)
        Write8u(inRun, reinterpret_cast<uint32_t*>(outRow) + inLeft);
    else if (inDepth == ChannelDepth::k15u)
        WriteDeep(inRun, reinterpret_cast<uint16_t*>(outRow) + 4 * inLeft,
                  [](float inValue) { return static_cast<uint16_t>(static_cast<int>(inValue * kMax15u + 0.5f)); });
    else
        WriteDeep(inRun, reinterpret_cast<float*>(outRow) + 4 * inLeft, [](float inValue) { return inValue; });
}

// Flattening pulls the whole chain of calls into this body, so the loops are compiled for the
// instruction set of the function that holds them.
[[gnu::flatten]] void ConvertRows(const Conversion& inConversion, int inTop, int inBottom)
{
    VideoFrameHeader& frame = inConversion.frame;
    const PixelFormatProperties wanted = frame.pixelFormat.properties;
    Run run;
    // Once per band is enough: a reader without alpha leaves this channel alone, and no later step
    // changes it.
    std::ranges::fill(run.alpha, 1.0f);
    for (int row = inTop; row < inBottom; ++row) {
        // Picture row 0 goes to the last row of the frame, since the frame is stored from the
        // bottom up.
        uint8_t* pixels = frame.GetPixels() + size_t{frame.rowBytes} * (frame.height - 1 - row);
        for (int left = 0; left < frame.width; left += kRunLength) {
            run.length = std::min(kRunLength, frame.width - left);
            if (inConversion.layout.comp[0].depth > 8)
                Read<uint16_t>(inConversion, row, left, run);
            else
                Read<uint8_t>(inConversion, row, left, run);
            // Must come before Premultiply, because the curve applies to the colour itself and not
            // to its product with alpha.
            if (wanted.IsLinear())
                Linearize(run);
            if (inConversion.readsAlpha && wanted.Alpha() == AlphaType::kPremultiplied)
                Premultiply(run);
            Write(run, wanted.Depth(), pixels, left);
        }
    }
}

// The same code, and the same results, on vectors twice as wide.
[[gnu::flatten, gnu::target("avx2")]] void ConvertRowsWithAVX2(const Conversion& inConversion, int inTop, int inBottom)
{
    // Inlined here, the loops are built for AVX2. That target does not include fused multiply-add,
    // which would round differently.
    ConvertRows(inConversion, inTop, inBottom);
}

} // namespace

AVPixelFormat GetConvertibleFormat(AVPixelFormat inDecoded, bool inWillBeTransposed)
{
    const AVPixFmtDescriptor& layout = *av_pix_fmt_desc_get(inDecoded);
    const bool isDeep = layout.comp[0].depth > 8;
    if ((layout.flags & AV_PIX_FMT_FLAG_RGB) || layout.nb_components < 3 || inDecoded == AV_PIX_FMT_XYZ12)
        return isDeep ? AV_PIX_FMT_BGRA64 : AV_PIX_FMT_BGRA;

    // The readers take one component per plane, chroma at full or half width, and samples in
    // little-endian order. NV12, with both chroma components in one plane, fails the first test.
    const bool isPlain = av_pix_fmt_count_planes(inDecoded) == layout.nb_components && layout.log2_chroma_w <= 1 &&
                         !(layout.flags & AV_PIX_FMT_FLAG_BE) && sws_isSupportedOutput(inDecoded);
    // Turning a 4:2:2 picture on its side would leave its chroma halved vertically instead of
    // horizontally. Formats with equal shifts, such as 4:2:0, survive the turn.
    if (isPlain && (!inWillBeTransposed || layout.log2_chroma_w == layout.log2_chroma_h))
        return inDecoded;
    // Full-size chroma loses nothing from any source layout, and 16 bits hold any deeper source:
    // P010 becomes YUV444P16.
    if (layout.flags & AV_PIX_FMT_FLAG_ALPHA)
        return isDeep ? AV_PIX_FMT_YUVA444P16 : AV_PIX_FMT_YUVA444P;
    return isDeep ? AV_PIX_FMT_YUV444P16 : AV_PIX_FMT_YUV444P;
}

void ConvertToBGRA(const AVFrame& inPicture, AVColorSpace inMatrix, bool inIsFullRange, bool inIsByField,
                   VideoFrameHeader& ioFrame)
{
    const AVPixFmtDescriptor& layout = *av_pix_fmt_desc_get(static_cast<AVPixelFormat>(inPicture.format));
    const bool readsAlpha =
        (layout.flags & AV_PIX_FMT_FLAG_ALPHA) && ioFrame.pixelFormat.properties.Alpha() != AlphaType::kIgnored;
    const Conversion conversion{inPicture, layout,     YCbCrMatrix::Make(inMatrix, inIsFullRange, layout.comp[0].depth),
                                ioFrame,   readsAlpha, inIsByField};

    const auto convertRows = __builtin_cpu_supports("avx2") ? ConvertRowsWithAVX2 : ConvertRows;
    // At a width of 1920 a band has 273 rows, so 1080 rows make four bands and the last is cut to
    // 261. A picture wider than a band's worth of pixels still gets one row in each.
    const int bandHeight = std::max(1, kPixelsPerBand / ioFrame.width);
    // The lambda borrows locals of this function, so the call must not return before the last band
    // is done.
    tovikcore::ExecuteCPUBoundTaskOnAllProcessors(
        [&](int inBand) {
            convertRows(conversion, inBand * bandHeight, std::min((inBand + 1) * bandHeight, ioFrame.height));
        },
        (ioFrame.height + bandHeight - 1) / bandHeight);
}

} // namespace vantrel
