#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tovikcore {

// Owns one open descriptor, or none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes what open and its kin answer, also their -1.
    explicit FileDescriptor(int inDescriptor) : mDescriptor(inDescriptor) {}
    FileDescriptor(FileDescriptor&& ioOther) noexcept : mDescriptor(ioOther.Release()) {}
    FileDescriptor& operator=(FileDescriptor ioOther) noexcept
    {
        std::swap(mDescriptor, ioOther.mDescriptor);
        return *this;
    }
    ~FileDescriptor()
    {
        if (*this)
            close(mDescriptor);
    }

    // A close-on-exec copy; empty when the process has no descriptor to spare.
    static FileDescriptor Duplicate(int inDescriptor)
    {
        return FileDescriptor(fcntl(inDescriptor, F_DUPFD_CLOEXEC, 0));
    }

    explicit operator bool() const { return mDescriptor >= 0; }
    int Get() const { return mDescriptor; }
    int Release() { return std::exchange(mDescriptor, -1); }

private:
    int mDescriptor = -1;
};

} // namespace tovikcore
