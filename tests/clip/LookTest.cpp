/*
 * Checks the colour tables behind a look, first as NXInterpolator combines and applies them, then
 * as a sequence reads them from an image named in JSON. MakeTable fills a table of 15 levels a
 * channel from a function, and the tests share two tables built that way. The command tests draw
 * an image whose colours tell each pixel's position, so a table entry shows where it was read
 * from.
 */
#include "engine/NXInterpolator.h"
#include "model/sequence/NXSequence.h"
#include "tests/support/Commands.h"
#include "tests/support/Engine.h"

#include <gmock/gmock.h>

#include <cmath>

namespace nuvexatest {
namespace {

using namespace NuvexaIF;
using testing::ElementsAre;

// inMap takes and answers red, green and blue from 0 to 1.
ColorTableRef MakeTable(auto inMap)
{
    auto table = std::make_shared<ColorTable>();
    for (int i = 0; i < std::ssize(table->entries); ++i) {
        // Red changes fastest and blue slowest. Entry 226 is red 1/14, green 0 and blue 1/14.
        const auto [red, green, blue] = inMap(i % 15 / 14.0, i / 15 % 15 / 14.0, i / 225 / 14.0);
        const auto toByte = [](double inValue) { return static_cast<uint8_t>(std::lround(inValue * 255)); };
        table->entries[i] = {toByte(red), toByte(green), toByte(blue)};
    }
    return table;
}

const ColorTableRef kRotate = MakeTable([](double inR, double inG, double inB) { return std::array{inG, inB, inR}; });
const ColorTableRef kNoRed = MakeTable([](double, double inG, double inB) { return std::array{0.0, inG, inB}; });

TEST(Interpolator, AppliesTheFirstTableFirstToEveryWholePixel)
{
    // Pixels are in blue, green, red, alpha order, so red 255 - i, green 77, blue i rotates to red
    // 77, green i, blue 255 - i, and then loses its red. The opposite order would leave red at 77
    // and blue at 0.
    const auto lookup = NXInterpolator::Create(kRotate, kNoRed);
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 255; ++i)
        pixels.insert(pixels.end(), {uint8_t(i), 77, uint8_t(255 - i), uint8_t(i / 2)});
    // Three bytes don't make a pixel, so they must come through untouched.
    pixels.insert(pixels.end(), {9, 9, 9});

    lookup->ApplyToPixels(pixels.data(), pixels.size(), kNXDepth8u);
    for (int i = 0; i < 255; ++i) {
        EXPECT_NEAR(pixels[4 * i], 255 - i, 1);
        EXPECT_NEAR(pixels[4 * i + 1], i, 1);
        EXPECT_EQ(pixels[4 * i + 2], 0);
        EXPECT_EQ(pixels[4 * i + 3], i / 2);
    }
    EXPECT_THAT(std::vector(pixels.end() - 3, pixels.end()), ElementsAre(9, 9, 9));

    // The last slice stands for full blue, which the rotation turns into green.
    const uint8_t* pureBlue = lookup->GetBGRA8Table() + 15 * NXInterpolator::kBGRA8SlicePitch;
    EXPECT_THAT(std::vector(pureBlue, pureBlue + 4), ElementsAre(0, 255, 0, 255));
}

TEST(Interpolator, KeepsWildFloatsInsideTheGrid)
{
    std::vector<float> pixel{1e9f, NAN, -3, 0.25f};
    NXInterpolator::Create(nullptr, kRotate)->ApplyToPixels(pixel.data(), 16, kNXDepth32f);
    // The huge blue is held at 1 and the negative red at 0, and the NaN counts as 0. The rotation
    // then moves them, and alpha passes through.
    EXPECT_THAT(pixel, ElementsAre(0, 1, 0, 0.25f));
}

TEST(Interpolator, RecognisesTheIdentity)
{
    const auto identity = MakeTable([](double inR, double inG, double inB) { return std::array{inR, inG, inB}; });
    EXPECT_TRUE(NXInterpolator::Create(identity, nullptr)->IsIdentity());
    EXPECT_FALSE(NXInterpolator::Create(identity, kNoRed)->IsIdentity());

    const uint8_t* table = NXInterpolator::Create(nullptr, nullptr)->GetBGRA8Table();
    // Level n is n * 255 / 14 rounded, so level 3 is 55. The sixteenth column repeats the last
    // level.
    const int kLevels[] = {0, 18, 36, 55, 73, 91, 109, 128, 146, 164, 182, 200, 219, 237, 255, 255};
    for (int red = 0; red < 16; ++red)
        EXPECT_EQ(table[4 * red + 2], kLevels[red]);
}

std::string MakeLookCommand(const std::string& inSize)
{
    const Path image =
        MakeMedia("clip-look.png", "-f lavfi -i \"nullsrc=s=" + inSize + ",format=gbrp,geq=r=X:g=Y:b=7\" -frames:v 1");
    return R"({"other": 1, "look": ")" + image.string() + R"("})";
}

TEST(LookCommand, ReadsTheImageFromItsTopLeftAndRefusesASmallOne)
{
    const auto sequence = std::make_shared<NXSequence>();
    // The table needs 225 by 15 pixels, and these fall short by one column and by one row.
    for (const char* size : {"224x15", "225x14"})
        sequence->SetLookFromJson(MakeLookCommand(size));
    EXPECT_EQ(sequence->GetOutputOptions(), nullptr);

    sequence->SetLookFromJson(MakeLookCommand("230x20"));
    ASSERT_NE(sequence->GetOutputOptions(), nullptr);
    // Column 200 of row 3 gives red 200 and green 3, and the five extra columns of the image are
    // skipped.
    const ColorTable::Entry entry = sequence->GetOutputOptions()->entries[3 * 225 + 200];
    EXPECT_THAT((std::vector{entry.red, entry.green, entry.blue}), ElementsAre(200, 3, 7));
}

TEST(LookCommand, AnswersWhetherItCouldBeRead)
{
    const ScopedEngine engine;
    const TemporaryFolder folder;
    WriteFile(folder / "empty.json", "{}");
    const NXHandle sequence = NXOpenClip((folder / "empty.json").u16string().c_str(), nullptr, nullptr);
    // The status tells whether the JSON could be parsed, so a missing image still counts as
    // success.
    EXPECT_STREQ(NXSetLookFromJson(sequence, R"({"look": "/no/such.png"})"), R"({ "status" : "kNXSuccess" })");
    EXPECT_STREQ(NXSetLookFromJson(sequence, R"({"look": )"), R"({ "status" : "kNXFailure" })");
    NXCloseClip(sequence);
}

} // namespace
} // namespace nuvexatest
