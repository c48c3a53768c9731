#pragma once

#include <filesystem>

namespace platform {

// The EXIF orientation (1 to 8 in a sound file) in a JPEG file's first APP1 segment; 0 when there is none.
int ReadExifOrientation(const std::filesystem::path& inPath);

} // namespace platform
