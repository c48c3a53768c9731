/*
 * Runs exports through the library and decodes the files they write. ExportSource supplies the
 * parameters, ExportingEngine the format that suits the output's extension, and ExportSession
 * turns the library's callbacks into mailboxes on which a test can wait. The probing and decoding
 * functions then read the result with ffprobe and ffmpeg, independently of the library.
 */
#include "tests/support/Exporting.h"

#include "libs/core/Immortal.h"
#include "tests/support/Commands.h"

#include <algorithm>
#include <list>
#include <span>

namespace nuvexatest {
namespace {

using Events = ExportSession::Events;

// A callback may still be under way when its session has been freed, so what it reports to is kept.
Events& MakeLastingEvents()
{
    // A list never moves its elements, so the references that sessions hold stay good as more are
    // added.
    static tovikcore::Immortal<std::list<Events>> events;
    return events->emplace_back();
}

Events& EventsOf(void* inContext)
{
    return *static_cast<Events*>(inContext);
}

} // namespace

NXHostInfo MakeExportingHostInfo(const char* inServerName)
{
    // The host record keeps only the address of the parameters, so they must outlive this call.
    static const NXServerParams kParams{1, {{"a", "b"}}};
    NXHostInfo host = MakeHostInfo();
    host.serverName = inServerName;
    host.serverParams = &kParams;
    return host;
}

ExportingEngine::ExportingEngine(const NXHostInfo& inHost) : ScopedEngine(inHost)
{
    NXGetZorbFormatNames(Listener::Callback, &GetNotices());
    mFormats = static_cast<const NXExportFormatList*>(GetNotices().Await(kNXEncoderFormats).payload);
}

_NXGUID ExportingEngine::GetFormatFor(const Path& inOutput) const
{
    for (const NXExportFormat& format : std::span(&mFormats->formats[0], mFormats->count)) {
        // The library's extensions come without the dot. The comparison heeds case, and the first
        // match wins.
        if (inOutput.extension() == u"." + std::u16string(format.extension))
            return format.identifier;
    }
    return {};
}

// The listener is declared before the handle, so it exists when opening starts to report to it.
ExportSource::ExportSource(const Path& inPath)
    : mHandle(NXOpenClip(inPath.u16string().c_str(), Listener::Callback, &mListener))
{
    if (mListener.Take().status != kNXSuccess)
        throw std::runtime_error("Cannot open " + inPath.string());
}

NXRenderSessionParams ExportSource::MakeParams() const
{
    NXRenderSessionParams params{.videoSource = mHandle, .audioSource = mHandle};
    NXGetSourceInfo(mHandle, &params.sourceInfo);
    return params;
}

ExportSession::ExportSession(const ExportingEngine& inEngine, NXRenderSessionParams inParams, const Path& inOutput)
    : mEvents(MakeLastingEvents())
{
    // The parameters point into this string, which lives until the session has been reported as
    // created.
    const std::u16string output = inOutput.u16string();
    inParams.outputPath = output.c_str();
    if (inParams.format == _NXGUID{})
        inParams.format = inEngine.GetFormatFor(inOutput);

    // The callbacks capture nothing and find their mailboxes through the context. Success and
    // error share one mailbox, so AwaitEnd waits in a single place.
    NXNewRenderSession(
        &inParams, [](const _NXGUID*, float inProgress, void* inTo) { EventsOf(inTo).progress.Put(inProgress); },
        [](const _NXGUID*, void* inTo) { EventsOf(inTo).ends.Put(kNXSuccess); },
        [](const _NXGUID*, NXStatusEnum inError, void* inTo) { EventsOf(inTo).ends.Put(inError); },
        [](const NXRenderFrameRequest* inRequest, void* inTo) { EventsOf(inTo).wantedFrames.Put(*inRequest); },
        [](const _NXGUID*, const _NXGUID* inRequest, void* inTo) { EventsOf(inTo).cancelledFrames.Put(*inRequest); },
        &mEvents, [](NXStatusEnum, BindingHeader* inSession, void* inTo) { EventsOf(inTo).created.Put(inSession); });
    mHandle = mEvents.created.Take();
}

void ExportSession::Free()
{
    // The handle is cleared as it is passed on, so the destructor does nothing after an explicit
    // Free.
    if (mHandle)
        NXFreeRenderSession(std::exchange(mHandle, nullptr));
}

NXStatusEnum ExportSession::AwaitEnd()
{
    const NXStatusEnum status = mEvents.ends.Take();
    const std::vector<float> progress = mEvents.progress.TakeAll();
    if (status == kNXSuccess) {
        // Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, but an export without any progress
        // report does not.
        EXPECT_TRUE(std::ranges::is_sorted(progress) && !progress.empty() && progress.back() == 1);
    }
    return status;
}

NXStatusEnum ExportSession::Run()
{
    NXRunRenderSession(mHandle);
    return AwaitEnd();
}

std::string ProbeStream(const Path& inFile, const std::string& inStream, const std::string& inEntries)
{
    // The "file:" prefix keeps a colon in the path from being read as a protocol.
    const std::string line =
        RunFFprobe("-count_packets -select_streams " + inStream + " -show_entries stream=" + inEntries +
                   " -of csv=p=0 " + Quote("file:" + inFile.string()));
    // Only the first line counts, should ffprobe print more than one.
    return line.substr(0, line.find('\n'));
}

std::vector<Picture> DecodePictures(const Path& inFile)
{
    const int width = std::stoi(ProbeStream(inFile, "v", "width"));
    const int height = std::stoi(ProbeStream(inFile, "v", "height"));
    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the
    // pictures match the file's frames.
    const std::string bytes = RunFFmpeg("-i " + Quote(inFile) +
                                        " -vsync passthrough -sws_flags accurate_rnd+full_chroma_int -pix_fmt bgra"
                                        " -f rawvideo -");
    std::vector<Picture> pictures;
    // Four bytes a pixel: 640 by 360 takes 921600. Starting from size_t keeps the product out of
    // int.
    const size_t size = size_t{4} * width * height;
    // An incomplete frame at the end is left out.
    for (size_t offset = 0; offset + size <= bytes.size(); offset += size) {
        const auto* first = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
        pictures.push_back({width, height, {first, first + size}});
    }
    return pictures;
}

std::vector<float> DecodeSamples(const Path& inFile)
{
    const std::string bytes = RunFFmpeg("-i " + Quote(inFile) + " -vn -f f32le -");
    std::vector<float> samples(bytes.size() / sizeof(float));
    // The bytes are taken over as they are, which needs a little-endian machine to match f32le.
    std::ranges::copy(bytes, reinterpret_cast<char*>(samples.data()));
    return samples;
}

} // namespace nuvexatest
