/*
 * Cuts values off the front of a byte span without copying them, except for text. Each read ends
 * in ReadBytes, so its one bounds check covers them all and a caller may test IsOk once after a
 * series.
 */
#include "GPUDevice/base/gpu_reader.h"

namespace NuvexaIF {

std::span<const std::byte> gpu_reader::ReadBytes(size_t count)
{
    fOk = fOk && count <= fRemaining.size();
    if (!fOk)
        return {};
    const auto bytes = fRemaining.first(count);
    fRemaining = fRemaining.subspan(count);
    return bytes;
}

uint32_t gpu_reader::ReadU32()
{
    uint32_t value = 0;
    const auto bytes = ReadBytes(sizeof value);
    // The bytes 01 02 00 00 give 0x0201; after a failed read there are no bytes and the value
    // stays 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        value |= std::to_integer<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

std::span<const std::byte> gpu_reader::ReadBlock()
{
    const auto block = ReadBytes(ReadU32());
    // A block of 5 bytes skips 3 more, one of 8 skips none. Missing padding clears IsOk, though
    // the block is still returned.
    ReadBytes((4 - block.size() % 4) % 4);
    return block;
}

std::string gpu_reader::ReadText()
{
    const auto block = ReadBlock();
    return {reinterpret_cast<const char*>(block.data()), block.size()};
}

} // namespace NuvexaIF
