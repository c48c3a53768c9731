/*
 * Reads 32-bit tokens from a span of bytes and keeps the cursor of the context in step with the
 * position that errors report. The context functions build on the bounds-checked ReadAt, and
 * SeekToken moves the cursor for them.
 */
#pragma once

#include "shadertranslator/bytecode/TranslatorContext.h"

#include <cstring>

// The one way to the caller's bytes. Whatever lies outside them reads as 0.
namespace NuvexaIF::shader {

using Bytes = std::span<const std::byte>;

inline constexpr size_t kTokenSize = sizeof(uint32_t);

inline bool Holds(Bytes inBytes, uint64_t inOffset, uint64_t inLength)
{
    return inOffset + inLength <= inBytes.size();
}

template <typename T>
T ReadAt(Bytes inBytes, uint64_t inOffset)
{
    T value{};
    // A value must fit whole: 4 bytes at offset 8 of 10 read as 0. The copy allows for unaligned
    // bytes.
    if (Holds(inBytes, inOffset, sizeof value))
        std::memcpy(&value, inBytes.data() + inOffset, sizeof value);
    return value;
}

inline uint32_t TokenAt(Bytes inBytes, uint64_t inIndex)
{
    return ReadAt<uint32_t>(inBytes, inIndex * kTokenSize);
}

inline size_t TokenCount(Bytes inBytes)
{
    return inBytes.size() / kTokenSize;
}

inline size_t TokensLeft(const TranslatorContext& inContext)
{
    // Unsigned, so it relies on SeekToken keeping the cursor within the token count.
    return TokenCount(inContext.stream) - inContext.cursor;
}

inline void SeekToken(TranslatorContext& ioContext, size_t inIndex)
{
    ioContext.cursor = std::min(inIndex, TokenCount(ioContext.stream));
    ioContext.position = static_cast<int32_t>(ioContext.cursor * kTokenSize);
}

inline uint32_t PeekToken(const TranslatorContext& inContext)
{
    return TokenAt(inContext.stream, inContext.cursor);
}

inline uint32_t ReadToken(TranslatorContext& ioContext)
{
    const uint32_t token = PeekToken(ioContext);
    SeekToken(ioContext, ioContext.cursor + 1);
    return token;
}

// The four characters that open a block inside a comment.
inline std::string_view BlockCode(Bytes inBlock)
{
    // A view into the block, not a copy, and without a terminating null.
    return {reinterpret_cast<const char*>(inBlock.data()), std::min(inBlock.size(), kTokenSize)};
}

} // namespace NuvexaIF::shader
