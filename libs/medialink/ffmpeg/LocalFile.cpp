/*
 * Opens a regular file, notes its size and modification time once, and serves reads that stop at
 * the noted end. Each read names its own offset, so readers share no file position.
 */
#include "libs/medialink/ffmpeg/LocalFile.h"

#include "libs/medialink/LinkError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace vantrel {

// O_NONBLOCK keeps open from waiting on a pipe that has no writer, so that the S_ISREG test can
// refuse it.
LocalFile::LocalFile(tovikcore::File inPath)
    : mPath(std::move(inPath)),
      mDescriptor(open(mPath.UTF8Path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
{
    struct stat status {};
    if (!mDescriptor || fstat(mDescriptor.Get(), &status) != 0)
        throw LinkError("The file cannot be opened: " + std::generic_category().message(errno) + ".");
    if (!S_ISREG(status.st_mode))
        throw LinkError("The path does not lead to a regular file.");
    if (status.st_size == 0)
        throw LinkError("The file is empty.");

    constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
    mSize = mOpenedSize = status.st_size;
    mModificationTime = status.st_mtim.tv_sec * kNanosecondsPerSecond + status.st_mtim.tv_nsec;
}

void LocalFile::EndAt(int64_t inSize)
{
    // The end only moves earlier: from 100, 40 gives 40 and 200 changes nothing.
    if (inSize > 0)
        mSize = std::min(mSize, inSize);
}

int64_t LocalFile::Read(int64_t inOffset, std::span<std::byte> outBytes) const
{
    // With mSize 100, 32 bytes asked at offset 90 become 10, and at 120 none.
    outBytes = outBytes.first(static_cast<size_t>(std::clamp<int64_t>(mSize - inOffset, 0, std::ssize(outBytes))));
    if (outBytes.empty())
        return 0;
    for (;;) {
        const ssize_t count = pread(mDescriptor.Get(), outBytes.data(), outBytes.size(), inOffset);
        if (count >= 0)
            return count;
        if (errno != EINTR)
            return -errno;
    }
}

} // namespace vantrel
