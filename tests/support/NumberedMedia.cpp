#include "tests/support/NumberedMedia.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"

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

std::vector<int> ReadPictureNumbers(const std::filesystem::path& inFile)
{
    constexpr int kWidth = 192;
    constexpr int kHeight = 96;
    const std::string bytes =
        RunFFmpeg(tovikcore::Concat("-i ", Quote(inFile), " -vsync passthrough -vf scale=", kWidth, ':', kHeight,
                                    ":flags=area -pix_fmt bgra -f rawvideo -"));
    std::vector<int> numbers;
    constexpr size_t kSize = 4 * kWidth * kHeight;
    for (size_t offset = 0; offset + kSize <= bytes.size(); offset += kSize) {
        const auto* first = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
        numbers.push_back(ReadPictureNumber({kWidth, kHeight, {first, first + kSize}}));
    }
    return numbers;
}

} // namespace nuvexatest
