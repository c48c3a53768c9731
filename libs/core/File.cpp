#include "libs/core/File.h"

#include "libs/core/FileDescriptor.h"
#include "libs/core/Text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <ostream>

namespace tovikcore {

File::File(std::u16string_view inPath) : mPath(UTF16to8(inPath)) {}

std::u16string File::FullPath() const
{
    return UTF8to16(mPath);
}

std::u16string File::GetName() const
{
    return UTF8to16(std::filesystem::path(mPath).filename().native());
}

std::u16string File::GetExtension(bool inWithDot) const
{
    const std::u16string name = GetName();
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(inWithDot ? dot : dot + 1);
}

File File::MakeAbsolute() const
{
    std::error_code ignored;
    return File(std::filesystem::absolute(mPath, ignored).native());
}

bool File::Exists() const
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(mPath, ignored);
}

std::optional<std::string> File::ReadContents() const
{
    // Opened without waiting, as a named pipe would wait for its writer, and kept from the programs that we start.
    const FileDescriptor file(open(mPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    // The size is only a hint: files of the kernel's own say 0.
    constexpr size_t kReadStep = 64 * 1024;
    std::string contents;
    contents.reserve(static_cast<size_t>(status.st_size) + 1);
    for (;;) {
        const size_t used = contents.size();
        contents.resize(used + std::max(kReadStep, contents.capacity() - used));
        const ssize_t count = read(file.Get(), contents.data() + used, contents.size() - used);
        contents.resize(used + std::max<ssize_t>(count, 0));
        if (count == 0)
            return contents;
        if (count < 0 && errno != EINTR)
            return std::nullopt;
    }
}

std::ostream& operator<<(std::ostream& ioStream, const File& inFile)
{
    return ioStream << inFile.UTF8Path();
}

} // namespace tovikcore
