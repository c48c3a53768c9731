// The survey of a stream, fed packets by hand where no file made at test time shows the case.
#include "libs/medialink/file/TrackSurvey.h"
#include "libs/medialink/ffmpeg/Container.h"
#include "tests/support/Commands.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

using tovikmediatypes::kTicksPerSecond;

constexpr int64_t kFrameSteps = 40; // in the stream's milliseconds, at 25 frames a second

// Where a stream's stamps jump back just before its end, the last packet's stamp has already left the latest that the
// survey keeps. Distrusting that packet leaves the end where the latest whole picture ends.
TEST(TrackSurvey, DistrustsALastPacketWhoseStampJumpedBack)
{
    const Path path = MakeMedia("survey.mkv", "-f lavfi -i testsrc2=s=64x64:r=25:d=1 -c:v mpeg4");
    const vantrel::LocalFile file{tovikcore::File(path.string())};
    vantrel::Container container(file);
    container.AnalyzeStreams();
    const AVStream& stream = *container.GetStreams()[0];
    ASSERT_EQ(stream.time_base.den, 1000);

    const vantrel::ContainerEnd end;
    vantrel::TrackSurvey survey(container, end, stream);
    vantrel::ffmpeg::Packet packet;
    while (survey.NeedsMorePackets()) {
        packet = container.Read();
        ASSERT_TRUE(packet);
        survey.Observe(packet.get());
    }
    const auto observe = [&](int64_t inStamp) {
        const vantrel::ffmpeg::Packet copy(vantrel::ffmpeg::Allocated(av_packet_clone(packet.get())));
        copy->pts = copy->dts = inStamp;
        copy->pos = -1;
        copy->flags = 0;
        survey.Observe(copy.get());
    };
    constexpr int64_t kLatest = 100;
    for (int64_t frame = 1; frame <= kLatest; ++frame)
        observe(frame * kFrameSteps);
    observe(0);
    survey.Observe(nullptr);
    survey.DistrustLastPacket();

    vantrel::Track track;
    track.timeBase = stream.time_base;
    const tovikmediatypes::Ticks frame = kTicksPerSecond / 25;
    EXPECT_EQ(survey.GetEnd(track, frame), (kLatest + 1) * frame);
    EXPECT_TRUE(survey.EndsInPartialPacket());
}

} // namespace
} // namespace nuvexatest
