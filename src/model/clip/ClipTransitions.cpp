/*
 * Takes a clip's sound through rendering and analysis in a chain of callbacks, and answers the
 * host when the chain ends. Request sets mRunning and enters Start, which opens a renderer;
 * Continue and OnAudio then alternate, one chunk a round, until the job wants no more and Finish
 * gives the answer. Between steps only mRunning keeps the run alive, so clearing it under mMutex
 * breaks the chain. The mutex is released before answering or calling out.
 */
#include "model/clip/ClipTransitions.h"

#include "engine/NuvexaIF.h"
#include "libs/core/MainThread.h"
#include "libs/core/Trace.h"
#include "libs/medialink/AudioRenderer.h"
#include "libs/medialink/BinaryData.h"
#include "libs/medialink/Source.h"
#include "model/base/Operations.h"
#include "model/base/SequenceThread.h"
#include "model/clip/NXClip.h"
#include "model/clip/NXTransitionJob.h"

#include <utility>

namespace NuvexaIF {
namespace {

using Records = std::optional<std::vector<TransitionRecord>>;

void Answer(const std::weak_ptr<NXClip>& inClip, const tovikcore::Guid& inOperationId, const Records& inRecords)
{
    // The clip may be gone by now. The operation is completed all the same, with a null clip, so
    // that it does not stay pending.
    const auto clip = inClip.lock();
    // An empty list still counts as success and goes out as zero bytes; only a missing list is a
    // failure.
    if (inRecords)
        CompleteOperation(clip.get(), inOperationId, kNXTransitionPoints,
                          {inRecords->data(), inRecords->size() * sizeof(TransitionRecord)});
    else
        CompleteOperation(clip.get(), inOperationId, kNXFailure);
}

} // namespace

// One request's way through the clip's sound. Its steps follow one another, on whichever thread.
struct ClipTransitions::Run {
    const std::weak_ptr<NXClip> clip;
    const tovikcore::Guid operationId;
    std::shared_ptr<NXTransitionJob> job;
    std::shared_ptr<vantrel::AudioRenderer> renderer;
};

template <typename Step>
auto ClipTransitions::BindStep(const RunRef& inRun, Step inStep)
{
    // Both references are weak, so a callback waiting in a renderer or a timer keeps neither this
    // object nor the run alive. Locking them here holds both for the length of the step, even if
    // Cancel drops mRunning meanwhile.
    return [weakSelf = weak_from_this(), weakRun = std::weak_ptr(inRun), inStep](const auto&... inArguments) {
        const auto self = weakSelf.lock();
        const RunRef run = weakRun.lock();
        if (!self || !run)
            return;
        // An exception must not escape into whoever runs the callback. The constructor of
        // NXTransitionJob, for one, throws when it cannot use the sample rate.
        try {
            std::invoke(inStep, *self, run, inArguments...);
        } catch (const std::exception& error) {
            TOVIK_TRACE("NXClip", 5, "NXClip::GetClipTransitions failed: ", error.what());
            self->Finish(run, std::nullopt);
        }
    };
}

void ClipTransitions::Request(NXClip& inClip, const std::string& inPreset, const tovikcore::Guid& inOperationId)
{
    const auto clip = inClip.WeakAs<NXClip>();
    // One lock covers the choice between the three cases and the setting of mRunning, so two
    // requests at the same moment cannot both start a run.
    std::unique_lock lock(mMutex);
    if (const auto job = mFinishedJob) {
        lock.unlock();
        tovikcore::AsyncCallFromMainThread([clip, job, inOperationId] {
            Answer(clip, inOperationId, job->FindTransitionPoints(NXTransitionJob::Fallback::kNone));
        });
    } else if (mRunning) {
        lock.unlock();
        NuvexaIF::PostStatusText("GetClipTransitions - One call to GetClipTransitions can be active at a time, or "
                                 "Rarivuro turned off in VTIFClip!");
        Answer(clip, inOperationId, std::nullopt);
    } else {
        const RunRef run = mRunning = std::make_shared<Run>(Run{clip, inOperationId});
        lock.unlock();
        // Start is called at once, yet through BindStep, so that an exception in it fails the
        // request like one in a later step.
        BindStep(run, &ClipTransitions::Start)(inClip.GetSource(), inPreset);
    }
}

void ClipTransitions::Cancel()
{
    std::unique_lock lock(mMutex);
    // Whoever takes the run out of mRunning under the lock owes the answer, which is why Cancel
    // and Finish cannot both give one.
    const RunRef run = std::exchange(mRunning, nullptr);
    lock.unlock();
    if (run)
        PostToSequenceThread([id = run->operationId] { Answer({}, id, std::nullopt); });
}

void ClipTransitions::Start(const RunRef& inRun, const std::shared_ptr<vantrel::Source>& inSource,
                            const std::string& inPreset)
{
    if (!inSource || !inSource->HasAudio())
        return Finish(inRun, std::nullopt);

    vantrel::AudioRenderOptions options;
    options.SetSampleRate(inSource->GetAudioSampleRate());
    options.SetAudioChannelLayout(inSource->GetAudioChannelLayout());
    options.SetRenderQuality(tovikmediatypes::RenderQuality::kHigh);

    const auto sampleRate = tovikmediatypes::FrameRate{inSource->GetAudioSampleRate()}.WholePerSecond();
    // The job has to exist before the renderer is asked for: its block size is part of the
    // request, and the first step after the opening reads it.
    inRun->job = std::make_shared<NXTransitionJob>(inPreset, static_cast<int>(options.GetAudioChannelLayout().size()),
                                                   static_cast<int>(sampleRate), inSource->GetDuration());
    inSource->GetAudioRenderer(BindStep(inRun, &ClipTransitions::OnRendererOpened), options, 0,
                               inRun->job->GetBlockSize());
}

void ClipTransitions::OnRendererOpened(const RunRef& inRun, vantrel::ConnectionStatus inStatus,
                                       const std::shared_ptr<vantrel::AudioRenderer>& inRenderer)
{
    if (inStatus == vantrel::ConnectionStatus::kOffline) {
        NuvexaIF::PostStatusText("TransitionRendererOpenedAudio - Source OFFLINE!");
        if (const auto clip = inRun->clip.lock())
            clip->NotifyPlayerStatus(kNXOffline);
        return Finish(inRun, std::nullopt);
    }
    inRun->renderer = inRenderer;
    Continue(inRun);
}

void ClipTransitions::Continue(const RunRef& inRun)
{
    if (inRun->job->NeedsChunk())
        inRun->renderer->RenderAudioAtTime(BindStep(inRun, &ClipTransitions::OnAudio), tovikcore::Guid::CreateUnique(),
                                           inRun->job->GetChunkTime());
    else
        Finish(inRun, inRun->job->FindTransitionPoints(NXTransitionJob::Fallback::kEvenSpacing));
}

void ClipTransitions::OnAudio(const RunRef& inRun, const tovikcore::Guid&,
                              const std::shared_ptr<processcoordination::BinaryReference>& inBlock, int inResult)
{
    if (inResult != processcoordination::kResultSuccess)
        return Finish(inRun, std::nullopt);

    // Holds the block's data until the job has read it. Without data the job gets an empty span,
    // which it takes for silence.
    const processcoordination::ScopedBinaryData data(*inBlock);
    const float* samples = data.Get<const float>();
    const std::chrono::milliseconds delay =
        inRun->job->TakeChunk({samples, samples ? inBlock->GetSize() / sizeof(float) : 0});
    if (delay.count() > 0)
        tovikcore::AsyncCallFromMainThread(BindStep(inRun, &ClipTransitions::Continue), delay);
    else
        Continue(inRun);
}

void ClipTransitions::Finish(const RunRef& inRun, const Records& inRecords)
{
    {
        const std::lock_guard lock(mMutex);
        // A cancelled run finds null or a newer run here and leaves quietly, without clearing its
        // successor.
        if (mRunning != inRun)
            return;
        mRunning = nullptr;
        if (inRecords)
            mFinishedJob = inRun->job;
    }
    // The calling step still holds inRun, although mRunning has let it go.
    Answer(inRun->clip, inRun->operationId, inRecords);
}

} // namespace NuvexaIF
