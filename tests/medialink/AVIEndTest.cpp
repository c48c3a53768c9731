// What an AVI file's chunk heads say of the packet that a cut went through.
#include "libs/medialink/ffmpeg/Container.h"
#include "libs/medialink/file/ends/Kinds.h"
#include "tests/support/Commands.h"
#include "tests/support/Folders.h"

#include <gmock/gmock.h>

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

} // namespace
} // namespace nuvexatest
