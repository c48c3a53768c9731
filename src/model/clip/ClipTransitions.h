#pragma once

#include "libs/core/Guid.h"
#include "libs/medialink/ConnectionStatus.h"

#include <nuvexaif/Clips.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace processcoordination {
class BinaryReference;
}

namespace vantrel {
class AudioRenderer;
class Source;
} // namespace vantrel

namespace NuvexaIF {

class NXClip;
class NXTransitionJob;

// Answers one clip's requests for transition points, each once. The first request renders and analyses
// the whole sound; the finished job is kept and answers the later ones. One job runs at a time, and
// one that fails leaves nothing behind.
class ClipTransitions : public std::enable_shared_from_this<ClipTransitions> {
public:
    // inOperationId is pending in NXCallbackManager.
    void Request(NXClip& inClip, const std::string& inPreset, const tovikcore::Guid& inOperationId);

    // Stops the running job, whose request then fails.
    void Cancel();

private:
    struct Run;
    using RunRef = std::shared_ptr<Run>;

    // A step of inRun to be called later. It is skipped once the run is over, and fails the run if it throws.
    template <typename Step>
    auto BindStep(const RunRef& inRun, Step inStep);

    void Start(const RunRef& inRun, const std::shared_ptr<vantrel::Source>& inSource, const std::string& inPreset);
    void OnRendererOpened(const RunRef& inRun, vantrel::ConnectionStatus inStatus,
                          const std::shared_ptr<vantrel::AudioRenderer>& inRenderer);
    void Continue(const RunRef& inRun);
    void OnAudio(const RunRef& inRun, const tovikcore::Guid& inRender,
                 const std::shared_ptr<processcoordination::BinaryReference>& inBlock, int inResult);
    void Finish(const RunRef& inRun, const std::optional<std::vector<TransitionRecord>>& inRecords);

    std::mutex mMutex;
    // The only lasting reference to the run: dropping it is what cancels.
    RunRef mRunning;
    std::shared_ptr<const NXTransitionJob> mFinishedJob;
};

} // namespace NuvexaIF
