#include "libs/medialink/audio/Conform.h"

#include "libs/core/Immortal.h"
#include "libs/medialink/threads/WorkQueue.h"

namespace vantrel {
namespace {

// Conforming reads whole files and must leave the disk and the processors to playback.
constexpr int kFilesAtATime = 2;
constexpr double kProgressStep = 0.01;

void Conform(const std::weak_ptr<AudioIndex>& inIndex, const std::function<void(double)>& inProgress)
{
    // Notices have a thread of their own, so that a host that blocks in one holds up no other file.
    const auto notices = std::make_shared<WorkQueue>();
    const auto report = [&](double inDone) { notices->Post([inProgress, inDone] { inProgress(inDone); }); };

    double reported = 0;
    report(reported);
    while (reported < 1) {
        const std::shared_ptr<AudioIndex> index = inIndex.lock();
        if (!index)
            return;
        if (const double done = index->Extend(); done == 1 || done >= reported + kProgressStep)
            report(reported = done);
    }
}

} // namespace

void ConformInBackground(std::weak_ptr<AudioIndex> inIndex, std::function<void(double)> inProgress)
{
    if (const auto index = inIndex.lock(); !index || index->IsComplete())
        return;
    static tovikcore::Immortal<std::shared_ptr<WorkQueue>> queue(std::make_shared<WorkQueue>(kFilesAtATime));
    (*queue)->Post([index = std::move(inIndex), progress = std::move(inProgress)] { Conform(index, progress); });
}

} // namespace vantrel
