/*
 * Makes page mappings of three kinds, all through one helper that stores address and size only
 * once mmap has succeeded. Each maker fills a fresh object and returns null on a failure, leaving
 * the destructor to undo what was done by then.
 */
#include "libs/medialink/blocks/Mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace processcoordination {

std::unique_ptr<Mapping> Mapping::CreatePrivate(size_t inSize)
{
    std::unique_ptr<Mapping> mapping(new Mapping);
    if (!mapping->Map(inSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1))
        return nullptr;
    // Faulting a frame in page by page costs more than converting it.
    madvise(mapping->mAddress, inSize, MADV_HUGEPAGE);
    return mapping;
}

std::unique_ptr<Mapping> Mapping::CreateShared(size_t inSize)
{
    std::unique_ptr<Mapping> mapping(new Mapping);
    mapping->mDescriptor = tovikcore::FileDescriptor(memfd_create("nuvexa-block", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    const int descriptor = mapping->GetDescriptor();
    // Sealed, because a peer that shrank the block would turn our next write into a bus error.
    if (descriptor < 0 || ftruncate(descriptor, static_cast<off_t>(inSize)) != 0 ||
        fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0 ||
        !mapping->Map(inSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor))
        return nullptr;
    return mapping;
}

// The descriptor is not stored, so GetDescriptor on the result does not give it; the pages stay
// mapped even if it is closed. The file's size is checked because mmap accepts a range past the
// end, where a read would raise a bus error.
std::unique_ptr<Mapping> Mapping::OpenReadOnly(int inDescriptor, size_t inSize)
{
    std::unique_ptr<Mapping> mapping(new Mapping);
    struct stat status {};
    if (fstat(inDescriptor, &status) != 0 || static_cast<size_t>(status.st_size) < inSize ||
        !mapping->Map(inSize, PROT_READ, MAP_SHARED | MAP_POPULATE, inDescriptor))
        return nullptr;
    return mapping;
}

Mapping::~Mapping()
{
    // Null when Map failed or was never reached.
    if (mAddress)
        munmap(mAddress, mSize);
}

// A size of zero fails too, as mmap refuses it.
bool Mapping::Map(size_t inSize, int inProtection, int inFlags, int inDescriptor)
{
    void* address = mmap(nullptr, inSize, inProtection, inFlags, inDescriptor, 0);
    if (address == MAP_FAILED)
        return false;
    mAddress = address;
    mSize = inSize;
    return true;
}

} // namespace processcoordination
