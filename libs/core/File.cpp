#include "libs/core/File.h"

#include "libs/core/Text.h"

#include <filesystem>
#include <fstream>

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
    // Asked first, because opening a named pipe would wait for its writer.
    if (!Exists())
        return std::nullopt;
    std::ifstream stream(mPath, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream contents;
    contents << stream.rdbuf();
    return std::move(contents).str();
}

std::ostream& operator<<(std::ostream& ioStream, const File& inFile)
{
    return ioStream << inFile.UTF8Path();
}

} // namespace tovikcore
