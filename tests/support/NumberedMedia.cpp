/*
 * Makes pictures that carry their frame number as a bar code, and reads the numbers back from
 * pictures or from whole files. Writer and reader share the bar count, the order of the bars and
 * their place in the top quarter, so a change to one needs the same change in the other. Files are
 * decoded by ffmpeg to small raw pictures, which are cut apart by size and read one by one.
 */
#include "tests/support/NumberedMedia.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"

#include <cstring>

namespace nuvexatest {
namespace {

// A white bar, the bits from the lowest up, and a black bar.
constexpr int kBitCount = 10;
// Ten bits tell 1024 frames apart; frame 1024 reads as 0 again.
constexpr int kBarCount = kBitCount + 2;

constexpr int kReadWidth = 192;
constexpr int kReadHeight = 96;

// The options that have ffmpeg write the first video stream as tight pictures of that size.
std::string PicturesForReading()
{
    // Passthrough neither repeats nor drops frames to even out the rate, so the list has one
    // number for each decoded frame.
    return tovikcore::Concat("-vsync passthrough -vf scale=", kReadWidth, ':', kReadHeight,
                             ":flags=area -pix_fmt bgra -f rawvideo");
}

std::vector<int> ReadNumbersOfPictures(const std::string& inBytes)
{
    std::vector<int> numbers;
    constexpr size_t kSize = 4 * kReadWidth * kReadHeight;
    for (size_t offset = 0; offset + kSize <= inBytes.size(); offset += kSize) {
        const auto* first = reinterpret_cast<const uint8_t*>(inBytes.data()) + offset;
        numbers.push_back(ReadPictureNumber({kReadWidth, kReadHeight, {first, first + kSize}}));
    }
    return numbers;
}

} // namespace

// The code is drawn one pixel to a bar, then enlarged without smoothing. Bar X shows bit X of
// 2N+1, whose lowest bit gives the white bar, and the last bar is forced black. Frame 5 gives 11,
// binary 1011, so bars 0, 1 and 3 are white.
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
        // The middle of the bar, halfway down the code, away from edges that scaling or a codec
        // blurs. At width 192 the bars are 16 wide and are read at 8, 24 and so on.
        const RGB color = inPicture.At((2 * bar + 1) * inPicture.width / (2 * kBarCount), inPicture.height / 8);
        if (IsNear(color, kWhite, 64))
            bars |= 1 << bar;
        else if (!IsNear(color, kBlack, 64))
            return -1;
    }
    // The white bar must be first and the black one last, which a mirrored code fails. Halving
    // drops the white bar: 11 gives 5.
    return bars % 2 == 1 && bars >> (kBarCount - 1) == 0 ? bars / 2 : -1;
}

std::vector<int> ReadPictureNumbers(const std::filesystem::path& inFile)
{
    return ReadNumbersOfPictures(RunFFmpeg("-i " + Quote(inFile) + " " + PicturesForReading() + " -"));
}

NumberedDecoding DecodeNumbered(const std::filesystem::path& inFile, bool inHasPictures, bool inHasSound)
{
    const std::string sound = "-map 0:a:0 -af " + Quote("pan=mono|c0=c0") + " -f f32le ";
    NumberedDecoding decoding;
    std::string samples;
    if (!inHasSound) {
        decoding.pictureNumbers = ReadPictureNumbers(inFile);
    } else if (inHasPictures) {
        // Standard output already carries the pictures, so the sound needs a file.
        const std::filesystem::path soundFile = inFile.string() + ".f32";
        decoding.pictureNumbers = ReadNumbersOfPictures(RunFFmpeg(
            "-i " + Quote(inFile) + " -map 0:v:0 " + PicturesForReading() + " - " + sound + Quote(soundFile)));
        samples = ReadFile(soundFile);
        std::filesystem::remove(soundFile);
    } else {
        samples = RunFFmpeg("-i " + Quote(inFile) + " " + sound + "-");
    }
    decoding.sound.resize(samples.size() / sizeof(float));
    // Copied rather than cast, as the string's bytes need not be aligned for floats.
    if (!decoding.sound.empty())
        std::memcpy(decoding.sound.data(), samples.data(), decoding.sound.size() * sizeof(float));
    return decoding;
}

} // namespace nuvexatest
