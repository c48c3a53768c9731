#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The numbers and element heads of a Matroska or WebM file, read from its bytes.
namespace vantrel::ebml {

// A number of 1 to inMaxLength bytes, the count of which the first byte's leading zeros give. An element's ID keeps
// that marker; a size does not, and is unknown where all of its other bits are set.
struct VarInt {
    uint64_t value = 0;
    bool isUnknown = false;
};

std::optional<VarInt> ReadVarInt(std::span<const uint8_t> inBytes, size_t& ioAt, int inMaxLength, bool inKeepsMarker);

// What starts an element: its ID and the size of its data, which follows the head.
struct Head {
    uint32_t id = 0;
    uint64_t size = 0;
    bool isSizeUnknown = false;
    size_t length = 0; // of the ID and the size together
};

std::optional<Head> ReadHead(std::span<const uint8_t> inBytes, size_t inAt);

// An unsigned integer's data, of 8 bytes at most, big-endian.
std::optional<uint64_t> ReadUnsigned(std::span<const uint8_t> inData);
// A float's data, of 4 or 8 bytes; 0 bytes mean 0.
std::optional<double> ReadFloat(std::span<const uint8_t> inData);

} // namespace vantrel::ebml
