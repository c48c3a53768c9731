// The input is a JPEG file.
#include "fuzz/Fuzzer.h"
#include "libs/core/FileDescriptor.h"
#include "platform/image/ExifOrientation.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

// Puts the input in a memory file, since the reader takes a path: descriptor 5 becomes
// /proc/self/fd/5.
int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    using nuvexafuzz::Expect;
    const tovikcore::FileDescriptor file(memfd_create("picture.jpg", MFD_CLOEXEC));
    // Also catches a failed memfd_create, because writing to descriptor -1 answers -1.
    Expect(write(file.Get(), inData, inSize) == static_cast<ssize_t>(inSize), "the input can be put in a file");
    const int orientation = platform::ReadExifOrientation("/proc/self/fd/" + std::to_string(file.Get()));
    Expect(orientation >= 0 && orientation <= UINT8_MAX, "an orientation fits a byte");
    return 0;
}
