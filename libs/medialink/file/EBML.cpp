/*
 * Decodes Matroska's variable-length numbers and big-endian values from a byte span, giving
 * nullopt where the bytes are too few or malformed. ReadHead builds on two ReadVarInt calls, and
 * ReadFloat on ReadUnsigned.
 */
#include "libs/medialink/file/EBML.h"

#include <bit>

namespace vantrel::ebml {
namespace {

constexpr int kMaxIDLength = 4;
constexpr int kMaxSizeLength = 8;

} // namespace

std::optional<VarInt> ReadVarInt(std::span<const uint8_t> inBytes, size_t& ioAt, int inMaxLength, bool inKeepsMarker)
{
    if (ioAt >= inBytes.size() || inBytes[ioAt] == 0)
        return std::nullopt;
    const int length = std::countl_zero(inBytes[ioAt]) + 1;
    if (length > inMaxLength || inBytes.size() - ioAt < static_cast<size_t>(length))
        return std::nullopt;
    // Each byte leaves seven value bits: 0x40 0x02 has length 2 and mask 0x3FFF, so without its
    // marker it is 2.
    const uint64_t valueBits = (uint64_t{1} << (7 * length)) - 1;
    VarInt number;
    for (int index = 0; index < length; ++index)
        number.value = number.value << 8 | inBytes[ioAt + index];
    // The position moves only on success; a refused number leaves it where it was.
    ioAt += length;
    if (!inKeepsMarker)
        number.value &= valueBits;
    number.isUnknown = !inKeepsMarker && number.value == valueBits;
    return number;
}

std::optional<Head> ReadHead(std::span<const uint8_t> inBytes, size_t inAt)
{
    size_t at = inAt;
    const std::optional<VarInt> id = ReadVarInt(inBytes, at, kMaxIDLength, true);
    // Starts where the ID ended, since the first call advanced the position.
    const std::optional<VarInt> size = id ? ReadVarInt(inBytes, at, kMaxSizeLength, false) : std::nullopt;
    if (!size)
        return std::nullopt;
    // An unknown size is given as 0, so callers must look at isSizeUnknown to tell it from an
    // empty element.
    return Head{static_cast<uint32_t>(id->value), size->isUnknown ? 0 : size->value, size->isUnknown, at - inAt};
}

std::optional<uint64_t> ReadUnsigned(std::span<const uint8_t> inData)
{
    if (inData.size() > sizeof(uint64_t))
        return std::nullopt;
    uint64_t value = 0;
    for (const uint8_t byte : inData)
        value = value << 8 | byte;
    return value;
}

std::optional<double> ReadFloat(std::span<const uint8_t> inData)
{
    const std::optional<uint64_t> bits = ReadUnsigned(inData);
    if (!bits)
        return std::nullopt;
    switch (inData.size()) {
    case 0:
        return 0.0;
    case sizeof(float):
        // The four bytes fill the low 32 bits, so narrowing loses nothing: 0x3F800000 gives 1.0.
        return std::bit_cast<float>(static_cast<uint32_t>(*bits));
    case sizeof(double):
        return std::bit_cast<double>(*bits);
    default:
        return std::nullopt;
    }
}

} // namespace vantrel::ebml
