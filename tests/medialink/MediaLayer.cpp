/*
 * Makes the media layer's asynchronous calls block: each helper hands over a callback that puts
 * its answer into a mailbox, then takes from that mailbox on the calling thread. Objects come in a
 * chain, a server giving a source, a source giving renderers and a renderer giving blocks, so a
 * test opens first and renders last. The mailboxes are held through shared pointers that the
 * callbacks copy, so a callback keeps alive what it writes to.
 */
#include "tests/medialink/MediaLayer.h"

#include "libs/core/Trace.h"
#include "libs/medialink/VantrelMediaServer.h"

namespace nuvexatest {
namespace {

using namespace vantrel;

// Runs a call whose completion takes a status and an object, and answers the object.
template <typename Object>
std::shared_ptr<Object> Await(const auto& inCall)
{
    const auto answers = std::make_shared<Mailbox<std::shared_ptr<Object>>>();
    inCall([answers](ConnectionStatus inStatus, std::shared_ptr<Object> inObject) {
        // An object must come exactly when the status is connected. A mismatch marks the test as
        // failed without stopping it, and a null object is still put, as the caller would
        // otherwise wait for an answer that never comes.
        EXPECT_EQ(inStatus == ConnectionStatus::kConnected, inObject != nullptr);
        answers->Put(std::move(inObject));
    });
    return answers->Take();
}

void* GetData(const Rendered& inRendered)
{
    if (!inRendered.block)
        throw std::runtime_error("The render gave no block");
    return inRendered.block->GetData();
}

} // namespace

const tovikmediatypes::VideoFrameHeader& Rendered::GetHeader() const
{
    return *static_cast<const tovikmediatypes::VideoFrameHeader*>(GetData(*this));
}

Picture Rendered::GetPicture() const
{
    const auto& header = GetHeader();
    return Picture::FromBottomRowFirst(header.GetPixels(), header.width, header.height);
}

std::vector<float> Rendered::GetSamples() const
{
    const auto* samples = static_cast<const float*>(GetData(*this));
    // The block's size is in bytes, so 400 bytes make 100 samples.
    return {samples, samples + block->GetSize() / sizeof(float)};
}

RenderCompletion Renders::GetCompletion() const
{
    return [answers = mAnswers](const tovikcore::Guid& inID, auto inBlock, int inResult) {
        answers->Put({inID, std::move(inBlock), inResult});
    };
}

std::shared_ptr<FileServer> MakeFileServer(const Path& inCacheFolder)
{
    const auto server =
        Await<VantrelMediaServer>([](auto inDone) { VantrelMediaServer::CreateVantrelServer(inDone, 0); });
    // Await runs this lambda before it returns, so capturing by reference is enough.
    return Await<FileServer>([&](auto inDone) { server->RequestFileServer(inDone, inCacheFolder.u16string()); });
}

Opened TryOpen(const Path& inPath, const std::shared_ptr<FileServer>& inServer)
{
    const auto answers = std::make_shared<Mailbox<Opened>>();
    inServer->OpenFile(tovikcore::File(inPath.string()),
                       [answers](ConnectionStatus, auto inSource, auto&, int inError, const std::u16string& inText) {
                           answers->Put({std::move(inSource), inError, tovikcore::UTF16to8(inText)});
                       });
    return answers->Take();
}

std::shared_ptr<Source> Open(const Path& inPath)
{
    const Opened opened = TryOpen(inPath);
    if (!opened.source)
        throw std::runtime_error(inPath.string() + ": " + opened.errorText);
    return opened.source;
}

std::shared_ptr<VideoRenderer> MakeVideoRenderer(Source& ioSource, tovikmediatypes::PixelFormat inFormat, int inWidth,
                                                 int inHeight)
{
    VideoRenderOptions options;
    options.SetPixelFormats({inFormat});
    // Zero for both, the default, gives pictures of the source's own upright size.
    options.SetBounds(inWidth, inHeight);
    options.SetFieldType(ioSource.GetNativeFieldType());
    return Await<VideoRenderer>([&](auto inDone) { ioSource.GetVideoRenderer(inDone, options); });
}

std::shared_ptr<AudioRenderer> MakeAudioRenderer(Source& ioSource, uint32_t inBlockSize,
                                                 const AudioRenderOptions& inOptions, const RatioTime& inStart)
{
    return Await<AudioRenderer>(
        [&](auto inDone) { ioSource.GetAudioRenderer(inDone, inOptions, inStart, inBlockSize); });
}

Rendered RenderFrame(VideoRenderer& ioRenderer, const RatioTime& inTime)
{
    const Renders renders;
    ioRenderer.RenderVideo(renders.GetCompletion(), tovikcore::Guid::CreateUnique(), inTime);
    return renders.Take();
}

Rendered RenderBlock(AudioRenderer& ioRenderer, const RatioTime& inTime)
{
    const Renders renders;
    ioRenderer.RenderAudioAtTime(renders.GetCompletion(), tovikcore::Guid::CreateUnique(), inTime);
    return renders.Take();
}

int CountTraces(std::string_view inText, const std::function<void()>& inFunction)
{
    // The capture starts before tracing is turned on and ends after it is turned off, so it spans
    // everything the function traces while it runs.
    testing::internal::CaptureStderr();
    tovikcore::SetTraceLevels("MediaLink=7");
    inFunction();
    tovikcore::SetTraceLevels("");
    const std::string trace = testing::internal::GetCapturedStderr();

    int count = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = trace.find(inText); at != std::string::npos; at = trace.find(inText, at + 1))
        ++count;
    return count;
}

} // namespace nuvexatest
