#pragma once

#include "libs/core/File.h"
#include "libs/core/FileDescriptor.h"

#include <cstdint>
#include <span>

namespace vantrel {

// An open regular file. All readers of a source share it, on any thread, so they see the same bytes even after the
// path has been renamed or replaced.
class LocalFile {
public:
    // Raises LinkError, also for a folder, a pipe or a device, which could block a read for ever.
    explicit LocalFile(tovikcore::File inPath);

    const tovikcore::File& GetPath() const { return mPath; }
    // Where every reader's file ends: where it ended when it was opened, or the earlier end that it is read to.
    int64_t GetSize() const { return mSize; }
    // Where it ended when it was opened.
    int64_t GetOpenedSize() const { return mOpenedSize; }
    // In nanoseconds.
    int64_t GetModificationTime() const { return mModificationTime; }

    // The number of bytes read, 0 at the end, or a negated errno. The end is where the file ended when it was
    // opened: what has been written past it since is never read.
    int64_t Read(int64_t inOffset, std::span<std::byte> outBytes) const;

    // Has every reader see the file end earlier, as if it held only its first inSize bytes, which are more than none:
    // as one that was cut in a structure that holds nothing whole, which a demuxer would refuse. Only before the file
    // is shared.
    void EndAt(int64_t inSize);

private:
    tovikcore::File mPath;
    tovikcore::FileDescriptor mDescriptor;
    int64_t mSize = 0;
    int64_t mOpenedSize = 0;
    int64_t mModificationTime = 0;
};

} // namespace vantrel
