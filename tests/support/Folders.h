#pragma once

#include <filesystem>
#include <string_view>

namespace nuvexatest {

using Path = std::filesystem::path;

// The checkout.
Path SourceFolder();
// The preset's folder, which holds bin/ and lib/.
Path BuildFolder();

void WriteFile(const Path& inPath, std::string_view inContents);
// Throws when the file cannot be read.
std::string ReadFile(const Path& inPath);

// A fresh folder that goes, with all that it holds, when the object does.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const Path& GetPath() const { return mPath; }
    Path operator/(const Path& inName) const { return mPath / inName; }
    // Writes a file of that name in it, and answers its path.
    Path Write(const Path& inName, std::string_view inContents) const;

private:
    Path mPath;
};

} // namespace nuvexatest
