#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace NuvexaIF {

// Reads little-endian data that is not trusted. A read past the end clears IsOk, and all reads are empty from then on.
class gpu_reader {
public:
    explicit gpu_reader(std::span<const std::byte> data) : fRemaining(data) {}

    bool IsOk() const { return fOk; }
    size_t Remaining() const { return fRemaining.size(); }

    std::span<const std::byte> ReadBytes(size_t count);
    uint32_t ReadU32();
    // A length, that many bytes, and padding up to a multiple of four.
    std::span<const std::byte> ReadBlock();
    std::string ReadText();

private:
    std::span<const std::byte> fRemaining;
    bool fOk = true;
};

} // namespace NuvexaIF
