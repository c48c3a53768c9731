/*
 * Builds the seek points of a file's sound step by step for several threads at once. A list loaded
 * from disk is complete from the start; otherwise callers that need more points go through one
 * scanning step, which a single thread runs without the mutex while others wait for it to end.
 */
#include "libs/medialink/audio/AudioIndex.h"

#include "libs/core/ScopeExit.h"

#include <algorithm>

namespace vantrel {
namespace {

// Keeps a scan that runs past the stated duration from looking finished: 480,500 of 480,000
// samples still gives 0.99.
constexpr double kMaxUnfinishedProgress = 0.99;

} // namespace

AudioIndex::AudioIndex(std::shared_ptr<const MediaFile> inMedia, const std::filesystem::path& inCacheFolder)
    : mMedia(std::move(inMedia)), mFile(*mMedia, inCacheFolder)
{
    if (auto points = mFile.Load()) {
        mPoints = *std::move(points);
        mIsComplete = true;
    }
}

bool AudioIndex::IsComplete() const
{
    const std::lock_guard lock(mMutex);
    return mIsComplete;
}

double AudioIndex::Extend()
{
    std::unique_lock lock(mMutex);
    ScanFurther(lock);
    if (mIsComplete)
        return 1;
    // At least 1, so that a duration of zero does not divide by zero.
    const int64_t total = std::max<int64_t>(1, NearestSample(mMedia->duration, mMedia->audio->sampleRate));
    return std::clamp(static_cast<double>(mScannedTo) / static_cast<double>(total), 0.0, kMaxUnfinishedProgress);
}

bool AudioIndex::ExtendTo(int64_t inSample, const std::atomic<bool>& inCancelled)
{
    std::unique_lock lock(mMutex);
    // A point may lie before the sample that the scan had reached, but never before an earlier point.
    while (!mIsComplete && (mPoints.empty() || mPoints.back().sample < inSample)) {
        // Checked between steps only, so a cancelled caller still sits out the step under way.
        if (inCancelled)
            return false;
        ScanFurther(lock);
    }
    return true;
}

std::optional<SeekPoint> AudioIndex::GetPoint(size_t inNumber) const
{
    const std::lock_guard lock(mMutex);
    return inNumber < mPoints.size() ? std::optional(mPoints[inNumber]) : std::nullopt;
}

std::optional<size_t> AudioIndex::FindPoint(int64_t inSample) const
{
    const std::lock_guard lock(mMutex);
    // Finds the first point after the sample, then steps back one. With points at 0, 1000 and
    // 2000, both 1000 and 1500 give number 1; a sample before the first point gives none.
    const auto after = std::ranges::upper_bound(mPoints, inSample, {}, &SeekPoint::sample);
    return after != mPoints.begin() ? std::optional<size_t>(after - mPoints.begin() - 1) : std::nullopt;
}

void AudioIndex::ScanFurther(std::unique_lock<std::mutex>& ioLock)
{
    if (mIsScanning) {
        // Waits for the count and not for the flag, since another thread may begin a new step
        // before this one wakes.
        mScanned.wait(ioLock, [this, count = mScanCount] { return mScanCount != count; });
        return;
    }
    if (mIsComplete)
        return;

    mIsScanning = true;
    // Runs when the scanner throws as well; otherwise the waiting threads would never wake and no
    // thread could scan again.
    const tovikcore::ScopeExit handOver([&] {
        if (!ioLock)
            ioLock.lock();
        mIsScanning = false;
        ++mScanCount;
        mScanned.notify_all();
    });

    ioLock.unlock();
    if (!mScanner)
        mScanner = std::make_unique<AudioScanner>(*mMedia);
    std::vector<SeekPoint> found;
    const bool hasMore = mScanner->Scan(found);

    ioLock.lock();
    mPoints.insert(mPoints.end(), found.begin(), found.end());
    mScannedTo = mScanner->GetPosition();
    if (hasMore)
        return;

    // Only the scanning thread changes the points, so it may read them without the lock.
    ioLock.unlock();
    mScanner.reset();
    mFile.Save(mPoints);
    ioLock.lock();
    // Set only after the save, while the scanning flag has kept other threads from starting a
    // step.
    mIsComplete = true;
}

} // namespace vantrel
