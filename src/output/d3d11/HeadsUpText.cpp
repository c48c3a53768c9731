/*
 * Builds the overlay's text from a layer's properties and the frame's figures, section by section,
 * through small formatting helpers that return finished strings. The frame header and the timings
 * are optional, and their lines drop out when they are absent. Between calls only the held maximum
 * of the device render time and its countdown survive, so one object has to serve successive
 * frames for the hold to work.
 */
#include "output/d3d11/HeadsUpText.h"

#include "engine/Localizer.h"
#include "libs/core/SaturatingCast.h"
#include "libs/core/Text.h"
#include "libs/mediatypes/VideoFrameHeader.h"
#include "model/layer/NXLayer.h"

#include <iomanip>
#include <span>

namespace NuvexaIF {
namespace {

using tovikcore::Concat;

std::string Fixed(std::span<const float> inValues, int inWidth, int inDecimals)
{
    std::string text;
    // The separator is empty while the text is, so 0.5 and 1 at width 4 with 2 decimals give
    // "0.50,1.00".
    for (const float value : inValues)
        text += Concat(text.empty() ? "" : ",", std::fixed, std::setprecision(inDecimals), std::setw(inWidth), value);
    return text;
}

std::string DescribeFrame(const tovikmediatypes::VideoFrameHeader& inHeader)
{
    const tovikmediatypes::PixelAspectRatio& aspect = inHeader.pixelAspectRatio;
    return Concat("Width: ", inHeader.width, "\nHeight: ", inHeader.height,
                  "\nFormat: ", ResolveKeyTextDefault(GetPixelFormatDisplayName(inHeader.pixelFormat)),
                  "\nAspect Ratio: ", aspect.GetNumerator(), " : ", aspect.GetDenominator(),
                  "\nField Type: ", inHeader.fieldType, "\n");
}

std::string DescribeRate(const HeadsUpInfo& inInfo)
{
    // A missing duration gives a rate of 0 instead of a division by zero; 30000 over 1001 gives
    // about 29.97.
    const double rate = inInfo.frameDuration > 0 ? double(inInfo.timeScale) / double(inInfo.frameDuration) : 0;
    const auto hundredths = tovikcore::SaturatingCast<int64_t>(rate * 100);
    return Concat("Frame rate: ", hundredths / 100, ".", hundredths % 100, "\n");
}

std::string DescribeProperties(const NXLayerProperties& inProperties)
{
    const std::span<const float> values = inProperties.mValues;
    // Runs longer than one value rely on their entries lying side by side in mValues, as red to
    // alpha do here.
    const auto from = [values](size_t inFirst, size_t inCount = 1) { return values.subspan(inFirst, inCount); };
    std::string text = Concat("Opacity: ", Fixed(from(kNXOpacity), 4, 2), "   z:", Fixed(from(kNXZPosition), 4, 3),
                              "   angle:", Fixed(from(kNXAngle), 5, 3), "\n");
    text += Concat("bkgColor(r,g,b,a)(", Fixed(from(kNXRed, 4), 4, 2), ")\n");
    text +=
        Concat("bounds(cx,cy,w,h): (", Fixed(from(kNXCenterX, 2), 6, 1), ",", Fixed(from(kNXWidth, 2), 6, 1), ")\n");
    for (size_t row = 0; row < 4; ++row)
        text += Concat("|", Fixed(from(kNXTransform + 4 * row, 4), 6, 4), "|\n");
    return text;
}

} // namespace

std::string HeadsUpText::Compose(const NXLayer& inLayer, const HeadsUpInfo& inInfo)
{
    constexpr size_t kSpacerLength = 40;
    std::string text = Concat("Number: ", inInfo.number, " : ", inInfo.secondNumber, "\nLayer: ", inLayer.mName, "\n");
    if (inInfo.header)
        text += DescribeFrame(*inInfo.header);
    text += Concat("DX Enabled: 1\n", DescribeRate(inInfo), "Frames Dropped: ", inInfo.framesDropped, "\n");
    text += DescribeProperties(inLayer.mLayerProperties) + std::string(kSpacerLength, ' ') + "\n";

    if (const auto& timings = inInfo.timings) {
        text += Concat("Curr frame device render time (max 1s): (", HoldMaximum(timings->currentDeviceRender) * 1000,
                       "ms)  ", timings->currentDeviceRender * 1000, "ms\n");
        text += Concat("Prev frame layer render time: ", timings->previousLayerRender * 1000, "ms\n");
        text += Concat("Last texture update time: ", timings->lastTextureUpdate * 1000, "ms\n");
    }
    return text;
}

float HeadsUpText::HoldMaximum(float inSeconds)
{
    constexpr int kCallsHeld = 33;
    // The first call takes its value because the countdown starts at 0. After a peak of 0.05 s, 32
    // calls with no higher value still return 0.05, and the 33rd replaces it with its own.
    if (inSeconds > mHeldMaximum || --mCallsLeft <= 0) {
        mHeldMaximum = inSeconds;
        mCallsLeft = kCallsHeld;
    }
    return mHeldMaximum;
}

} // namespace NuvexaIF
