/*
 * Decides, for one clip and one target, how large and in which pixel formats two renderers deliver
 * playback frames. ChoosePlayerVideoRenderOptions first derives a FormatChoice from the source's
 * native formats, by one path for an accelerated device and another for a software one. That
 * choice then steers the sizes: decoder planes are halved at most once, while other frames shrink
 * by powers of two towards the size of the view. Nothing is kept between calls, so a changed view
 * or source needs a new call.
 */
#include "model/clip/PlayerVideoRenderOptions.h"

#include "libs/medialink/SourceInfo.h"

#include <algorithm>

namespace NuvexaIF {
namespace {

using namespace tovikmediatypes;
using PixelFormats = std::vector<PixelFormat>;

// Anything wider than standard definition is played at half size.
constexpr int kWidestUnhalved = 720;
constexpr RenderQuality kPlaybackQuality = RenderQuality::kLow;

// The packed formats that IsDrawable accepts as they are. A native format outside this list has to
// be planar 4:2:0 to pass.
constexpr PixelFormat kDrawablePackedFormats[] = {kPixelFormat_BGRA_4444_8u,     kPixelFormat_ARGB_4444_8u,
                                                  kPixelFormat_VUYA_4444_8u_709, kPixelFormat_VUYA_4444_8u,
                                                  kPixelFormat_VUYX_4444_8u_709, kPixelFormat_VUYX_4444_8u,
                                                  kPixelFormat_UYVY_422_8u_709,  kPixelFormat_UYVY_422_8u,
                                                  kPixelFormat_YUYV_422_8u,      kPixelFormat_YUYV_422_8u_709};

// What the native renderer is asked for.
struct FormatChoice {
    PixelFormats formats;
    // The decoder's own planes are passed on, so the size of the view does not reduce them.
    bool compressed = false;
    bool hasMPEG2 = false;
};

bool Contains(const auto& inFormats, PixelFormat inFormat)
{
    return std::ranges::find(inFormats, inFormat) != std::end(inFormats);
}

// The projection hands the test a format's properties, so a member function such as IsPlanar fits
// as well as a lambda.
bool AnyIs(const PixelFormats& inFormats, auto inTest)
{
    return std::ranges::any_of(inFormats, inTest, &PixelFormat::properties);
}

bool IsDrawable(PixelFormat inFormat)
{
    const PixelFormatProperties properties = inFormat.properties;
    // The family comparison relies on the order of the FormatFamily enumerators: planar 4:2:0
    // formats from kOtherField on are refused.
    const bool isMPEG420 = properties.IsYCbCr() && properties.Chroma() == ChromaSampling::k420 &&
                           properties.IsPlanar() && properties.Family() < FormatFamily::kOtherField;
    return isMPEG420 || Contains(kDrawablePackedFormats, inFormat);
}

bool Is4444(PixelFormatProperties inProperties)
{
    return inProperties.IsConcrete() && inProperties.Chroma() == ChromaSampling::k444 &&
           inProperties.Alpha() != AlphaType::kNone;
}

// Answers whether the format was added, so that a caller can tell a new entry from a repeated one.
bool AddOnce(PixelFormats& ioFormats, PixelFormat inFormat)
{
    if (Contains(ioFormats, inFormat))
        return false;
    ioFormats.push_back(inFormat);
    return true;
}

// Keeps the native formats and adds a 4:4:4 partner with alpha for those that are not of that
// kind. One format that the device cannot draw empties the list and ends the loop, which leaves
// BGRA alone.
FormatChoice ChooseAcceleratedFormats(const PixelFormats& inNative)
{
    FormatChoice choice;
    for (const PixelFormat format : inNative) {
        // DV is not passed on itself; the format that it decompresses to takes its place.
        if (format.properties.IsDV() && AddOnce(choice.formats, SelectDVDecompressionFormat(format)))
            continue;
        // Noted before the drawable test, so an MPEG-2 format that then empties the list still
        // counts.
        choice.hasMPEG2 |= format.properties.IsMPEG2();
        if (!IsDrawable(format)) {
            choice.formats.clear();
            break;
        }
        choice.compressed |= format.properties.Family() != FormatFamily::kPacked;
        choice.formats.push_back(format);
        if (!Is4444(format.properties))
            AddOnce(choice.formats, Select4444PixelFormat(format, kPlaybackQuality));
    }
    // Keeps the list from being empty, even for a source without native formats.
    AddOnce(choice.formats, kPixelFormat_BGRA_4444_8u);
    return choice;
}

// Software drawing gets BGRA alone. MPEG-2 whose planes may be halved still counts as compressed,
// so it is halved in width instead of being fitted to the view.
FormatChoice ChooseSoftwareFormats(const PixelFormats& inNative, bool inHalvePlanes)
{
    const bool hasMPEG2 = AnyIs(inNative, &PixelFormatProperties::IsMPEG2);
    return {{kPixelFormat_BGRA_4444_8u}, hasMPEG2 && inHalvePlanes, hasMPEG2};
}

// Raw camera files are so costly to develop that they may be reduced further.
int GetDownsampleLimit(const vantrel::SourceInfo& inSource)
{
    return inSource.name == u"ImporterRaw" || inSource.name == u"Importer Raw" ? 16 : 4;
}

// The power of two below inLimit by which the picture can be reduced and still be larger than the view.
int GetDisplayFactor(int inWidth, int inHeight, const NXRect& inView, int inLimit)
{
    // Both sides must stay larger than the view. For 1920 x 1080 in a view of 400 x 200, a limit
    // of 4 stops at 2, because 4 is not below the limit; a limit of 16 allows 4 (480 x 270), and 8
    // would be too small.
    int factor = 1;
    while (inView.right - inView.left < inWidth / (2 * factor) &&
           inView.bottom - inView.top < inHeight / (2 * factor) && 2 * factor < inLimit)
        factor *= 2;
    return factor;
}

} // namespace

PlayerVideoRenderOptions ChoosePlayerVideoRenderOptions(const vantrel::SourceInfo& inSource,
                                                        const PlayerVideoTarget& inTarget)
{
    const PixelFormats& nativeFormats = inSource.pixelFormats;
    const int width = inSource.frameSize.Right();
    const int height = inSource.frameSize.Bottom();
    // The floor of one pixel keeps a tiny picture from getting empty bounds, as 1 / 2 would be 0.
    const auto setBounds = [&](vantrel::VideoRenderOptions& ioOptions, int inDivisorX, int inDivisorY) {
        ioOptions.SetBounds(std::max(width / inDivisorX, 1), std::max(height / inDivisorY, 1));
    };

    const bool mayHalve = width > kWidestUnhalved && !inTarget.fullResolution;
    const bool halvePlanes = mayHalve && AnyIs(nativeFormats, &PixelFormatProperties::IsPlanar);
    const FormatChoice choice = inTarget.softwareDevice ? ChooseSoftwareFormats(nativeFormats, halvePlanes)
                                                        : ChooseAcceleratedFormats(nativeFormats);

    PlayerVideoRenderOptions options;
    // MPEG-2 is often interlaced, and dropping rows would mix its fields.
    options.horizontalDownsampleOnly = choice.hasMPEG2 && halvePlanes;
    if (choice.compressed) {
        // Planes are halved or left whole, whatever the view. MPEG-2 of 1920 x 1080 that may be
        // halved gives 960 x 1080 for both renderers; another planar source gives 960 x 540 native
        // frames beside BGRA at full size.
        options.downsampleX = halvePlanes ? 2 : 1;
        options.downsampleY = options.horizontalDownsampleOnly ? 1 : options.downsampleX;
        setBounds(options.bgra, options.horizontalDownsampleOnly ? options.downsampleX : 1, 1);
        options.bgra.SetDownsampleFactor(1, 1);
    } else {
        const int limit = GetDownsampleLimit(inSource);
        const int display = GetDisplayFactor(width, height, inTarget.view, limit);
        // Native frames of a wide source go one step below the BGRA ones: with a display factor of
        // 2, 1920 x 1080 becomes 480 x 270 native and 960 x 540 BGRA.
        options.downsampleX = options.downsampleY = mayHalve && 2 * display <= limit ? 2 * display : display;
        setBounds(options.bgra, display, display);
        options.bgra.SetDownsampleFactor(display, display);
    }

    options.bgra.SetPixelFormats({kPixelFormat_BGRA_4444_8u});
    options.bgra.SetFieldType(FieldType::kProgressive);
    options.bgra.SetRenderQuality(kPlaybackQuality);

    // A wide source on a software device is asked for progressive frames, unless it offers a
    // planar format other than MPEG-2. In the remaining cases the source's own field type is kept.
    const bool dropFields =
        inTarget.softwareDevice && width > kWidestUnhalved && !AnyIs(nativeFormats, [](PixelFormatProperties inFormat) {
            return inFormat.IsPlanar() && !inFormat.IsMPEG2();
        });
    setBounds(options.native, options.downsampleX, options.downsampleY);
    options.native.SetDownsampleFactor(options.downsampleX, options.downsampleY);
    options.native.SetPixelFormats(choice.formats);
    options.native.SetFieldType(dropFields ? FieldType::kProgressive : inSource.nativeFieldType);
    options.native.SetRenderQuality(kPlaybackQuality);
    return options;
}

} // namespace NuvexaIF
