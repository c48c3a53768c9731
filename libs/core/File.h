#pragma once

#include <compare>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tovikcore {

// The path of a local file, kept as it was given. Making one touches nothing.
class File {
public:
    File() = default;
    explicit File(std::string inUTF8Path) : mPath(std::move(inUTF8Path)) {}
    explicit File(std::u16string_view inPath);

    bool IsEmpty() const { return mPath.empty(); }
    std::u16string FullPath() const;
    // The form that system calls take.
    const std::string& UTF8Path() const { return mPath; }
    // The last component.
    std::u16string GetName() const;
    // What follows the last dot of the name, or nothing.
    std::u16string GetExtension(bool inWithDot) const;

    // The same file, whatever the current folder is later or in another process.
    File MakeAbsolute() const;

    // Whether the path leads to a regular file.
    bool Exists() const;
    // Nothing when the path is no regular file or cannot be read to its end.
    std::optional<std::string> ReadContents() const;

    auto operator<=>(const File&) const = default;

private:
    std::string mPath;
};

std::ostream& operator<<(std::ostream& ioStream, const File& inFile);

} // namespace tovikcore
