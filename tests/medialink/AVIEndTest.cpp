// What an AVI file's chunk heads say of the packet that a cut went through, and of an index that a cut took.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

#include <optional>

namespace nuvexatest {
namespace {

// A cut through the last chunk of pictures, which follows the last of the sound, leaves a packet that ends with the
// file, after a head that states more. Only a head of the packet's own stream, by both digits of its number, says so.
TEST(AVIEnd, TrustsOnlyAHeadOfThePacketsOwnStream)
{
    const TemporaryFolder folder;
    const std::string bytes =
        ReadFile(MakeMedia("whole.avi", "-f lavfi -i testsrc2=s=96x64:r=25:d=1 -f lavfi -i sine=r=48000:d=1 "
                                        "-c:v mjpeg -c:a pcm_s16le -audio_preload 200000"));
    using namespace std::string_view_literals;
    // The index at the end names the chunks too.
    const size_t last = bytes.rfind("00dc"sv, bytes.rfind("idx1"sv));
    ASSERT_NE(last, std::string::npos);
    const Path path = folder / "cut.avi";
    WriteFile(path, std::string_view(bytes).substr(0, last + 8 + 100));
    const vantrel::LocalFile file{tovikcore::File(path.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    ASSERT_EQ(container.GetStreams().size(), 2u);
    vantrel::ffmpeg::Packet cut;
    while (vantrel::ffmpeg::Packet packet = container.Read())
        cut = std::move(packet);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->pos, static_cast<int64_t>(last + 8));
    ASSERT_EQ(cut->size, 100);

    const struct {
        int stream;
        bool isStated;
    } asked[] = {{0, true}, {1, false}, {10, false}};
    for (const auto& [stream, isStated] : asked) {
        AVPacket packet = *cut;
        packet.stream_index = stream;
        EXPECT_EQ(vantrel::ends::MakeAVIEnd(file)->StatesCutOff(packet), isStated) << "as stream " << stream;
    }
}

// Only an index that states more than the file holds is taken for one that was cut, the writer's mark of a size yet to
// come too; a whole file keeps its index, and one cut before the index has none to lose.
TEST(AVIEnd, FindsAnIndexThatWasCut)
{
    const TemporaryFolder folder;
    const std::string bytes = ReadFile(MakeMedia(
        "whole.avi", "-f lavfi -i testsrc2=s=96x64:r=25:d=1 -f lavfi -i sine=r=48000:d=1 -c:v mjpeg -c:a pcm_s16le"));
    using namespace std::string_view_literals;
    const size_t index = bytes.rfind("idx1"sv);
    const size_t last = bytes.rfind("00dc"sv, index);
    ASSERT_NE(last, std::string::npos);
    const auto start = static_cast<int64_t>(index);
    std::string unsized = bytes;
    unsized.replace(index + 4, 4, "\xff\xff\xff\xff"sv);
    const struct {
        std::string_view file;
        const char* what;
        std::optional<int64_t> found;
    } files[] = {
        {bytes, "whole", std::nullopt},
        {std::string_view(bytes).substr(0, last + 20), "cut in its last picture", std::nullopt},
        {std::string_view(bytes).substr(0, index), "cut before its index", std::nullopt},
        {std::string_view(bytes).substr(0, index + 4), "cut in its index's head", std::nullopt},
        {std::string_view(bytes).substr(0, index + 8), "cut after its index's head", start},
        {std::string_view(bytes).substr(0, index + 8 + 16 + 5), "cut in its index's second entry", start},
        {std::string_view(bytes).substr(0, bytes.size() - 1), "cut before its last byte", start},
        {unsized, "whole, but for the size of its index", start},
    };
    for (const auto& [file, what, found] : files) {
        const Path path = folder / "cut.avi";
        WriteFile(path, file);
        EXPECT_EQ(vantrel::FindStartOfCutIndex(vantrel::LocalFile(tovikcore::File(path.string()))), found) << what;
    }
}

} // namespace
} // namespace nuvexatest
