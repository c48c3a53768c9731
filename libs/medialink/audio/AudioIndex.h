#pragma once

#include "libs/medialink/audio/AudioIndexFile.h"
#include "libs/medialink/audio/AudioScanner.h"

#include <atomic>
#include <condition_variable>

namespace vantrel {

// The seek points of a file's sound, in rising order, shared by its renderers. Whoever needs more of them scans
// further, so a render never waits for more than the part before it, and never gets silence in place of sound.
// Safe on any thread.
class AudioIndex {
public:
    // Takes over the index kept in the cache folder, when that is sound.
    AudioIndex(std::shared_ptr<const MediaFile> inMedia, const std::filesystem::path& inCacheFolder);

    const MediaFile& GetMedia() const { return *mMedia; }
    bool IsComplete() const;

    // Scans a little further, or waits for another thread that does. Answers the part done, which is 1 only when the
    // index is complete and has been saved. Raises LinkError.
    double Extend();
    // Returns when all points up to a sample are known; false when it was cancelled first.
    bool ExtendTo(int64_t inSample, const std::atomic<bool>& inCancelled);

    std::optional<SeekPoint> GetPoint(size_t inNumber) const;
    // The number of the last point at or before a sample.
    std::optional<size_t> FindPoint(int64_t inSample) const;

private:
    void ScanFurther(std::unique_lock<std::mutex>& ioLock);

    const std::shared_ptr<const MediaFile> mMedia;
    const AudioIndexFile mFile;

    mutable std::mutex mMutex;
    std::condition_variable mScanned;
    std::vector<SeekPoint> mPoints;
    int64_t mScannedTo = 0;
    bool mIsComplete = false;
    uint64_t mScanCount = 0;
    bool mIsScanning = false; // the thread that sets it has the scanner, and works without the lock
    std::unique_ptr<AudioScanner> mScanner;
};

} // namespace vantrel
