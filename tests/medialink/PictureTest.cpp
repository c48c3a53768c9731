/*
 * Compares the pictures that the media layer renders with FFmpeg's conversions of the same file or
 * with values worked out here. Each test encodes a small synthetic picture, opens it, renders it
 * through a video renderer and checks pixels within a tolerance, or byte for byte where no
 * rounding is expected. Between them they cover colour matrix and range, chroma interpolation,
 * planar output, rotation, pixel formats, alpha and sizes that cannot be rendered. The patch
 * pattern and its comparison belong together: the pattern is flat within each square, and the
 * comparison looks only at the centres.
 */
#include "libs/core/Text.h"
#include "tests/medialink/MediaLayer.h"
#include "tests/support/OpenedClip.h"

#include <cmath>

namespace nuvexatest {
namespace {

using namespace tovikmediatypes;
using tovikcore::Concat;

// Flat patches of strong and weak colours, eight pixels to a side.
constexpr int kPatchSize = 8;
// Of 16 by 8 source pixels, red steps with the column modulo 4, green with every fourth column and
// blue with the row, so each pixel has its own colour. Column 6, row 7 gives red 170, green 85 and
// blue 255. Enlarging eightfold by nearest neighbour makes flat squares in a picture of 128 by 64.
const std::string kPatches = "-f lavfi -i \"color=s=16x8,format=gbrp,geq=r='255*mod(X,4)/3':g='255*floor(X/4)/3':"
                             "b='255*Y/7',scale=128:64:flags=neighbor\" -frames:v 1 ";

// Raw output carries no size, so the caller must give the one that the command yields: 128 by 64
// means 32768 bytes, four to a pixel.
Picture DecodeWithFFmpeg(const Path& inFile, int inWidth, int inHeight, const std::string& inOptions = {})
{
    const std::string bytes =
        RunFFmpeg("-i " + Quote(inFile) + " -frames:v 1 " + inOptions + " -pix_fmt bgra -f rawvideo -");
    return {inWidth, inHeight, {bytes.begin(), bytes.end()}};
}

// Away from the edges, where ways to interpolate chroma differ.
testing::AssertionResult PatchesAreNear(const Picture& inActual, const Picture& inExpected, int inTolerance)
{
    // Starts half a patch in, so the samples are at 4, 12, 20 and so on, the middle of each
    // square.
    for (int y = kPatchSize / 2; y < inExpected.height; y += kPatchSize) {
        for (int x = kPatchSize / 2; x < inExpected.width; x += kPatchSize) {
            // The actual picture may have another size, so the point is scaled to it: at 777
            // pixels across instead of 128, x = 4 becomes 24.
            const RGB actual =
                inActual.At(x * inActual.width / inExpected.width, y * inActual.height / inExpected.height);
            if (auto result = IsNear(actual, inExpected.At(x, y), inTolerance); !result)
                return result << " at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

TEST(Pictures, HonourTheMatrixAndTheRangeOfEveryLayout)
{
    // The native format is the one the source must offer first. Rows that leave it out expect
    // BGRA, as their layouts or matrices are not handed on as planes.
    const struct {
        const char* layout;
        const char* matrix;
        const char* range;
        PixelFormat native = kPixelFormat_BGRA_4444_8u;
        const char* codec = "ffv1";
    } cases[] = {
        {"yuv420p", "smpte170m", "tv", kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_601},
        {"yuv420p", "bt709", "tv", kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709},
        {"yuvj420p", "bt709", "pc", kPixelFormat_YUV_420_MPEG4_FRAME_PICTURE_PLANAR_8u_709_FullRange, "libx264 -qp 0"},
        {"yuv420p", "bt709", "tv", kPixelFormat_YUV_420_MPEG2_FIELD_PICTURE_PLANAR_8u_709,
         "mpeg2video -flags +ildct -q:v 1"},
        {"yuv420p", "bt2020nc", "tv"},
        {"yuv420p10le", "bt2020nc", "tv"},
        {"yuv422p10le", "bt709", "pc"},
        {"yuv444p", "bt709", "tv"},
        {"nv12", "smpte170m", "pc", kPixelFormat_BGRA_4444_8u, "rawvideo"},
        {"uyvy422", "bt709", "tv", kPixelFormat_BGRA_4444_8u, "rawvideo"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Concat(test.layout, " ", test.matrix, " ", test.range, " ", test.codec));
        // FFmpeg's scale filter and its colorspace option name this matrix differently.
        const std::string matrix = std::string(test.matrix) == "bt2020nc" ? "bt2020" : test.matrix;
        // The matrix and range are given twice: to the filter, which converts the colours, and to
        // the encoder, which labels the file. If the two differed, the file would state something
        // untrue about its own pixels.
        const Path file =
            MakeMedia("patches.mkv", Concat(kPatches, "-vf scale=out_color_matrix=", matrix, ":out_range=", test.range,
                                            " -sws_flags area+accurate_rnd -pix_fmt ", test.layout, " -colorspace ",
                                            test.matrix, " -color_range ", test.range, " -c:v ", test.codec));
        const auto source = Open(file);
        EXPECT_EQ(source->GetNativePixelFormats(), std::vector{test.native});

        const Picture picture = RenderFrame(*MakeVideoRenderer(*source)).GetPicture();
        // Two references with their own tolerances: FFmpeg's quicker conversion is itself less
        // exact, so 3 is allowed, while its accurate one must be met within 1.
        EXPECT_TRUE(PatchesAreNear(picture, DecodeWithFFmpeg(file, 128, 64, "-sws_flags neighbor"), 3));
        EXPECT_TRUE(PatchesAreNear(
            picture, DecodeWithFFmpeg(file, 128, 64, "-sws_flags neighbor+accurate_rnd+full_chroma_int"), 1));
        // Neither side is a whole multiple of the patch size, and the width is not even a multiple
        // of two. The unscaled picture, already checked, serves as the reference.
        const Picture scaled =
            RenderFrame(*MakeVideoRenderer(*source, kPixelFormat_BGRA_4444_8u, 777, 129)).GetPicture();
        EXPECT_TRUE(PatchesAreNear(scaled, picture, 3));
    }
}

// Chroma sited with the even pixels and, when halved vertically, midway between its two rows, in each field when
// the picture has fields: the steps fall between chroma samples, after an even pixel.
TEST(Pictures, InterpolateChromaBetweenItsSamples)
{
    const struct {
        const char* layout;
        const char* matrix;
        const char* encoding;
        bool isByField = false;
    } cases[] = {
        {"yuv422p", "smpte170m", "ffv1"},
        {"yuv422p10le", "bt709", "ffv1"},
        {"yuv422p10le", "smpte170m", "prores_ks -profile:v 3"},
        {"yuv420p", "smpte170m", "ffv1"},
        {"yuv420p", "bt709", "mpeg2video -flags +ildct+ilme -top 1 -q:v 1", true},
    };
    // Chroma planes where the fields differ, with steps across and down.
    const std::string steps = ",geq=lum='60+2*X':cb='if(lt(X,7),64,192)':cr='if(mod(Y,2),200,if(lt(Y,5),56,144))'";
    // In cb the step lies between chroma columns 6 and 7, which sit at pixels 12 and 14. Pixel 13
    // is midway, so it must come out as 128, halfway from 64 to 192. In cr the odd rows are flat
    // and only the even ones step, so mixing the two fields would show.
    for (const auto& test : cases) {
        SCOPED_TRACE(Concat(test.layout, " ", test.matrix, " ", test.encoding));
        // The steps are drawn in eight bits with the same subsampling as the final layout, so
        // going to ten bits does not resample the chroma and blur them.
        const std::string subsampled = std::string_view(test.layout).starts_with("yuv422") ? "yuv422p" : "yuv420p";
        const Path file = MakeMedia("steps.mov", Concat("-f lavfi -i \"color=s=64x64:r=25,format=", subsampled, steps,
                                                        "\" -frames:v 1 -pix_fmt ", test.layout, " -colorspace ",
                                                        test.matrix, " -color_primaries ", test.matrix, " -color_trc ",
                                                        test.matrix, " -color_range tv -c:v ", test.encoding));
        const std::string toRGB = Concat("zscale=min=", std::string(test.matrix) == "bt709" ? "709" : "170m",
                                         ":rin=limited:cin=left:filter=bilinear,format=gbrp");
        // Splits the 64 rows into the two fields, 32 rows each, one above the other, converts each
        // half alone and weaves them together again. Converted whole, chroma would be interpolated
        // between rows of different fields.
        const std::string byField = Concat("il=l=d:c=d,split[top][bottom];[top]crop=iw:ih/2:0:0,", toRGB,
                                           "[t];[bottom]crop=iw:ih/2:0:ih/2,", toRGB, "[b];[t][b]vstack,il=l=i:c=i");
        const Picture expected =
            DecodeWithFFmpeg(file, 64, 64, Concat("-vf \"", test.isByField ? byField : toRGB, "\""));
        const auto source = Open(file);
        // Makes sure that the file is really taken as interlaced, or as progressive, before its
        // pixels are judged.
        EXPECT_EQ(IsInterlaced(source->GetNativeFieldType()), test.isByField);
        EXPECT_TRUE(IsNear(RenderFrame(*MakeVideoRenderer(*source)).GetPicture(), expected, 2));
    }
}

// Without a stated matrix, standard definition is told by its lines, the vertical interval included, and BT.601
// differs from BT.709 by far more than the tolerance in every coloured bar; a stated matrix wins over the size.
TEST(Pictures, TakeTheMatrixThatTheFileStatesOrThatItsSizeImplies)
{
    const std::string d10 = "-c:v mpeg2video -g 1 -b:v 50M -minrate 50M -maxrate 50M -bufsize 2000000 "
                            "-rc_init_occupancy 2000000 -flags +ildct+low_delay -intra_vlc 1 -non_linear_quant 1 "
                            "-dc 10 -ps 1 -qmin 1 -qmax 3 -top 1 -pix_fmt yuv422p -f mxf_d10";
    // Where the stated matrix is unknown, the size alone decides. The last two rows state the
    // matrix that their size would not suggest, so the statement has to win.
    const struct {
        int width, height;
        const char* stated;   // as ffprobe names it
        const char* expected; // as zscale names it
        std::string encoding = "-c:v ffv1 -pix_fmt yuv420p";
        const char* fileName = "bars.nut";
    } cases[] = {
        {720, 608, "unknown", "170m", d10, "bars.mxf"},
        {720, 608, "unknown", "170m"},
        {720, 576, "unknown", "170m"},
        {720, 512, "unknown", "170m"},
        {720, 486, "unknown", "170m"},
        {720, 480, "unknown", "170m"},
        {1280, 720, "unknown", "709"},
        {1920, 1080, "unknown", "709"},
        {720, 576, "bt709", "709", "-c:v ffv1 -pix_fmt yuv420p -colorspace bt709", "bars.mkv"},
        {1920, 1080, "smpte170m", "170m", "-c:v ffv1 -pix_fmt yuv420p -colorspace smpte170m", "bars.mkv"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Concat(test.width, "x", test.height, " ", test.stated, " ", test.fileName));
        const Path file = MakeMedia(test.fileName, Concat("-f lavfi -i smptebars=size=", test.width, "x", test.height,
                                                          " -frames:v 1 ", test.encoding));
        // Checks the premise of the row: a file that did not carry the expected label would test
        // the wrong rule.
        ASSERT_EQ(RunFFprobe("-v error -select_streams v:0 -show_entries frame=color_space -of default=nw=1:nk=1 " +
                             Quote(file)),
                  Concat(test.stated, "\n"));

        // The reference is told its matrix outright, so it does not rest on any guess by FFmpeg.
        const Picture expected = DecodeWithFFmpeg(
            file, test.width, test.height,
            Concat("-vf zscale=min=", test.expected, ":rin=limited:cin=left:filter=bilinear,format=gbrp"));
        const auto source = Open(file);
        EXPECT_TRUE(IsNear(RenderFrame(*MakeVideoRenderer(*source)).GetPicture(), expected, 2));
        // And so does a host that asks through the entry point.
        const ScopedEngine engine;
        EXPECT_TRUE(IsNear(OpenedClip(file).GetPicture(), expected, 2));
        // Planes handed on as they are carry the same matrix, for the device that draws them.
        const PixelFormatProperties native = source->GetNativePixelFormats().at(0).properties;
        // The D-10 file is 4:2:2, which is not handed on as planes; the 4:2:0 ones are.
        EXPECT_EQ(native.IsPlanar(), test.encoding != d10);
        EXPECT_EQ(native.Matrix() == ColorMatrix::kBT709, test.expected == std::string_view("709"));
    }
}

TEST(Pictures, NativeFramesHoldTheDecodedPlanes)
{
    const Path plain = MakeMedia("planes.mp4", "-f lavfi -i testsrc2=s=162x90,setsar=4/3 -frames:v 1 -pix_fmt yuv420p");
    // Copies the stream and only adds a rotation, so the coded picture stays 162 by 90 while the
    // source must answer 90 by 162, with the pixel aspect turned from 4:3 to 3:4.
    const Path turned = MakeMedia("planes.mp4", "-i " + Quote(plain) + " -c copy -metadata:s:v rotate=270");
    for (const auto& [file, width, height, aspect] :
         {std::tuple(plain, 162, 90, PixelAspectRatio(4, 3)), {turned, 90, 162, {3, 4}}}) {
        const auto source = Open(file);
        const PixelFormat native = source->GetNativePixelFormats().at(0);
        const Rendered frame = RenderFrame(*MakeVideoRenderer(*source, native));
        const VideoFrameHeader& header = frame.GetHeader();
        ASSERT_TRUE(header.pixelFormat == native && header.width == width && header.height == height);
        EXPECT_TRUE(header.FitsBlock(frame.block->GetSize()));
        EXPECT_EQ(header.pixelAspectRatio, aspect);

        // Rows in the block may be wider than the picture, so each is copied alone, without its
        // padding. For 162 by 90 that gives 14580 bytes of luma and twice 3645 of chroma, 21870 in
        // all.
        const YUV420Layout layout = ComputeYUV420Layout(width, height);
        std::string planes;
        for (int plane = 0; plane < 3; ++plane) {
            const auto* first = reinterpret_cast<const char*>(header.GetPixels() + layout.offsets[plane]);
            for (int row = 0; row < (plane ? height / 2 : height); ++row)
                planes.append(first + row * layout.pitches[plane], plane ? width / 2 : width);
        }
        // FFmpeg applies the rotation by itself when it decodes, so the same command serves both
        // files.
        EXPECT_TRUE(planes == RunFFmpeg("-i " + Quote(file) + " -f rawvideo -"));

        // Chroma cannot be halved evenly at an odd width or at 33 rows, yet the header must keep
        // the width asked for.
        for (const int oddWidth : {1, 2, 257})
            EXPECT_EQ(RenderFrame(*MakeVideoRenderer(*source, native, oddWidth, 33)).GetHeader().width, oddWidth);
    }
}

TEST(Pictures, AreTurnedUprightAtAnySize)
{
    // Each quarter turn goes with another kind of source: subsampled YUV, eight-bit RGB and
    // sixteen-bit RGB.
    const std::pair<const char*, int> cases[] = {
        {"-c:v prores -colorspace smpte170m", 90}, {"-c:v qtrle", 180}, {"-c:v png -pix_fmt rgb48be", 270}};
    for (const auto& [encoding, degrees] : cases) {
        SCOPED_TRACE(Concat(encoding, " ", degrees));
        const Path file = MakeMedia("turned.mov", Concat("-i ", Quote(MakeMedia("patches.mov", kPatches + encoding)),
                                                         " -c copy -metadata:s:v rotate=", degrees));
        const auto source = Open(file);
        const tovikcore::Rect size = source->GetFrameSize();
        // The source reports its size after turning: a quarter turn of 128 by 64 is 64 wide, a
        // half turn leaves 128.
        ASSERT_EQ(size.width, degrees == 180 ? 128 : 64);
        const Picture expected =
            DecodeWithFFmpeg(file, size.width, size.height, "-sws_flags neighbor+accurate_rnd+full_chroma_int");
        // At scale 1 the picture is only turned; at 3 it is turned and enlarged, and the
        // comparison scales its sample points to match.
        for (const int scale : {1, 3}) {
            const auto renderer =
                MakeVideoRenderer(*source, kPixelFormat_BGRA_4444_8u, size.width * scale, size.height * scale);
            EXPECT_TRUE(PatchesAreNear(RenderFrame(*renderer).GetPicture(), expected, 4));
        }
    }
}

TEST(Pictures, ComeInAllTwelveFormats)
{
    // Red and green lie on either side of the bend in the sRGB curve: 10 / 255 = 0.039 falls on
    // its straight part and 128 / 255 = 0.502 on its power part. The alpha of 51 is exactly 0.2.
    constexpr double kBlue = 255, kGreen = 128, kRed = 10, kAlpha = 51;
    const auto source =
        Open(MakeMedia("alpha.mov", Concat("-f lavfi -i color=s=6x4,format=gbrap,geq=r=", kRed, ":g=", kGreen,
                                           ":b=", kBlue, ":a=", kAlpha, " -frames:v 1 -c:v qtrle -pix_fmt argb")));
    EXPECT_EQ(source->GetSourceInfo().alphaChannelType, vantrel::AlphaChannelType::kStraight);

    for (const PixelFormat format :
         {kPixelFormat_BGRA_4444_8u, kPixelFormat_BGRP_4444_8u, kPixelFormat_BGRX_4444_8u, kPixelFormat_BGRA_4444_15u,
          kPixelFormat_BGRP_4444_15u, kPixelFormat_BGRX_4444_15u, kPixelFormat_BGRA_4444_32f,
          kPixelFormat_BGRP_4444_32f, kPixelFormat_BGRX_4444_32f, kPixelFormat_BGRA_4444_32f_Linear,
          kPixelFormat_BGRP_4444_32f_Linear, kPixelFormat_BGRX_4444_32f_Linear}) {
        SCOPED_TRACE(GetPixelFormatDisplayName(format));
        const Rendered frame = RenderFrame(*MakeVideoRenderer(*source, format));
        ASSERT_EQ(frame.GetHeader().pixelFormat, format);
        // The fourth of four rows, reached through the row pitch, so a wrong pitch would land
        // elsewhere.
        const uint8_t* row = frame.GetHeader().GetPixels() + 3 * frame.GetHeader().rowBytes;
        const PixelFormatProperties properties = format.properties;

        for (int channel = 0; channel < 4; ++channel) {
            double expected = std::array{kBlue, kGreen, kRed, kAlpha}[channel] / 255;
            // Linear formats are converted before the alpha is multiplied in, and the order
            // matters: green becomes 0.216 and then 0.043. Alpha itself is never put through the
            // curve.
            if (channel < 3 && properties.IsLinear())
                expected = expected <= 0.04045 ? expected / 12.92 : std::pow((expected + 0.055) / 1.055, 2.4);
            // In BGRP with eight bits, green becomes 128 * 0.2 = 25.6 and is stored as 26.
            if (channel < 3 && properties.Alpha() == AlphaType::kPremultiplied)
                expected *= kAlpha / 255;
            // A format that ignores alpha must still hold full opacity there, not the source's
            // 0.2.
            if (channel == 3 && properties.Alpha() == AlphaType::kIgnored)
                expected = 1;

            // The last of the six pixels in the row, four channels each, so blue is at 20 and
            // alpha at 23.
            const int index = 5 * 4 + channel;
            if (properties.Depth() == ChannelDepth::k8u)
                EXPECT_EQ(row[index], std::lround(expected * 255));
            else if (properties.Depth() == ChannelDepth::k15u)
                EXPECT_EQ(reinterpret_cast<const uint16_t*>(row)[index], std::lround(expected * 32768));
            else
                EXPECT_NEAR(reinterpret_cast<const float*>(row)[index], expected, 1e-5);
        }
    }
}

TEST(Pictures, DeepSourcesKeepTheirStepsAndTheirAlpha)
{
    // Luma runs from 64, black in ten-bit video range, up by one a column, and reaches white, 940,
    // at column 876. Chroma at 512 is neutral, so each colour channel equals the scaled luma.
    // Alpha uses the full range of 1023.
    const auto source =
        Open(MakeMedia("ramp.mkv", "-f lavfi -i color=s=878x2,format=yuva444p10le,geq=lum=64+X:cb=512:cr=512:a=X "
                                   "-frames:v 1 -c:v ffv1"));
    const Rendered frame = RenderFrame(*MakeVideoRenderer(*source, kPixelFormat_BGRA_4444_32f));
    const auto* pixels = reinterpret_cast<const float*>(frame.GetHeader().GetPixels());
    // Stops at white, as the last column lies one step above it. Neighbouring steps are about
    // 0.001 apart, so this tolerance would reveal any rounding to eight bits.
    for (int x = 0; x <= 876; ++x) {
        ASSERT_NEAR(pixels[4 * x + 1], x / 876.0, 1e-6);
        ASSERT_NEAR(pixels[4 * x + 3], x / 1023.0, 1e-6);
    }
}

TEST(Pictures, WebMKeepsItsSeparateAlpha)
{
    // Both codecs carry alpha as a second stream beside the colour, and FFmpeg's encoders need
    // alternate reference frames turned off to write it.
    for (const char* codec : {"libvpx", "libvpx-vp9"}) {
        const auto source = Open(MakeMedia(
            "alpha.webm",
            Concat("-f lavfi -i color=c=red@0.5:s=64x64:d=0.2,format=yuva420p -auto-alt-ref 0 -c:v ", codec)));
        // A time after the first picture, so the alpha has to be decoded along with the colour and
        // not just once. Half opacity is 127.5, hence a tolerance around 127.
        EXPECT_NEAR(RenderFrame(*MakeVideoRenderer(*source), {1, 10}).GetPicture().AlphaAt(9, 9), 127, 2) << codec;
    }
}

TEST(Pictures, LosslessRGBPalettesAndGreysAreExact)
{
    // These encodings lose nothing and need no colour matrix, so every byte must agree, alpha
    // included. The odd size of 75 by 41 would expose a mistake in row padding.
    for (const char* encoding :
         {"-c:v ffv1 -pix_fmt bgr0", "-c:v libx264rgb -qp 0", "-c:v png -pix_fmt pal8", "-c:v png -pix_fmt gray"}) {
        const Path file = MakeMedia("exact.mkv", Concat("-f lavfi -i testsrc=s=75x41 -frames:v 1 ", encoding));
        EXPECT_TRUE(RenderFrame(*MakeVideoRenderer(*Open(file))).GetPicture().bytes ==
                    DecodeWithFFmpeg(file, 75, 41).bytes)
            << encoding;
    }
}

TEST(Pictures, AnImpossibleSizeFailsTheRender)
{
    const auto source = Open(MakeMedia("patches.mov", kPatches + "-c:v qtrle"));
    // The renderer itself is still made; the failure comes with the render's result. 65536 squared
    // is 2^32, which a 32-bit product would wrap to 0 and take for a tiny picture.
    for (const int side : {-1, 65536, INT_MAX})
        EXPECT_EQ(RenderFrame(*MakeVideoRenderer(*source, kPixelFormat_BGRA_4444_8u, side, side)).result,
                  processcoordination::kResultFailed);
}

} // namespace
} // namespace nuvexatest
