#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

// A decoded still: 8-bit BGRA with straight alpha, tight rows, the top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes a JPEG, PNG, TIFF, BMP, GIF or WebP file, whatever its name. The pixels come as they are
// stored: no orientation is applied. Nothing when the file is missing, damaged or of another kind.
std::optional<Image> DecodeImage(const std::filesystem::path& inPath);

} // namespace platform
