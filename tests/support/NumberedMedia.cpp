#include "tests/support/NumberedMedia.h"

#include "libs/core/Text.h"

namespace nuvexatest {
namespace {

// A white bar, the bits from the lowest up, and a black bar.
constexpr int kBitCount = 10;
constexpr int kBarCount = kBitCount + 2;

} // namespace

std::string NumberedPictures(int inFrameCount, const std::string& inRate, int inWidth, int inHeight)
{
    return tovikcore::Concat(
        "testsrc2=s=", inWidth, "x", inHeight, ":r=", inRate, "[scene];color=s=", kBarCount, "x2:r=", inRate,
        ",format=gray,geq='255*mod(floor((2*N+1)/2^X),2)*lt(X,", kBarCount - 1, ")',scale=", inWidth, ":", inHeight / 4,
        ":flags=neighbor,setsar=1[code];[scene][code]overlay,format=yuv420p,trim=end_frame=", inFrameCount);
}

int ReadPictureNumber(const Picture& inPicture)
{
    int bars = 0;
    for (int bar = 0; bar < kBarCount; ++bar) {
        const RGB color = inPicture.At((2 * bar + 1) * inPicture.width / (2 * kBarCount), inPicture.height / 8);
        if (IsNear(color, kWhite, 64))
            bars |= 1 << bar;
        else if (!IsNear(color, kBlack, 64))
            return -1;
    }
    return bars % 2 == 1 && bars >> (kBarCount - 1) == 0 ? bars / 2 : -1;
}

} // namespace nuvexatest
