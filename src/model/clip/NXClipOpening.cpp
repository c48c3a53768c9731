// The three ways in which a clip opens: as a still image, as prepared media, or through the file server.
#include "engine/Conversions.h"
#include "engine/NuvexaIF.h"
#include "engine/SourceConversions.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/FileServer.h"
#include "libs/medialink/Source.h"
#include "model/base/NXCallbackManager.h"
#include "model/base/Operations.h"
#include "model/base/SequenceThread.h"
#include "model/clip/ClipArchive.h"
#include "model/clip/NXClip.h"
#include "model/clip/NXStillFrame.h"
#include "model/clip/StillImageLoader.h"

namespace NuvexaIF {
namespace {

NXSourceInfo DescribeStill(const NXStillFrame& inStill)
{
    constexpr std::uint32_t kStraightAlphaChannel = 1;
    constexpr auto kFrameRate = tovikmediatypes::FrameRate::PerSecond(30);

    // What is not set below stays zero, the duration included.
    NXSourceInfo info{};
    // Made anew on every call, so the same picture opened twice gets two identifiers.
    info.identifier = ConvertToNXGUID(tovikcore::Guid::CreateUnique());
    info.pixelAspectRatio = {1, 1};
    info.alphaChannelType = kStraightAlphaChannel;
    info.bounds = {0, 0, inStill.GetHeader().width, inStill.GetHeader().height};
    // A picture has no frame rate of its own; it is given one whose frames last a thirtieth of a
    // second.
    info.videoFrameDuration = ConvertTicksToTime64(kFrameRate.ticksPerFrame);
    info.pixelProperties = ConvertToNXPixelProperties(tovikmediatypes::kPixelFormat_BGRA_4444_8u.properties);
    info.hasVideo = true;
    return info;
}

} // namespace

void NXClip::Open(const tovikcore::File& inFile, bool inAudioConform)
{
    if (IsStillImage(inFile))
        OpenStillImage(inFile);
    else
        OpenLinkedFile(inFile, inAudioConform);
}

void NXClip::OpenStillImage(const tovikcore::File& inFile)
{
    // Loading waits for its turn on the sequence thread, so the task takes its own copy of the
    // file and binds the clip weakly: the clip may be released before then.
    PostToSequenceThread(tovikcore::WeakBind(
        [inFile](NXClip& ioClip) { ioClip.OnStillImageLoaded(LoadStillImage(inFile, RowOrder::kBottomUp)); },
        WeakAs<NXClip>()));
}

void NXClip::PrepareMediaAsync(const PrepareMediaAsyncInfo& inInfo)
{
    PostToSequenceThread([inInfo, weakClip = WeakAs<NXClip>()] {
        if (const auto clip = weakClip.lock())
            RequestPreparedMedia(inInfo, clip);
    });
}

void NXClip::ProvidePreparedMedia(const NXFrameDescription* inDescription, const std::uint8_t* inPixels)
{
    // A null description or null pixels become a null frame, which ends the opening with
    // kNXFailure.
    OnStillImageLoaded(inDescription && inPixels ? CopyPreparedMedia(*inDescription, inPixels) : nullptr);
}

void NXClip::OnStillImageLoaded(std::shared_ptr<NXStillFrame> inFrame)
{
    // The clip adopts the frame before the completion is posted, so a host that hears of success
    // finds the clip open.
    if (inFrame)
        Adopt(nullptr, inFrame, DescribeStill(*inFrame));
    PostCompleteOpen(inFrame ? kNXSuccess : kNXFailure);
}

// Opening takes two answers in turn, first the file server and then the file. The clip is bound
// weakly to both, so a pending answer does not keep it alive.
void NXClip::OpenLinkedFile(const tovikcore::File& inFile, bool inAudioConform)
{
    const auto onAnswer = [](NXClip& ioClip, vantrel::ConnectionStatus, std::shared_ptr<vantrel::Source> inSource,
                             const std::u16string&, int inError, const std::u16string& inErrorText) {
        ioClip.OnSourceOpened(std::move(inSource), inError, inErrorText);
    };
    // Captures by copy: the file that inFile refers to may be gone when the server answers.
    const auto openWith = [=](NXClip& ioClip, vantrel::ConnectionStatus,
                              std::shared_ptr<vantrel::FileServer> inServer) {
        const auto completion = tovikcore::WeakBind(onAnswer, ioClip.WeakAs<NXClip>());
        if (!inServer)
            ioClip.CompleteOpen(kNXOffline);
        else if (inAudioConform)
            inServer->OpenFile(inFile, completion);
        else
            inServer->OpenFileNoAudioConform(inFile, completion);
    };
    NuvexaIF::CallWithFileServer(tovikcore::WeakBind(openWith, WeakAs<NXClip>()));
}

void NXClip::OnSourceOpened(std::shared_ptr<vantrel::Source> inSource, int inError, std::u16string inErrorText)
{
    // The host has been told of a time-out, or has cancelled: the clip stays unopened.
    if (!NXCallbackManager::Instance().IsPending(GetOpenOperationId()))
        return;

    if (!inSource) {
        // A missing source is a failure even when the error code says kNXSuccess, which must not
        // reach the host as the status.
        const auto status = inError == kNXSuccess ? kNXFailure : static_cast<NXStatusEnum>(inError);
        PostToSequenceThread(tovikcore::WeakBind(
            [status, text = std::move(inErrorText)](NXClip& ioClip) {
                // The size is in bytes and includes the terminating zero: a text of 3 characters
                // gives (3 + 1) * 2 = 8. The text was moved into the task because it is read only
                // when the task runs.
                CompleteOperation(&ioClip, ioClip.GetOpenOperationId(), status,
                                  {text.c_str(), (text.size() + 1) * sizeof(char16_t)});
            },
            WeakAs<NXClip>()));
        return;
    }

    Adopt(inSource, nullptr, ConvertToNXSourceInfo(inSource->GetSourceInfo()));
    // Comes after Adopt, so that whoever finds the clip in the archive finds it open.
    AddToClipArchive(inSource->GetName(), SharedAs<NXClip>());
    PostCompleteOpen(kNXSuccess);
}

void NXClip::Adopt(std::shared_ptr<vantrel::Source> inSource, std::shared_ptr<NXStillFrame> inStill,
                   const NXSourceInfo& inInfo)
{
    const std::lock_guard lock(mMutex);
    // The first media to arrive stay. Replacing them would change data that readers use without
    // the lock.
    if (mIsOpen)
        return;
    mSource = std::move(inSource);
    mStillFrame = std::move(inStill);
    mSourceInfo = inInfo;
    mIsOpen = true;
}

} // namespace NuvexaIF
