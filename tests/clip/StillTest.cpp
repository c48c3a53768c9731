/*
 * Opens still images as clips and compares their pixels with what FFmpeg decodes from the same
 * pictures. Photos get a hand-built EXIF segment, and the case of their extension decides which
 * route they take through the engine. Lossless and very large images follow. The PreparedMedia
 * fixture covers a third way in, where the clip asks the host for pixels, waits for
 * ProvidePreparedMedia and then reports how the open went.
 */
#include "model/clip/NXClip.h"
#include "model/clip/NXStillFrame.h"
#include "model/clip/StillImageLoader.h"
#include "platform/image/ExifOrientation.h"
#include "tests/clip/ClipMedia.h"
#include "tests/support/OpenedClip.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

using namespace NuvexaIF;
using namespace std::string_literals;
using ClipStill = EngineTest;

// A TIFF structure whose second entry is the orientation.
std::string MakeExif(char inOrientation, bool inBigEndian)
{
    // After the six-byte prefix come the byte order, the number 42, the directory's offset of 8
    // and a count of 2. Twelve filler bytes make up the first entry. The second has tag 0x0112,
    // type 3 (a 16-bit number), a count of 1 and the value. The s suffix keeps the zero bytes, at
    // which a plain literal would end.
    if (inBigEndian)
        return "Exif\0\0MM\0*\0\0\0\x08\0\x02"s + std::string(12, '\1') + "\x01\x12\0\x03\0\0\0\x01\0"s +
               inOrientation + "\0\0"s;
    return "Exif\0\0II*\0\x08\0\0\0\x02\0"s + std::string(12, '\1') + "\x12\x01\x03\0\x01\0\0\0"s + inOrientation +
           "\0\0\0"s;
}

std::string MakeApp1(const std::string& inBody)
{
    // The length counts its own two bytes, so a 40-byte body is written as 42. The high byte is
    // fixed at zero, which limits a body to 253 bytes.
    return "\xFF\xE1\0"s + char(inBody.size() + 2) + inBody;
}

Path MakePhoto()
{
    // Full colour resolution gives each pixel its own colour sample, so turning the picture
    // doesn't shift colours between neighbours.
    return MakeMedia("clip-photo.jpg", "-f lavfi -i testsrc2=s=64x48 -frames:v 1 -pix_fmt yuvj444p");
}

Path WritePhoto(const Path& inPath, const std::string& inSegments)
{
    // The first two bytes of a JPEG are its start marker, and the new segments must follow
    // directly after it.
    WriteFile(inPath, ReadFile(MakePhoto()).insert(2, inSegments));
    return inPath;
}

Picture AsStored(const NXStillFrame& inFrame)
{
    const auto& header = inFrame.GetHeader();
    // The bytes run from the first stored row to the end of the last, with no flip, so the caller
    // has to know the frame's row order.
    return {header.width, header.height, {inFrame.GetRow(0), inFrame.GetRow(header.height)}};
}

TEST_F(ClipStill, EveryOrientationComesOutUprightInBothRowOrders)
{
    // Entry value - 1 is the filter that puts the picture upright. The ninth value lies outside
    // the EXIF range of 1 to 8 and must leave the picture as it is.
    const char* const kUprightFilters[] = {"null",
                                           "hflip",
                                           "hflip,vflip",
                                           "vflip",
                                           "transpose=cclock_flip",
                                           "transpose=clock",
                                           "transpose=clock_flip",
                                           "transpose=cclock",
                                           "null"};
    const TemporaryFolder folder;
    for (char value = 1; value <= 9; ++value) {
        SCOPED_TRACE(int{value});
        // Odd values are written in big-endian order and even ones in little-endian, so both
        // readings are covered.
        const Path path = WritePhoto(folder / "photo.jpeg", MakeApp1(MakeExif(value, value % 2)));
        // Orientations 5 to 8 swap the sides, so 64x48 comes out as 48x64.
        const bool turned = value >= 5 && value <= 8;
        const Picture upright =
            DecodeWithFFmpeg(MakePhoto(), turned ? 48 : 64, turned ? 64 : 48, kUprightFilters[value - 1]);
        EXPECT_TRUE(IsNear(OpenedClip(path).GetPicture(), upright, 2));
        EXPECT_TRUE(IsNear(AsStored(*LoadStillImage(tovikcore::File(path.string()), RowOrder::kTopDown)), upright, 2));
        // The media layer has its own way to turn a picture.
        const Path inCapitals = WritePhoto(folder / "PHOTO.JPEG", MakeApp1(MakeExif(value, value % 2)));
        EXPECT_TRUE(IsNear(OpenedClip(inCapitals).GetPicture(), upright, 3));
    }
}

TEST_F(ClipStill, AnExtensionInCapitalsGoesThroughTheMediaLayer)
{
    const TemporaryFolder folder;
    const OpenedClip clip(WritePhoto(folder / "PHOTO.JPG", MakeApp1(MakeExif(6, false))));
    // The count is above zero here and zero for the stills in the lossless test, which shows that
    // another route was taken.
    EXPECT_GT(NXGetClipPixelProperties(clip, nullptr, 0), 0);
    EXPECT_TRUE(IsNear(clip.GetPicture(), DecodeWithFFmpeg(MakePhoto(), 48, 64, "transpose=clock"), 3));
}

TEST(ExifOrientation, IsZeroForAnythingUnsound)
{
    const std::string sound = MakeExif(6, false);
    const auto patched = [&](size_t inAt, char inByte) {
        return MakeApp1(std::string(sound).replace(inAt, 1, 1, inByte));
    };
    // Offsets count from the start of the EXIF body. Byte 6 opens the byte order, and byte 13 is
    // the top byte of the directory's offset, which becomes 0x7F000008. Byte 14 cuts the count to
    // 1 and so hides the second entry. Byte 37 is the value's high byte and turns 6 into 262.
    const std::pair<const char*, std::string> kCases[] = {
        {"no segment", ""},
        {"another segment first", MakeApp1("<x:xmpmeta/>") + MakeApp1(sound)},
        {"a doubled prefix", "\xFF" + MakeApp1(sound)},
        {"no length", "\xFF\xE1\0\0"s},
        {"a cut-off file", MakeApp1(sound).substr(0, 30)},
        {"a cut-off entry", MakeApp1(sound.substr(0, sound.size() - 1))},
        {"no byte order", patched(6, 'X')},
        {"a directory far outside", patched(13, '\x7F')},
        {"too few entries", patched(14, 1)},
        {"a value of two bytes", patched(37, 1)},
    };
    const TemporaryFolder folder;
    WriteFile(folder / "a.jpg", MakeApp1(sound));
    // The undamaged segment has to read as 6, or the zeros below would prove nothing.
    ASSERT_EQ(platform::ReadExifOrientation(folder / "a.jpg"), 6);
    for (const auto& [name, bytes] : kCases) {
        WriteFile(folder / "a.jpg", bytes);
        EXPECT_EQ(platform::ReadExifOrientation(folder / "a.jpg"), 0) << name;
    }
}

TEST_F(ClipStill, LosslessFormatsKeepEveryByte)
{
    const std::pair<std::string, std::string> kFiles[] = {
        {"rgba.png", "rgba"},    {"palette.png", "pal8"},  {"grey.png", "ya8"},          {"rgb.tif", "rgb24"},
        {"rgba.tif", "rgba"},    {"deep.png", "rgba64be"}, {"deepgrey.png", "gray16be"}, {"grey.tif", "gray"},
        {"deep.tif", "rgb48le"}, {"mono.tif", "monob"}};
    for (const auto& [name, format] : kFiles) {
        SCOPED_TRACE(name);
        const Path path =
            MakeMedia("clip-" + name,
                      "-f lavfi -i testsrc2=s=64x48:alpha=90,format=rgba,crop=61:47 -frames:v 1 -pix_fmt " + format);
        const OpenedClip clip(path);
        // A still gives its picture at five seconds too, and the bytes must be equal, not just
        // near.
        EXPECT_TRUE(clip.GetPicture({5, 1}).bytes == DecodeWithFFmpeg(path, 61, 47).bytes);

        const NXSourceInfo info = clip.GetInfo();
        EXPECT_TRUE(info.hasVideo && !info.hasAudio);
        EXPECT_EQ(info.videoFrameDuration, (Time64{1, 30}));
        EXPECT_EQ(NXGetClipPixelProperties(clip, nullptr, 0), 0);
    }
}

TEST_F(ClipStill, ALargeImageIsHalvedOnce)
{
    struct Case {
        std::string size;
        int width, height, red;
    };
    for (const Case& test :
         {Case{"4096x2", 4096, 2, 0}, {"4097x11", 2048, 5, 75}, {"9000x1", 4500, 1, 50}, {"1x4098", 1, 2049, 25}}) {
        SCOPED_TRACE(test.size);
        const Picture picture =
            OpenedClip(
                MakeMedia("clip-large.png", "-f lavfi -i \"nullsrc=s=" + test.size +
                                                ",format=gbrp,geq=r='100*mod(X,2)+50*mod(Y,2)':g=0:b=0\" -frames:v 1"))
                .GetPicture();
        EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(test.width, test.height));
        EXPECT_EQ(picture.At(0, 0).red, test.red);
    }
}

// A clip that has asked the host for its pixels.
class PreparedMedia : public testing::Test {
protected:
    void SetUp() override
    {
        // Pixels may be provided once the host has been asked for them, so the setup waits for
        // that notice.
        mClip->PrepareMediaAsync({tovikcore::Guid::CreateUnique(), mClip->GetObjectId()});
        ASSERT_EQ(mHost.Await(kNXPrepareMedia).object, mClip->GetHandle());
    }

    // The registry is shared by the whole process, so whatever one test leaves in it would reach
    // the next.
    void TearDown() override { NXPreparedMediaRegistry::Instance().Clear(); }

    // One pixel wide and two high.
    static NXFrameDescription Describe(uint32_t inRowBytes, bool inBottomUp)
    {
        return {.pixelProperties = {.alpha = kNXAlphaStraight, .validity = 1},
                .bounds = {0, 0, 1, 2},
                .rowBytes = inRowBytes,
                .bottomUp = inBottomUp};
    }

    // The clip holds a pointer to this listener, so the listener is declared first and destroyed
    // last.
    Listener mHost;
    const std::shared_ptr<NXClip> mClip = std::make_shared<NXClip>(Listener::Callback, &mHost);
    const std::vector<uint8_t> mPixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

TEST_F(PreparedMedia, CopiesTheSmallerRowInTheEnginesOrder)
{
    const auto copy = [&](uint32_t inRowBytes, bool inBottomUp) {
        return AsStored(*CopyPreparedMedia(Describe(inRowBytes, inBottomUp), mPixels.data())).bytes;
    };
    // The engine stores the bottom row first. Top-down rows of five bytes are therefore swapped
    // and lose their fifth byte, and rows of three bytes leave the fourth at zero.
    EXPECT_THAT(copy(4, true), testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_THAT(copy(5, false), testing::ElementsAre(6, 7, 8, 9, 1, 2, 3, 4));
    EXPECT_THAT(copy(3, true), testing::ElementsAre(1, 2, 3, 0, 4, 5, 6, 0));

    const NXFrameDescription description = Describe(4, true);
    mClip->ProvidePreparedMedia(&description, mPixels.data());
    EXPECT_EQ(mHost.Take().status, kNXSuccess);
    EXPECT_EQ(mClip->GetHeight(), 2);
}

TEST_F(PreparedMedia, ABadSizeFailsTheOpen)
{
    NXFrameDescription description = Describe(4, true);
    // The last size has 2^32 pixels, which a 32-bit count would wrap to zero. The buffer holds ten
    // bytes, so a bad size has to be refused before anything is copied.
    for (const NXRect bounds : {NXRect{0, 0, 0, 2}, {0, 0, 1, -1}, {0, 0, 65536, 65536}}) {
        description.bounds = bounds;
        mClip->ProvidePreparedMedia(&description, mPixels.data());
        EXPECT_FALSE(mClip->IsValid());
    }
    EXPECT_EQ(mHost.Take().status, kNXFailure);
}

} // namespace
} // namespace nuvexatest
